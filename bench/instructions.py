#!/usr/bin/env python3
"""Prints the instruction counts that `plugin_bench --instructions` left
under callgrind: for each case, the instructions an iteration of the plug-in's
side and of its baseline execute, their ratio, and the part executed inside
the plug-in's own library. Unlike times, these do not move between runs.

    bench/instructions.py DIR

DIR holds the callgrind dumps (one a case and side, named "id/side/N" in
their trigger line) and the file "cases" with plugin_bench's "case ID TITLE"
lines.
"""

import os
import re
import sys

TRIGGER = "desc: Trigger: Client Request: "
PLUGIN_OBJECT = re.compile(r"QuasoPalette\.(so|aip)$")


def read_dump(path):
    """The trigger's name, the total and the plug-in's own instructions."""
    name, total, own = None, 0, 0
    objects, current_object, function_object = {}, None, None
    skip_next_cost = False
    with open(path, encoding="utf-8", errors="replace") as dump:
        for line in dump:
            if line.startswith(TRIGGER):
                name = line[len(TRIGGER):].strip()
            elif line.startswith("totals:") or line.startswith("summary:"):
                total = int(line.split()[1])
            elif line.startswith("ob="):
                current_object = compressed(line[3:], objects)
            elif line.startswith("fn="):
                function_object = current_object
            elif line.startswith("calls="):
                skip_next_cost = True
            elif line[:1].isdigit() or line[:1] in "+-*":
                if skip_next_cost:  # a call's inclusive cost
                    skip_next_cost = False
                    continue
                fields = line.split()
                if (len(fields) > 1 and function_object
                        and PLUGIN_OBJECT.search(function_object)):
                    own += int(fields[1])
            elif line.startswith(("cob=", "cfi=", "cfl=", "cfn=")):
                if line.startswith("cob="):
                    compressed(line[4:], objects)
    return name, total, own


def compressed(text, names):
    """Callgrind names a thing once as "(n) name", then as "(n)"."""
    text = text.strip()
    match = re.match(r"\((\d+)\)\s*(.*)", text)
    if not match:
        return text
    number, name = match.groups()
    if name:
        names[number] = name
    return names.get(number, "")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    titles, order = {}, []
    with open(os.path.join(folder, "cases"), encoding="utf-8") as cases:
        for line in cases:
            parts = line.rstrip("\n").split(" ", 2)
            if len(parts) == 3 and parts[0] == "case":
                titles[parts[1]] = parts[2]
                order.append(parts[1])
    counts = {}
    for entry in sorted(os.listdir(folder)):
        if not entry.startswith("callgrind.out"):
            continue
        name, total, own = read_dump(os.path.join(folder, entry))
        if not name or name.count("/") != 2:
            continue
        case, side, iterations = name.split("/")
        counts[(case, side)] = (total / int(iterations),
                                own / int(iterations))
    missing = [c for c in order
               if (c, "plugin") not in counts or (c, "baseline") not in counts]
    if missing:
        sys.exit("instructions: no counts for " + ", ".join(missing) +
                 " (is valgrind installed? scripts/setup)")
    print("Instructions an iteration, under callgrind (the same every run)\n")
    print(f"| {'case':<30} | {'plug-in':>8} | {'baseline':>8} | "
          f"{'ratio':>6} | {'in the plug-in':>14} |")
    print("|--------------------------------|---------:|---------:|"
          "-------:|---------------:|")
    for case in order:
        plugin, own = counts[(case, "plugin")]
        baseline, _ = counts[(case, "baseline")]
        print(f"| {titles[case]:<30} | {plugin:>8.0f} | {baseline:>8.0f} | "
              f"{plugin / baseline:>6.3f} | {own:>14.0f} |")
    print()


if __name__ == "__main__":
    main()
