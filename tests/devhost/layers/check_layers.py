#!/usr/bin/python3
"""Holds the development host to its layers.

Each folder of devhost/ is a layer; a file may include the interface
(host/), its own layer and the layers below it, never one above, and no
two files may include each other, however indirectly. Each layer's
CMakeLists.txt may link only layers below it. The validator's layer is
cut again into rooms, one folder each, held to their order the same way;
each room says what it holds in the first line of its CMakeLists.txt.
Prints every breach with the file and line, and exits 1 when there is one.

    check_layers.py [SOURCE_ROOT]
"""
import os
import re
import sys

# Bottom first; docs/architecture.md says what each one owns.
LAYERS = ["formats", "core", "plugin_file", "ui", "script", "validate", "program"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
LINK = re.compile(r"\bdevhost_([a-z_]+)\b")
# The validator's rooms, bottom first: a room includes its own files and
# those of the rooms below. Its top folder ties them together and may
# include any room; of its files, the rooms may include only the words all
# of them share, which include no room.
ROOMS = ["coverage", "children", "session", "tests", "reports", "shrink", "verdict"]
SHARED = ["options.h", "status.h"]


def layer_of(relative):
    """The layer of a path under devhost/, or None for a loose file."""
    parts = relative.split("/")
    return parts[0] if len(parts) > 1 else None


def unit_of(path):
    """A header and its sources are one unit: loader.h, loader_posix.cpp."""
    stem = os.path.splitext(path)[0]
    return re.sub(r"_(posix|win32)$", "", stem)


def sources(root):
    devhost = os.path.join(root, "devhost")
    for folder, _, names in os.walk(devhost):
        for name in sorted(names):
            path = os.path.join(folder, name)
            yield os.path.relpath(path, devhost).replace(os.sep, "/"), path


def room_of(relative):
    """The room of a path under devhost/validate/: "" for its top folder,
    None outside the validator."""
    parts = relative.split("/")
    if parts[0] != "validate" or len(parts) < 2:
        return None
    return parts[1] if len(parts) > 2 else ""


def check_room_include(where, relative, target, breaches):
    own, theirs = room_of(relative), room_of(target[len("devhost/"):])
    if own is None or theirs is None or own == theirs:
        return
    name = target.split("/")[-1]
    if theirs == "":
        if own != "" and name not in SHARED:
            breaches.append(
                f'{where}: includes "{target}": the room {own} may include of '
                f"the validator's top folder only {' and '.join(SHARED)}; "
                "move what it needs into a room at or below its own")
        return
    if theirs not in ROOMS:
        return  # named as lying in no room where the file itself is checked
    if own == "":
        if relative.split("/")[-1] in SHARED:
            breaches.append(
                f'{where}: includes "{target}": {relative.split("/")[-1]} holds '
                "words every room shares, so it may include no room")
        return
    if own in ROOMS and ROOMS.index(theirs) > ROOMS.index(own):
        breaches.append(
            f'{where}: includes "{target}": the room {own} may not include '
            f"the room {theirs}, which stands above it (rooms bottom first: "
            f"{', '.join(ROOMS)}); move what both need down to a room both may use")


def check_rooms(root, breaches):
    validate = os.path.join(root, "devhost", "validate")
    if not os.path.isdir(validate):
        return
    for name in sorted(os.listdir(validate)):
        if not os.path.isdir(os.path.join(validate, name)):
            continue
        if name not in ROOMS:
            breaches.append(
                f"devhost/validate/{name}/: lies in no room of the validator; "
                f"name it in ROOMS of {os.path.basename(__file__)} where it "
                f"stands (bottom first: {', '.join(ROOMS)})")
    for room in ROOMS:
        path = os.path.join(validate, room, "CMakeLists.txt")
        first = ""
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                first = f.readline()
        if not first.startswith("# ") or len(first.strip()) < 10:
            breaches.append(
                f"devhost/validate/{room}/CMakeLists.txt: its first line must "
                "be a comment saying what the room holds")


def check_includes(root, breaches, edges):
    for relative, path in sources(root):
        if not relative.endswith((".h", ".cpp")):
            continue
        own = layer_of(relative)
        room = room_of(relative)
        if room and room not in ROOMS:
            continue  # the folder is named by check_rooms
        if own not in LAYERS:
            breaches.append(f"devhost/{relative}: lies in no layer; put it in "
                            f"the folder of the layer it belongs to ({', '.join(LAYERS)})")
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                where = f"devhost/{relative}:{number}"
                if target.startswith("host/") or "/" not in target:
                    continue
                if not target.startswith("devhost/"):
                    breaches.append(f'{where}: includes "{target}"; the host '
                                    "stands on the interface (host/) alone")
                    continue
                theirs = layer_of(target[len("devhost/"):])
                if theirs not in LAYERS:
                    breaches.append(f'{where}: includes "{target}", which is in no layer')
                    continue
                check_room_include(where, relative, target, breaches)
                if LAYERS.index(theirs) > LAYERS.index(own):
                    breaches.append(
                        f'{where}: includes "{target}": layer {own} may not '
                        f"include layer {theirs}, which stands above it; move "
                        "what both need down to a layer both may use")
                edges.setdefault(unit_of("devhost/" + relative), set()).add(
                    unit_of(target))


def check_links(root, breaches):
    for own in LAYERS:
        path = os.path.join(root, "devhost", own, "CMakeLists.txt")
        if not os.path.exists(path):
            breaches.append(f"devhost/{own}/CMakeLists.txt: missing; every layer "
                            "is a library of its own")
            continue
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if "target_link_libraries" not in line:
                    continue
                names = LINK.findall(line)
                for linked in names[1:]:
                    if linked in LAYERS and LAYERS.index(linked) >= LAYERS.index(own):
                        breaches.append(
                            f"devhost/{own}/CMakeLists.txt:{number}: links "
                            f"devhost_{linked}; a layer links only layers below it")


def circles(edges):
    """Strongly connected units of more than one, each sorted."""
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(unit):
        index[unit] = low[unit] = len(index)
        stack.append(unit)
        on.add(unit)
        for other in sorted(edges.get(unit, ())):
            if other not in index:
                visit(other)
                low[unit] = min(low[unit], low[other])
            elif other in on:
                low[unit] = min(low[unit], index[other])
        if low[unit] == index[unit]:
            group = []
            while True:
                other = stack.pop()
                on.discard(other)
                group.append(other)
                if other == unit:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for unit in sorted(edges):
        if unit not in index:
            visit(unit)
    return found


def check(root):
    breaches, edges = [], {}
    check_includes(root, breaches, edges)
    check_links(root, breaches)
    check_rooms(root, breaches)
    for group in circles(edges):
        breaches.append("include circle among " + ", ".join(group) +
                        ": each reaches the others; move what they share into "
                        "a file they all may include")
    return breaches


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "..")
    breaches = check(os.path.abspath(root))
    for breach in breaches:
        print(breach)
    if breaches:
        print(f"check_layers: {len(breaches)} breach(es) of the host's layers")
        return 1
    print("check_layers: every devhost/ file includes only its own layer and those "
          "below, every validator file its own room and those below, and no "
          "include circle")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
