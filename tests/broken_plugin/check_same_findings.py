#!/usr/bin/python3
"""Same plug-in, same seed, same findings: the broken plug-in validated once
serially on an idle machine, once side by side beside a busy loop with half
the limit of a call, must come to the same finding ids, test by test, its
hangs among them. Then a budget too short for the run: a test it stops is
"timed out", fails the run, and adds no finding the first run's baseline
lacks, nor calls any of it no longer found.

usage: check_same_findings.py WORK HANG -- [EMULATOR...] HOST PLUGIN OPTIONS...
  HANG: the call's limit of the busy run, in seconds (the idle run gets
  twice as long); OPTIONS: the tests and the seed, the same for each run.
"""
import json
import os
import re
import subprocess
import sys


def ids(report):
    """Each test's status, sessions and finding ids (TEST/KIND/SUBJECT)."""
    tests = {}
    for test in report["tests"]:
        found = {"%s/%s/%s" % (test["name"], f["kind"],
                               re.sub(r"\s+", " ", f["subject"]).strip() or "-")
                 for f in test["findings"]}
        tests[test["name"]] = (test["status"], test["sessions"], found)
    return tests


def validate(command, work, name, extra, codes=(1,)):
    report = os.path.join(work, name + ".json")
    if os.path.exists(report):
        os.remove(report)
    done = subprocess.run(command[:-1] + extra + ["--json", report,
                                                  command[-1]],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, errors="replace")
    print(done.stdout)
    if done.returncode not in codes or not os.path.exists(report):
        sys.exit("%s: the validator answered %d, not %s" %
                 (name, done.returncode, " or ".join(map(str, codes))))
    with open(report) as f:
        return json.load(f)


def main():
    split = sys.argv.index("--")
    work, hang = sys.argv[1], float(sys.argv[2])
    # The plug-in last: each run adds its options before it.
    command = sys.argv[split + 1:]
    os.makedirs(work, exist_ok=True)
    baseline = os.path.join(work, "same-findings.baseline")
    idle = validate(command, work, "idle",
                    ["-j", "1", "--hang-timeout", "%g" % (2 * hang),
                     "--write-baseline", baseline])
    busy_loop = subprocess.Popen([sys.executable, "-c", "while True: pass"])
    try:
        busy = validate(command, work, "busy",
                        ["-j", "2", "--hang-timeout", "%g" % hang])
    finally:
        busy_loop.kill()
        busy_loop.wait()
    problems = []
    a, b = ids(idle), ids(busy)
    if a != b:
        for name in sorted(set(a) | set(b)):
            if a.get(name) != b.get(name):
                problems.append("%s: idle %s, busy -j 2 %s" %
                                (name, a.get(name), b.get(name)))
    for name, (status, _, found) in a.items():
        if status == "timed out":
            problems.append("%s ran out of its budget on an idle machine" %
                            name)
    # The broken plug-in hangs: named by its message, not by a budget.
    if not any("/hang/" in i for _, _, found in a.values() for i in found):
        problems.append("no hang among the findings: %s" % a)

    # A budget too short: the tests it stops are not passed and find nothing
    # new; what they did not reach is not "no longer found".
    short = validate(command, work, "short",
                     ["-j", "2", "--timeout", "%g" % (3 * hang),
                      "--hang-timeout", "%g" % (2.5 * hang),
                      "--baseline", baseline])
    stopped = [t for t in short["tests"] if t["status"] == "timed out"]
    if not stopped:
        problems.append("a budget of %g s stopped no test: %s" %
                        (3 * hang, [t["status"] for t in short["tests"]]))
    for test in stopped:
        if "time budget" not in test["reason"]:
            problems.append("%s: timed out without saying its budget ran "
                            "out: %s" % (test["name"], test["reason"]))
    for test in short["tests"]:
        if test["new"]:
            problems.append("%s: new findings when its budget ran out: %s" %
                            (test["name"], test["new"]))
    if short["no_longer_found"]:
        problems.append("no longer found when a budget ran out: %s" %
                        short["no_longer_found"])
    if problems:
        sys.exit("\n".join(problems))
    print("the same findings idle and busy (%s); a short budget stopped %s "
          "and found nothing new" %
          ("; ".join("%s %s, %d ids" % (n, s, len(f))
                     for n, (s, _, f) in sorted(a.items())),
           ", ".join(t["name"] for t in stopped)))


main()
