#!/usr/bin/python3
"""The guide's code, kept true: its file blocks put together are the files
they name, and its command blocks run as written.

  guide.py check GUIDE SOURCE-ROOT
  guide.py run GUIDE SOURCE-ROOT BUILD-DIR native|windows WORK-DIR

A block belongs to the marker line just above it:
  <!-- file: PATH -->               a piece of PATH (relative to the root);
                                    the pieces, in order and a blank line
                                    apart, are the whole file
  <!-- run: BUILD, in the source tree -->   commands for that build, run
  <!-- run: BUILD, in the project -->       in the root or in a copy of the
                                            project the file blocks above
                                            last showed (their folder)
Each chapter's project is built against the one kit the source tree's
blocks installed.
"""
import os
import re
import shutil
import subprocess
import sys

MARK = re.compile(r"^<!-- (file|run): (.*?) -->$")


def blocks(guide):
    """Yields (kind, what, text, line) for each marked block."""
    lines = open(guide, encoding="utf-8").read().split("\n")
    i = 0
    while i < len(lines):
        mark = MARK.match(lines[i])
        if not mark:
            i += 1
            continue
        if i + 1 >= len(lines) or not lines[i + 1].startswith("```"):
            sys.exit(f"{guide}:{i + 1}: a marker must stand just above a code block")
        end = i + 2
        while end < len(lines) and lines[end] != "```":
            end += 1
        if end == len(lines):
            sys.exit(f"{guide}:{i + 2}: the code block is never closed")
        text = "".join(line + "\n" for line in lines[i + 2:end])
        yield mark.group(1), mark.group(2), text, i + 1
        i = end + 1


def check(guide, root):
    pieces = {}
    for kind, what, text, _ in blocks(guide):
        if kind == "file":
            pieces.setdefault(what, []).append(text)
    if not pieces:
        sys.exit(f"{guide}: no file blocks; the guide shows no code")
    failed = False
    for path, parts in pieces.items():
        shown = "\n".join(parts)
        real = open(os.path.join(root, path), encoding="utf-8").read()
        if shown != real:
            failed = True
            import difflib
            diff = difflib.unified_diff(real.splitlines(True), shown.splitlines(True),
                                        path, "the guide's blocks of " + path)
            sys.stdout.writelines(diff)
            print(f"{guide}: the blocks of {path} differ from the file (above); "
                  "edit the guide or the file so they agree")
        else:
            print(f"{path}: the guide shows all {len(shown.splitlines())} lines")
    return 1 if failed else 0


def run(guide, root, build_dir, build, work):
    kit = os.path.join(work, "kit")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = dict(os.environ, QUASO_KIT=kit)
    ran = 0
    shown = None  # the folder of the last file block
    for kind, what, text, line in blocks(guide):
        if kind == "file":
            shown = os.path.dirname(what)
            continue
        which, _, where = what.partition(", in the ")
        if which != build:
            continue
        if where == "source tree":
            # The guide names the preset's folder; this build may live elsewhere.
            text = text.replace(f"build/{build} ", f"'{build_dir}' ")
            folder = root
        elif where == "project":
            if not shown:
                sys.exit(f"{guide}:{line}: which project? no file block comes before it")
            folder = os.path.join(work, os.path.basename(shown))
            if not os.path.isdir(folder):
                shutil.copytree(os.path.join(root, shown), folder)
        else:
            sys.exit(f"{guide}:{line}: run where? write 'in the source tree' or 'in the project'")
        print(f"== {guide}:{line} (in {folder})\n{text}", flush=True)
        done = subprocess.run(["bash", "-euo", "pipefail", "-c", text], cwd=folder, env=env)
        if done.returncode != 0:
            print(f"{guide}:{line}: the block above failed ({done.returncode})")
            return 1
        ran += 1
    if ran == 0:
        sys.exit(f"{guide}: no command block for the {build} build")
    print(f"{ran} command blocks of the {build} build ran")
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "check":
        sys.exit(check(sys.argv[2], sys.argv[3]))
    if len(sys.argv) == 7 and sys.argv[1] == "run":
        sys.exit(run(*sys.argv[2:]))
    sys.exit(__doc__)
