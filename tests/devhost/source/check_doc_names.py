#!/usr/bin/python3
"""Holds a page of the docs to the code: every function or type it names in
backticks, and every file or folder, exists in the sources.

A name is a span like `ReadProgress`, `SessionHarness::Session` or
`TestName()`: a word that begins with a capital, or words joined by "::".
It exists when the sources (devhost/, host/, plugin/) define or declare it
(a class, struct, enum, alias, macro, a function's head or a table), and
`A::B` when B is declared in a file that declares A. The few names of the
operating system a page gives (OUTSIDE) must be called somewhere. A path
(a span with "/" or a file name with an extension) exists under the root
or under a folder of the sources (a page names a file by its layer's or
room's path), with "*" as any characters; a placeholder in
capitals (`tests/devhost/LAYER/`) is left alone. Prints every name and path
that does not exist with its line, and exits 1 when there is one.

    check_doc_names.py PAGE [SOURCE_ROOT]
"""
import glob
import os
import re
import sys

SOURCES = ["devhost", "host", "plugin"]
OUTSIDE = {"dlopen", "LoadLibrary"}
SPAN = re.compile(r"`([^`\n]+)`")
NAME = re.compile(r"^(~?[A-Za-z_][A-Za-z0-9_]*)(::~?[A-Za-z_][A-Za-z0-9_]*)*(\(\))?$")


def read_sources(root):
    texts = {}
    for top in SOURCES:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    path = os.path.join(folder, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        texts[path] = f.read()
    return texts


def declared(name, text):
    word = re.escape(name)
    patterns = [
        rf"\b(class|struct|union|enum(\s+class)?|namespace)\s+{word}\b",
        rf"\busing\s+{word}\s*=",
        rf"#\s*define\s+{word}\b",
        # A function's head: a type before the name, at the start of a line.
        rf"(?m)^[ \t]*(?:[\w:<>,*&]+[ \t]+[*&]*)+{word}\s*\(",
        # A table or a constant.
        rf"(?m)^[ \t]*(?:static\s+)?(?:const(?:expr)?\s+)?[\w:<>]+\s+{word}\s*(\[|=|\{{)",
    ]
    return any(re.search(p, text) for p in patterns)


def name_exists(span, texts):
    name = span[:-2] if span.endswith("()") else span
    parts = name.split("::")
    if len(parts) == 1:
        if name in OUTSIDE:
            return any(re.search(rf"\b{re.escape(name)}\w*\s*\(", t) for t in texts.values())
        return any(declared(name, t) for t in texts.values() if name in t)
    owner, member = parts[-2], parts[-1]
    for text in texts.values():
        if owner not in text or member not in text:
            continue
        if re.search(rf"\b{re.escape(owner)}::{re.escape(member)}\b", text):
            return True
        if declared(owner, text) and re.search(rf"\b{re.escape(member)}\s*[(;{{=]", text):
            return True
    return False


def folders(root):
    yield root
    for top in SOURCES:
        for folder, _, _ in os.walk(os.path.join(root, top)):
            yield folder


def path_exists(span, root):
    if re.search(r"/[A-Z]+(/|$)", span) or not re.match(r"^[\w./*-]+$", span):
        return True  # a placeholder, or not a path
    for base in folders(root):
        if glob.glob(os.path.join(root, base, span.rstrip("/"))):
            return True
    return False


def is_path(span):
    return "/" in span or re.match(r"^[\w-]+\.(\*|h|cpp|md|py|txt|dot|svg)$", span)


def is_name(span):
    if not NAME.match(span):
        return False
    return "::" in span or span.endswith("()") or span[0].isupper() or span in OUTSIDE


def check(page, root):
    texts = read_sources(root)
    missing = []
    with open(page, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            for span in SPAN.findall(line):
                span = span.strip()
                if is_path(span):
                    if not path_exists(span, root):
                        missing.append(f"{page}:{number}: `{span}` names a file or "
                                       "folder that does not exist")
                elif is_name(span) and not name_exists(span, texts):
                    missing.append(f"{page}:{number}: `{span}` names a function or "
                                   "type the sources do not define; give the name "
                                   "it has now")
    return missing


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    page = argv[1]
    root = argv[2] if len(argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "..", "..")
    missing = check(page, os.path.abspath(root))
    for m in missing:
        print(m)
    if missing:
        print(f"check_doc_names: {len(missing)} name(s) in {page} that the sources lack")
        return 1
    print(f"check_doc_names: every function, type, file and folder {page} names exists")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
