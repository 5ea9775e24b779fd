#!/usr/bin/env python3
"""Shrinks the broken plug-in's random sequences and checks the scripts.

Runs `validate --only random_messages --seed N --reproducers DIR --shrink`
and checks that every reproducer it kept was shrunk, that a long one (20
steps or more) comes down to 5 or fewer, that candidates were replayed many
to a process, that each shrunk script replays (through the command its header
prints, and all of them in one process) to the finding it keeps, failing as
the session failed, and that no single step of it can go: each variant
without one step, replayed in one process, loses the finding. Then that a
crash and a hang each shrink to the same stop in the same message. Each
reproducer is shrunk by one child, and one more for each candidate whose
replay crashed or hung.

usage: check_shrink.py WORK SEED [--session NAME] -- [EMULATOR...] HOST PLUGIN
"""
import json
import os
import re
import shutil
import subprocess
import sys

# The kinds a session judges only after a shut-down that answered 0: a
# variant still running when its expectations look does not show them.
BALANCE = {"suite-held", "block-not-freed", "access-references-held",
           "contexts-open", "dialog-left-open"}


def run(command, **kw):
    return subprocess.run(command, capture_output=True, text=True,
                          errors="replace", **kw)


def steps_of(lines):
    """Indices of the lines a shrunk script may drop."""
    return [i for i, line in enumerate(lines)
            if line and not line.startswith("#") and line != "no-launch"
            and not line.startswith("expect ")]


def words(text):
    # Addresses differ from run to run.
    return text.split("0x")[0]


def section(out, script):
    begin = out.find("=== script %s\n" % script)
    end = out.find("=== script %s ended " % script)
    if begin < 0 or end < begin:
        return None, None
    code = out[end:].split("\n", 1)[0].rsplit(" ", 1)[-1]
    return out[begin:end], code


MESSAGE = re.compile(r'^[A-Za-z_]\w*\("([^"]*)", "([^"]*)"\)(?: -> (.*))?$',
                     re.M)


def judged(part):
    """From the messages a replay's trace shows, as the validator's table of
    host actions (docs/validator.md) has it: why it was hostile ("" when
    legal), and whether its last run ended in a shut-down that answered 0,
    after which alone the balance is judged."""
    running, notified, settled, hostile = False, False, True, ""
    for caller, selector, answer in MESSAGE.findall(part):
        message = (caller, selector)
        if caller == "SP Access" and selector in ("Unload", "Reload"):
            continue
        if message == ("SP Interface", "Startup"):
            if running:
                hostile = hostile or "a second start-up"
            running, notified, settled = True, False, False
            continue
        if not running:
            hostile = hostile or "%s/%s outside a run" % message
        if message == ("SP Interface", "Shutdown"):
            running, settled = False, answer == "0"
        elif message == ("AI Notifier", "AI Notify"):
            if notified:
                hostile = hostile or "a second notification"
            notified = True
    return hostile, settled


def children(entry):
    """One child shrinks a reproducer from end to end; a crash or a hang in
    a candidate ends it, and the next goes on where it stopped."""
    if entry["error"]:
        return []
    if entry["processes"] != entry["stopped"] + 1:
        return ["%s took %d processes for %d candidates that crashed or hung "
                "(%d replayed), not one more" % (
                    entry["path"], entry["processes"], entry["stopped"],
                    entry["replays"])]
    return []


def check_crash(work, program, plugin):
    """The crash only a hostile host meets (session random_messages/102 of
    seed 1, picked by its name) shrinks to the steps that crash in the same
    message, each candidate's crash ending only the child that replayed it;
    its replay crashes. The report, the rerun line and the files carry the
    session's name."""
    folder = os.path.join(work, "shrink-crash")
    shutil.rmtree(folder, ignore_errors=True)
    report = os.path.join(work, "shrink-crash.json")
    name = "random_messages/102"
    run(program + ["validate", "--hostile",
                   "--seed", "1", "--strictness", "5", "--session", name,
                   "--timeout", "240", "--reproducers", folder, "--shrink",
                   "--json", report, plugin])
    test = json.load(open(report))["tests"][0]
    want = 'crash "AI Menu", "AI Go"'
    entries = [e for e in test["shrunk_reproducers"] if e["keeps"] == want]
    if test["status"] != "crashed" or not entries:
        return ["the hostile session did not shrink to its crash: %s %s"
                % (test["status"], test["shrunk_reproducers"])]
    entry = entries[0]
    problems = []
    named = [("the reason's session", test["session"], name),
             ("the shrunk reproducer's session", entry["session"], name),
             ("the shrunk reproducer", os.path.basename(entry["shrunk"]),
              "random_messages+102.shrunk.txt")]
    for what, got, want in named:
        if got != want:
            problems.append("%s is %r, not %r" % (what, got, want))
    if ("--session %s " % name) not in test["reproduce"]:
        problems.append("the rerun line does not name %s: %s"
                        % (name, test["reproduce"]))
    if entry["shrunk_steps"] > 3 or entry["steps"] < 10:
        problems.append("the crash came down from %d steps to %d"
                        % (entry["steps"], entry["shrunk_steps"]))
    # The whole script crashes, and the candidates that keep the crash.
    if entry["stopped"] < 2:
        problems.append("%d candidates of the crash crashed"
                        % entry["stopped"])
    problems += children(entry)
    out = run(program + ["--no-preferences", "--quiet", "--script",
                         entry["shrunk"], plugin])
    if out.returncode == 0 or re.search(r"\d+ passed, \d+ failed\n",
                                        out.stdout):
        problems.append("%s did not crash:\n%s%s"
                        % (entry["shrunk"], out.stdout, out.stderr))
    print("the crash: %d of %d steps (%d candidates in %d processes, %d "
          "crashed)" % (entry["shrunk_steps"], entry["steps"],
                        entry["replays"], entry["processes"],
                        entry["stopped"]))
    return problems


def check_hang(work, program, plugin):
    """The hang "true" answered as 2 meets (host_quirks session 7) shrinks to
    a hang in the same message, each hanging candidate ending only the child
    that replayed it; natively its replay still hangs (under Wine a time
    limit ends the Wine process, not those it started)."""
    emulated = len(program) > 1
    folder = os.path.join(work, "shrink-hang")
    shutil.rmtree(folder, ignore_errors=True)
    report = os.path.join(work, "shrink-hang.json")
    run(program + ["validate", "--only", "host_quirks", "--seed", "1",
                   "--strictness", "5", "--session", "7", "--hang-timeout",
                   "3" if emulated else "1", "--reproducers", folder,
                   "--shrink", "--json", report, plugin])
    test = json.load(open(report))["tests"][0]
    want = 'hang "AI Menu", "AI Go"'
    entries = [e for e in test["shrunk_reproducers"] if e["keeps"] == want]
    if test["status"] != "hung" or not entries:
        return ["the hang did not shrink to a hang in its message: %s %s"
                % (test["status"], test["shrunk_reproducers"])]
    entry = entries[0]
    problems = []
    if entry["shrunk_steps"] >= entry["steps"]:
        problems.append("the hang came down from %d steps to %d"
                        % (entry["steps"], entry["shrunk_steps"]))
    if entry["stopped"] < 2:
        problems.append("%d candidates of the hang hung" % entry["stopped"])
    problems += children(entry)
    found = [line for line in open(entry["shrunk"]).read().split("\n")
             if line.startswith("# found: ")]
    if found != ['# found: hang: the replay hung in the message '
                 '"AI Menu", "AI Go"']:
        problems.append("%s ends with %s" % (entry["shrunk"], found))
    if not emulated:
        try:
            out = run(program + ["--no-preferences", "--quiet", "--script",
                                 entry["shrunk"], plugin], timeout=10)
            problems.append("%s did not hang:\n%s%s"
                            % (entry["shrunk"], out.stdout, out.stderr))
        except subprocess.TimeoutExpired:
            pass
    print("the hang: %d of %d steps (%d candidates in %d processes, %d "
          "hung)" % (entry["shrunk_steps"], entry["steps"], entry["replays"],
                     entry["processes"], entry["stopped"]))
    return problems


def main():
    work, seed = sys.argv[1], sys.argv[2]
    # Under Wine each child costs seconds: one long session there.
    sessions = sys.argv[3:sys.argv.index("--")]
    rest = sys.argv[sys.argv.index("--") + 1:]
    program, plugin = rest[:-1], os.path.abspath(rest[-1])
    folder = os.path.join(work, "shrink")
    shutil.rmtree(folder, ignore_errors=True)
    report = os.path.join(work, "shrink.json")
    done = run(program + ["validate", "--only", "random_messages", "--seed",
                          seed, "--strictness", "5", "--timeout", "240",
                          "--reproducers", folder, "--shrink", "--json",
                          report] + sessions + [plugin])
    problems = []
    if done.returncode != 1:
        sys.exit("the validator answered %d, not 1:\n%s%s"
                 % (done.returncode, done.stdout, done.stderr))
    test = [t for t in json.load(open(report))["tests"]
            if t["name"] == "random_messages"][0]
    shrunk = test["shrunk_reproducers"]
    if not shrunk or len(shrunk) != len(test["reproducers"]):
        problems.append("%d shrunk of %d reproducers"
                        % (len(shrunk), len(test["reproducers"])))
    long_ones = []
    scripts = {}
    for entry in shrunk:
        path = entry["shrunk"]
        if entry["error"] or not path or not os.path.exists(path):
            problems.append("%s not shrunk: %s" % (entry["path"],
                                                   entry["error"]))
            continue
        row = "shrunk: %s, %d of the %d steps of %s" % (
            path, entry["shrunk_steps"], entry["steps"], entry["path"])
        if row not in done.stdout:
            problems.append("the table does not say '%s'" % row)
        lines = open(path).read().split("\n")
        if len(steps_of(lines)) != entry["shrunk_steps"]:
            problems.append("%s holds %d steps, the report says %d"
                            % (path, len(steps_of(lines)),
                               entry["shrunk_steps"]))
        if entry["shrunk_steps"] > entry["steps"]:
            problems.append("%s grew" % path)
        problems += children(entry)
        # Many candidates to a process, not one each.
        if entry["steps"] >= 20 and entry["shrunk_steps"] <= 5:
            long_ones.append(entry)
        header = [line for line in lines if line.startswith("# Shrunk from ")]
        match = re.search(r"it keeps ([a-z-]+): (.*)$", header[0]) \
            if header else None
        if not match:
            problems.append("%s: no header naming what it keeps" % path)
            continue
        kind = match.group(1)
        if entry["keeps"].split(" ")[0] != kind:
            problems.append("%s keeps %s, the report says %s"
                            % (path, kind, entry["keeps"]))
        scripts[path] = (lines, kind, words(match.group(2)))
    # Many candidates to a process, not one each.
    replays = sum(e["replays"] for e in shrunk)
    processes = sum(e["processes"] for e in shrunk)
    if processes >= replays:
        problems.append("%d candidates replayed in %d processes"
                        % (replays, processes))
    if not long_ones:
        problems.append("no reproducer of 20 steps or more came down to 5 "
                        "or fewer: %s" % [(e["steps"], e["shrunk_steps"])
                                          for e in shrunk])

    # The replay command a long one's header prints, as it stands.
    for entry in long_ones[:1]:
        lines, kind, text = scripts[entry["shrunk"]]
        replay = [line for line in lines if line.startswith("# Replay: ")]
        out = run(["sh", "-c", replay[0][len("# Replay: "):]], cwd=work)
        if text not in out.stdout or out.returncode == 0:
            problems.append("'%s' did not show '%s' (exit %d):\n%s%s"
                            % (replay[0], text, out.returncode, out.stdout,
                               out.stderr))
        else:
            print("replayed as printed: %s keeps %s" % (entry["shrunk"],
                                                        entry["keeps"]))

    # Every shrunk script, and every variant without one of its steps, in
    # one process each.
    variants = {}
    for path, (lines, kind, text) in scripts.items():
        for i in steps_of(lines):
            name = "%s.without-%d.txt" % (path, i)
            kept = lines[:i] + lines[i + 1:]
            with open(name, "w") as f:
                f.write("\n".join(kept))
            variants[name] = (path, lines[i], kept, kind, text)
    for batch, expect_shown in ((list(scripts), True), (list(variants), False)):
        arguments = []
        for script in batch:
            arguments += ["--script", script]
        done = run(program + ["--no-preferences"] + arguments + [plugin])
        out = done.stdout
        for script in batch:
            # One script alone runs without the lines that part them.
            part, code = section(out, script) if len(batch) > 1 else (
                out, str(done.returncode))
            if part is None:
                problems.append("%s: no replay in the output" % script)
                continue
            # What the expectations saw: before the host quits on its own.
            hostile, settled = judged(part.split("== end of script: quit")[0])
            if expect_shown:
                _, kind, text = scripts[script]
                # A legal session's finding stays one a legal host meets.
                if text not in part or code == "0" or hostile:
                    problems.append("%s does not show '%s' legally (exit %s"
                                    "%s):\n%s" % (script, text, code,
                                                  hostile and ", " + hostile,
                                                  part))
                continue
            path, step, kept, kind, text = variants[script]
            shown = (text in part and not hostile and
                     (kind not in BALANCE or settled))
            if shown:
                problems.append("%s: without '%s' it still shows '%s'"
                                % (path, step, text))
        print("%d %s replayed" % (len(batch), "shrunk scripts" if expect_shown
                                  else "variants without one step"))
    problems += check_crash(work, program, plugin)
    problems += check_hang(work, program, plugin)
    if problems:
        sys.exit("shrinking went wrong:\n  " + "\n  ".join(problems))
    for entry in shrunk:
        print("%s: %d of %d steps, keeping %s (%d candidates in %d processes)"
              % (entry["shrunk"], entry["shrunk_steps"], entry["steps"],
                 entry["keeps"], entry["replays"], entry["processes"]))


if __name__ == "__main__":
    main()
