#!/usr/bin/env python3
"""The validator's map of what a run reached, held against what the plug-in
is known to do: every suite function that the trace of the validator's own
standard session (printed as it happens with --session) shows it calling is
in the map under its suite, and the suites the map says were acquired and
never called are exactly those of which no function was called, each
function's suite read from the interface's header. Every function the
session script calls the default run reaches too, its Error dialog's among
them (the validator serves a message list).

check_coverage.py [--plugin-env NAME] SUITES_H SCRIPT PLUGIN REPORT...
                  -- HOST... -- SESSION-ARGS...
HOST (with its emulator) runs the validator's session and the session
SCRIPT (with SESSION-ARGS) on PLUGIN, or on what the environment variable
NAME names when set; REPORT are the validator's JSON reports of the default
run (one, or one a test)."""
import json
import os
import re
import subprocess
import sys


def suites_of_functions(header):
    """Function -> suite, from the tables in host/suites.h."""
    # The suite every message carries comes first, and has no name.
    owner, suite = {}, "the basic suite"
    for line in open(header, encoding="utf-8"):
        named = re.match(r'\s*// "([^"]+)" \d+', line)
        if named:
            suite = named.group(1)
        for function in re.findall(r"HOST_API\s*\*\s*(\w+)\)", line):
            owner[function] = suite
    return owner


def traced(command, owner):
    """The functions a trace shows called, and the suites it acquired."""
    run = subprocess.run(command, capture_output=True, text=True,
                         errors="replace")
    if run.returncode != 0:
        sys.exit(f"{' '.join(command)} answered {run.returncode}:\n"
                 f"{run.stdout}{run.stderr}")
    called, acquired = set(), set()
    for line in (run.stdout + run.stderr).splitlines():
        call = re.match(r"\s*(\w+)\((.*)\)(?: -> (\S+))?", line)
        if not call or call.group(1) not in owner:
            continue
        called.add(call.group(1))
        if call.group(1) == "SpAcquireSuite" and call.group(3) == "0":
            acquired.add(re.match(r'"([^"]*)"', call.group(2)).group(1))
    if not called:
        sys.exit(f"{' '.join(command)} shows no host call:\n"
                 f"{run.stdout}{run.stderr}")
    return called, acquired


def read_tests(reports, problems):
    tests = []
    for path in reports:
        try:
            report = json.load(open(path, encoding="utf-8"))
        except (OSError, ValueError) as e:
            sys.exit(f"cannot read the validator's report {path}: {e}")
        tests += report["tests"]
        # The total is the sum of the tests.
        total = {}
        for test in report["tests"]:
            for suite, counts in test["coverage"]["suite_calls"].items():
                for function, n in counts.items():
                    total[(suite, function)] = total.get((suite, function), 0) + n
        given = {(s, f): n for s, c in report["coverage"]["suite_calls"].items()
                 for f, n in c.items()}
        if given != total:
            problems.append(f"{path}: the total's suite calls are not the "
                            "sum of its tests'")
    return tests


def main():
    args = sys.argv[1:]
    plugin_env = None
    if args[0] == "--plugin-env":
        plugin_env, args = args[1], args[2:]
    first = args.index("--")
    second = args.index("--", first + 1)
    header, script, plugin = args[0], args[1], args[2]
    reports, host = args[3:first], args[first + 1:second]
    session_args = args[second + 1:]
    if plugin_env and os.environ.get(plugin_env):
        plugin = os.environ[plugin_env]
    owner = suites_of_functions(header)
    called, acquired = traced(
        host + ["validate", "--seed", "1", "--session", "balance/standard",
                plugin], owner)
    scripted, _ = traced(host + session_args + ["--no-preferences", "--script",
                                                script, plugin], owner)
    problems = []
    tests = read_tests(reports, problems)
    names = sorted(t["name"] for t in tests)
    if len(set(names)) != 7:
        problems.append(f"the reports hold the tests {names}, not the "
                        "seven of a default run")
    mapped, got = set(), set()
    for test in tests:
        coverage, used = test["coverage"], set()
        for suite, counts in coverage["suite_calls"].items():
            for function in counts:
                if owner.get(function) != suite:
                    problems.append(f"{test['name']}: {function} counted "
                                    f"under \"{suite}\", the header has it "
                                    f"in \"{owner.get(function)}\"")
                mapped.add(function)
                used.add(owner.get(function))
        got |= set(coverage["acquired"])
        unused = sorted(s for s in coverage["acquired"] if s not in used)
        if coverage["acquired_unused"] != unused:
            problems.append(f"{test['name']}: acquired and never called "
                            f"{coverage['acquired_unused']}, not {unused}")
    for function in sorted(called - mapped):
        problems.append(f"the validator's standard session calls {function} "
                        f"(\"{owner[function]}\"); no test's map has it")
    for suite in sorted(acquired - got):
        problems.append(f"the validator's standard session acquires "
                        f"\"{suite}\"; no test's map has it acquired")
    never = sorted(acquired - {owner[f] for f in called})
    if not never:
        problems.append("the standard session calls a function of every "
                        "suite it acquires; expected some it only holds")
    for test in tests:
        if test["name"] == "balance":
            listed = test["coverage"]["acquired_unused"]
            if listed != never:
                problems.append(f"balance: acquired and never called "
                                f"{listed}; its trace says {never}")
    for function in sorted(scripted - mapped):
        problems.append(f"the session script calls {function}; the default "
                        "run never reaches it")
    for p in problems:
        print("FAIL:", p)
    print(f"{len(called)} functions in the validator's standard session, "
          f"{len(mapped)} in the maps; acquired and never called there: "
          f"{never}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
