#!/usr/bin/env python3
"""Runs a GoogleTest program so that a crash fails one test, not the run.

    run_isolated.py [--filter PATTERN] [--expect-crash TEST] [--label TEXT]
                    COMMAND...

COMMAND runs the program (under Wine: scripts/wine-run PROGRAM). It runs
once with all tests; when it dies inside a test, that test is reported as
crashed with what the program said about it, and the tests that had not run
yet run in a fresh process, as often as needed. Every test ends up passed,
failed or crashed. Exits 0 when all passed; with --expect-crash, when every
test ran and TEST (a full name, as --gtest_list_tests gives it) crashed.
--filter takes a GoogleTest filter: only those tests run.
"""

import argparse
import os
import re
import subprocess
import sys

RUN = re.compile(r"^\[ RUN      \] (\S+)")
OK = re.compile(r"^\[       OK \] (\S+)")
FAILED = re.compile(r"^\[  FAILED  \] ([^\s,]+)")
CRASH = re.compile(r"^\[  CRASH   \] (\S+): (.*)$")


def list_tests(command, pattern):
    extra = ["--gtest_filter=" + pattern] if pattern else []
    out = subprocess.run(command + extra + ["--gtest_list_tests"],
                         capture_output=True,
                         text=True, errors="replace")
    if out.returncode != 0:
        sys.exit(f"run_isolated: {' '.join(command)} could not list its tests "
                 f"(exit {out.returncode}):\n{out.stdout}{out.stderr}")
    tests, suite = [], None
    for line in out.stdout.splitlines():
        line = line.split("#")[0].rstrip()
        if not line or line.startswith("Running main()"):
            continue
        if not line.startswith(" "):
            suite = line.strip()
        elif suite:
            tests.append(suite + line.strip())
    return tests


def run(command, tests):
    """Runs `tests`; returns {test: (status, detail)} for each that began,
    and the process's exit code."""
    args = command + ["--gtest_filter=" + ":".join(tests)]
    process = subprocess.Popen(args, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True,
                               errors="replace")
    results, current, said = {}, None, {}
    for line in process.stdout:
        sys.stdout.write(line)
        line = line.rstrip("\n")
        if m := RUN.match(line):
            current = m.group(1)
            results[current] = ("crashed", "")
        elif m := OK.match(line):
            results[m.group(1)] = ("passed", "")
            current = None
        elif m := FAILED.match(line):
            if m.group(1) in results:
                results[m.group(1)] = ("failed", "")
            current = None
        elif m := CRASH.match(line):
            said[m.group(1)] = m.group(2)
        elif current and ("Unhandled" in line or "exception" in line):
            said.setdefault(current, line.strip())
    code = process.wait()
    for test, (status, _) in results.items():
        if status == "crashed":
            results[test] = ("crashed", said.get(test) or
                             f"the process ended with code {code} inside it")
    return results, code


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--expect-crash")
    parser.add_argument("--label", default="")
    parser.add_argument("--filter")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = options.command
    if not command:
        parser.error("no program to run")
    plugin = os.environ.get("QUASO_PLUGIN")
    if plugin:
        print(f"run_isolated: these tests speak for the plug-in {plugin}")
    tests = list_tests(command, options.filter)
    results, rounds = {}, 0
    remaining = list(tests)
    while remaining:
        rounds += 1
        got, code = run(command, remaining)
        results.update(got)
        left = [t for t in remaining if t not in results]
        if len(left) == len(remaining):
            for test in left:
                results[test] = ("not run", "the program ended (code "
                                 f"{code}) before it began")
            break
        remaining = left
        if remaining:
            print(f"run_isolated: the process ended after {len(results)} of "
                  f"{len(tests)} tests; running the other {len(remaining)} in "
                  "a fresh one", flush=True)
    counts = {s: sum(1 for r in results.values() if r[0] == s)
              for s in ("passed", "failed", "crashed", "not run")}
    label = f"{options.label}: " if options.label else ""
    print(f"\n{label}{len(tests)} tests in {rounds} process(es): "
          f"{counts['passed']} passed, {counts['failed']} failed, "
          f"{counts['crashed']} crashed, {counts['not run']} not run")
    for test in tests:
        status, detail = results[test]
        if status != "passed":
            print(f"  {status.upper():8} {test}" + (f": {detail}" if detail else ""))
    if options.expect_crash:
        status = results.get(options.expect_crash, ("missing", ""))[0]
        if counts["not run"] or status != "crashed":
            print(f"run_isolated: expected {options.expect_crash} to crash "
                  f"and every test to run; it {status}, and "
                  f"{counts['not run']} did not run")
            return 1
        return 0
    return 0 if counts["passed"] == len(tests) else 1


if __name__ == "__main__":
    sys.exit(main())
