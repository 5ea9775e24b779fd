#!/usr/bin/python3
"""Wall time of one validation at -j 1 and at -j 2, taking turns over a few
rounds: the median of each and their ratio. Tests run in children, and the
long tests' sessions are split between them, so on two cores -j 2 should
take at most 0.6 of -j 1. The machine's own ratio comes first: two copies
of a busy loop at once against one after the other. Where two cores give
less than twice the work (shared or virtual cores), that ratio is the floor
no split can go under, and the validator is judged against it.

usage: validator_jobs.py [--rounds N] [--strictness L] [--quick] HOST PLUGIN

--quick: one round at strictness 2, the two runs' summaries compared and
no verdict on the times (CTest's pass through the benchmark).
"""
import argparse
import statistics
import subprocess
import sys
import time

TARGET = 0.6
# What the validator may lose above the machine's floor: its parent reads
# the children's reports between them.
SLACK = 0.05
SPIN = "s = 0\nfor i in range(4000000): s += i\n"


def machine_ratio():
    """Two busy loops at once against the same two one after the other."""
    def spin(copies):
        start = time.monotonic()
        children = [subprocess.Popen([sys.executable, "-c", SPIN])
                    for _ in range(copies)]
        for child in children:
            child.wait()
        return time.monotonic() - start
    serial = statistics.median(spin(1) + spin(1) for _ in range(3))
    parallel = statistics.median(spin(2) for _ in range(3))
    return parallel / serial


def run(host, plugin, strictness, jobs):
    args = [host, "validate", "--seed", "1", "--strictness", str(strictness),
            "-j", str(jobs), plugin]
    start = time.monotonic()
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)
    seconds = time.monotonic() - start
    if done.returncode != 0:
        sys.exit("the validator did not pass %s at -j %d:\n%s" %
                 (plugin, jobs, done.stdout))
    summary = [line for line in done.stdout.splitlines() if " passed, " in line]
    return seconds, summary


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--strictness", type=int, default=10)
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("host")
    parser.add_argument("plugin")
    options = parser.parse_args()
    if options.host.lower().endswith(".exe"):
        sys.exit("validator_jobs.py: times taken under Wine say nothing of "
                 "the program; time the native build (scripts/bench). On "
                 "Windows, validate.parallel_same_as_serial checks that -j N "
                 "reports what a serial run reports.")
    rounds = 1 if options.quick else options.rounds
    strictness = 2 if options.quick else options.strictness
    times = {1: [], 2: []}
    summaries = {}
    for _ in range(rounds):
        for jobs in (1, 2):
            seconds, summary = run(options.host, options.plugin, strictness,
                                   jobs)
            times[jobs].append(seconds)
            summaries[jobs] = summary
    if summaries[1] != summaries[2]:
        sys.exit("-j 2 summed up otherwise than -j 1: %s / %s" %
                 (summaries[1], summaries[2]))
    one = statistics.median(times[1])
    two = statistics.median(times[2])
    print("validate --strictness %d, %d round(s): -j 1 %.1f s, -j 2 %.1f s, "
          "ratio %.2f (target at most %.1f on two cores)" %
          (strictness, rounds, one, two, two / one, TARGET))
    if options.quick:
        return
    floor = machine_ratio()
    print("this machine: two busy loops at once take %.2f of one after the "
          "other" % floor)
    limit = max(TARGET, floor + SLACK)
    if two / one > limit:
        print("above %.2f: read it beside the load average" % limit)
        sys.exit(1)
    if limit > TARGET:
        print("within %.2f of what this machine's cores allow (they give %.1f "
              "times the work of one, not 2)" % (SLACK, 1 / floor))


main()
