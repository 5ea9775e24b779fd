#!/usr/bin/python3
"""The validator's JUnit report, read by a JUnit reader (junitparser).

Validates the broken plug-in with tests that pass, fail, crash and hang,
writing --junit, and checks that the reader finds one test case per test,
each with the outcome and reason the validator printed; then with a baseline
that lists every finding of life_cycle, that the reader sees that test
skipped with the baseline's reasons, not passed.

    check_junit.py [EMULATOR...] HOST PLUGIN REPORT
"""
import os
import subprocess
import sys

from junitparser import Error, Failure, JUnitXml, Skipped

# Test, the result the reader must see (None: passed), text of its reason.
EXPECTED = [
    ("load", None, None),
    ("withheld_suites", Failure, "withheld"),
    ("random_messages", Error, "ended by"),
    ("host_quirks", Error, "did not come back within"),
]


def main(argv):
    *emulator, host, plugin, report = argv[1:]
    # The crash on another plug-in's menu item needs a hostile host.
    # Each hang costs a call's limit: a short one.
    command = [*emulator, host, "validate", "--seed", "1", "--hang-timeout",
               "1", "--hostile", "--junit", report, plugin]
    for name, _, _ in EXPECTED:
        command[-1:-1] = ["--only", name]
    run = subprocess.run(command, capture_output=True, text=True, errors="replace")
    print(run.stdout, run.stderr, sep="")
    if run.returncode != 1:
        return f"the validator answered {run.returncode}, not 1 (a test failed)"
    xml = JUnitXml.fromfile(report)
    suites = list(xml) if isinstance(xml, JUnitXml) else [xml]
    cases = {case.name: case for suite in suites for case in suite}
    faults = []
    if sorted(cases) != sorted(name for name, _, _ in EXPECTED):
        faults.append(f"test cases {sorted(cases)}")
    for name, kind, reason in EXPECTED:
        case = cases.get(name)
        if case is None:
            continue
        results = [r for r in case.result if not isinstance(r, Skipped)]
        if kind is None:
            if results or not case.is_passed:
                faults.append(f"{name}: not passed: {results}")
            continue
        if len(results) != 1 or not isinstance(results[0], kind):
            faults.append(f"{name}: {results}, not one {kind.__name__}")
            continue
        if reason not in (results[0].message or ""):
            faults.append(f"{name}: message {results[0].message!r} lacks {reason!r}")
        if "rerun: " not in (results[0].text or ""):
            faults.append(f"{name}: no command to run it again in {results[0].text!r}")
    total = sum(suite.tests for suite in suites)
    if total != len(EXPECTED):
        faults.append(f"the suite counts {total} tests")
    faults += known_is_skipped(emulator, host, plugin, report)
    for fault in faults:
        print("check_junit:", fault)
    return 1 if faults else 0


def known_is_skipped(emulator, host, plugin, report):
    baseline = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                            "..", "broken_plugin", "life_cycle.baseline")
    run = subprocess.run([*emulator, host, "validate", "--seed", "1",
                          "--only", "life_cycle", "--baseline", baseline,
                          "--junit", report, plugin],
                         capture_output=True, text=True, errors="replace")
    print(run.stdout, run.stderr, sep="")
    if run.returncode != 0:
        return [f"with the baseline the validator answered {run.returncode}, not 0"]
    xml = JUnitXml.fromfile(report)
    suites = list(xml) if isinstance(xml, JUnitXml) else [xml]
    cases = [case for suite in suites for case in suite]
    if len(cases) != 1 or cases[0].is_passed or not cases[0].is_skipped:
        return [f"a known test is not skipped: {cases}"]
    skipped = cases[0].result[0]
    if "planted: a preference written" not in (skipped.message or ""):
        return [f"the known test's message {skipped.message!r} lacks its reason"]
    return []


if __name__ == "__main__":
    sys.exit(main(sys.argv))
