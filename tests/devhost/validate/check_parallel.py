#!/usr/bin/python3
"""-j N reports what a serial run reports: the same validation run once
serially and once side by side, each writing its JSON report and its
reproducers; the reports must agree but for times and addresses (a child's
heap says nothing of the plug-in), and the same reproducers must be kept.

usage: check_parallel.py WORK JOBS -- [EMULATOR...] HOST PLUGIN [OPTIONS...]
"""
import json
import os
import re
import shutil
import subprocess
import sys

ADDRESS = re.compile(r"0x[0-9a-fA-F]+")


def run(command, work, name, extra):
    folder = os.path.join(work, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    report = os.path.join(folder, "report.json")
    args = command + extra + ["--json", report, "--reproducers",
                              os.path.join(folder, "reproducers")]
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)
    if done.returncode not in (0, 1):
        sys.exit("%s: the validator stopped (%d):\n%s" %
                 (name, done.returncode, done.stdout))
    with open(report) as f:
        text = f.read().replace(folder, "FOLDER")
    files = sorted(os.listdir(os.path.join(folder, "reproducers")))
    return json.loads(ADDRESS.sub("0x?", text)), files, done.stdout


# The reason names the first crash or hang and lists those after it: "sessions
# that crashed after it: a (legal), b (hostile) and 2 more".
LATER = re.compile(r"sessions that (?:crashed|hung) after it: ([^;]*)")


def stops(report):
    """The crashes and hangs the reasons name, each of which ended a child."""
    count = 0
    for test in report.get("tests", []):
        if test["status"] not in ("crashed", "hung"):
            continue
        count += 1
        for later in LATER.findall(test["reason"]):
            more = re.search(r" and (\d+) more$", later)
            listed = later[:more.start()] if more else later
            count += len(listed.split(", ")) + (int(more.group(1)) if more else 0)
    return count


def without_times(value):
    if isinstance(value, dict):
        return {k: without_times(v) for k, v in value.items() if k != "seconds"}
    if isinstance(value, list):
        return [without_times(v) for v in value]
    return value


def main():
    split = sys.argv.index("--")
    work, jobs = sys.argv[1], sys.argv[2]
    command = sys.argv[split + 1:]
    # The plug-in given through QUASO_PLUGIN replaces ours, as in the other
    # validator checks on Windows.
    serial, serial_files, serial_out = run(command, work, "serial", [])
    side, side_files, side_out = run(command, work, "jobs-" + jobs,
                                     ["-j", jobs])
    failures = []
    a = without_times(serial)
    b = without_times(side)
    if a.get("tests") != b.get("tests"):
        for x, y in zip(a.get("tests", []), b.get("tests", [])):
            if x != y:
                keys = sorted(k for k in set(x) | set(y) if x.get(k) != y.get(k))
                failures.append("test %s differs in %s:\n  serial: %s\n  -j %s: %s"
                                % (x.get("name"), ", ".join(keys),
                                   json.dumps({k: x.get(k) for k in keys})[:600],
                                   jobs,
                                   json.dumps({k: y.get(k) for k in keys})[:600]))
        if len(a.get("tests", [])) != len(b.get("tests", [])):
            failures.append("a different number of tests")
    rest_a = {k: v for k, v in a.items() if k not in ("tests", "children")}
    rest_b = {k: v for k, v in b.items() if k not in ("tests", "children")}
    if rest_a != rest_b:
        failures.append("the reports' headers differ: %s / %s" % (rest_a, rest_b))
    if serial_files != side_files:
        failures.append("reproducers kept differ: %s / %s" %
                        (serial_files, side_files))
    started = serial.get("children", {}).get("started")
    if started != 1 + stops(serial):
        failures.append("the serial run started %s child processes; one, and "
                        "one more for each of its %d crashes and hangs, "
                        "expected" % (started, stops(serial)))
    statuses = [t["status"] for t in a.get("tests", [])]
    # Nothing to compare would prove nothing: the run must find things.
    if "failed" not in statuses and "crashed" not in statuses:
        failures.append("the serial run found nothing: %s" % statuses)
    if failures:
        print(serial_out)
        print(side_out)
        sys.exit("\n".join(failures))
    print("-j %s reports what a serial run reports: %s; %d reproducers; "
          "%d children serially, %d side by side" %
          (jobs, ", ".join("%s %s" % (t["name"], t["status"])
                           for t in a["tests"]), len(serial_files), started,
           side["children"]["started"]))


main()
