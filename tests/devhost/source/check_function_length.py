#!/usr/bin/python3
"""Holds every function of the development host to at most 80 lines.

A function's length runs from the line of its name to the line of its
closing brace. The sources are read as text: comments, strings and
character literals are blanked, and a brace opens a function's body when
it stands where a function may be defined (in a namespace, a class or at
the top) after a parameter list. Prints each function over the limit with
its file, line and length, longest first, and exits 1 when there is one.

    check_function_length.py [SOURCE_ROOT] [--limit N] [--list N]

--list N prints the N longest functions instead, and always exits 0.
"""
import argparse
import os
import re
import sys

LIMIT = 80
NOT_FUNCTIONS = {"if", "for", "while", "switch", "catch", "return", "sizeof",
                 "decltype", "alignof", "static_assert", "defined"}
SCOPE = re.compile(r"\b(namespace|class|struct|union|enum)\b")
# A constructor's list up to a member initialised with braces: ") : a_(x), b_".
INITIALISER = re.compile(r"\)\s*(?:noexcept\s*)?:(?!:)[^;{}]*[A-Za-z_0-9>]\s*$")
NAME = re.compile(r"([A-Za-z_~][A-Za-z_0-9]*(?:\s*::\s*~?[A-Za-z_][A-Za-z_0-9]*)*"
                  r"(?:\s*operator\s*[^\s(]+)?)\s*$")


def blank(text):
    """The text with comments, strings and character literals replaced by
    spaces, line breaks kept, so that offsets and lines stay where they were."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'" and not (c == "'" and i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else " ")
            i = j
        elif c == "#" and (i == 0 or text[i - 1] == "\n" or text[:i].rstrip(" \t").endswith("\n")):
            # A preprocessor line, continued by backslashes: kept out of the
            # braces' count.
            j = i
            while True:
                k = text.find("\n", j)
                if k < 0:
                    k = n
                    break
                if text[k - 1] != "\\":
                    break
                j = k + 1
            out.append(re.sub(r"[^\n]", " ", text[i:k]))
            i = k
        else:
            out.append(c)
            i += 1
    return "".join(out)


def function_name(head):
    """The name of the function whose body follows `head` (the text since the
    last statement or brace), or None when the brace opens something else."""
    head = head.strip()
    if not head or "=" in head.split("(")[0]:
        return None
    # Drop a constructor's member initialisers, then what may follow the
    # parameter list (const, noexcept, override, a trailing return type).
    depth, close = 0, -1
    for k, c in enumerate(head):
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                close = k
                break
    if close < 0:
        return None
    depth, open_ = 0, -1
    for k in range(close, -1, -1):
        if head[k] == ")":
            depth += 1
        elif head[k] == "(":
            depth -= 1
            if depth == 0:
                open_ = k
                break
    m = NAME.search(head[:open_])
    if not m:
        return None
    name = re.sub(r"\s+", "", m.group(1))
    if name.split("::")[-1] in NOT_FUNCTIONS:
        return None
    return name


def functions(path):
    """(name, first line, length) of each function defined in the file."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = blank(f.read())
    found, stack, start = [], [], 0
    for i, c in enumerate(text):
        if c == "{":
            head = text[start:i]
            if INITIALISER.search(head) and (not stack or stack[-1][0] == "scope"):
                # A member's braced initialiser in a constructor's list: the
                # body's brace comes later, after the whole list.
                stack.append(("initialiser", None, 0))
                continue
            kind = "other"
            inside_function = any(k == "function" for k, _, _ in stack)
            if not inside_function:
                if SCOPE.search(head) and "(" not in head:
                    kind = "scope"
                elif 'extern "C"' in head or re.search(r'extern\s+" *"\s*$', head):
                    kind = "scope"
                elif not stack or stack[-1][0] == "scope":
                    name = function_name(head)
                    if name:
                        kind = "function"
                        at = start + head.find(name.split("::")[0].lstrip("~"))
                        first = text.count("\n", 0, at) + 1
                        stack.append((kind, name, first))
                        start = i + 1
                        continue
            stack.append((kind, None, 0))
            start = i + 1
        elif c == "}":
            if stack:
                kind, name, first = stack.pop()
                if kind == "initialiser":
                    continue
                if kind == "function":
                    last = text.count("\n", 0, i) + 1
                    found.append((name, first, last - first + 1))
            start = i + 1
        elif c == ";":
            start = i + 1
    return found


def sources(root):
    for folder, _, names in os.walk(os.path.join(root, "devhost")):
        for name in sorted(names):
            if name.endswith((".cpp", ".h")):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root).replace(os.sep, "/"), path


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("root", nargs="?",
                        default=os.path.join(os.path.dirname(__file__), "..", "..", ".."))
    parser.add_argument("--limit", type=int, default=LIMIT)
    parser.add_argument("--list", type=int, default=0)
    options = parser.parse_args(argv[1:])
    root = os.path.abspath(options.root)
    every = []
    for relative, path in sources(root):
        for name, first, length in functions(path):
            every.append((length, relative, first, name))
    every.sort(key=lambda f: (-f[0], f[1], f[2]))
    if options.list:
        for length, relative, first, name in every[:options.list]:
            print(f"{length:5d}  {relative}:{first}: {name}")
        return 0
    if not every:
        print(f"check_function_length: no function found under {root}/devhost")
        return 1
    long_ones = [f for f in every if f[0] > options.limit]
    for length, relative, first, name in long_ones:
        print(f"{relative}:{first}: {name} is {length} lines; split it where a "
              f"part can be named, to at most {options.limit}")
    if long_ones:
        print(f"check_function_length: {len(long_ones)} function(s) of devhost/ "
              f"over {options.limit} lines")
        return 1
    print(f"check_function_length: the {len(every)} functions of devhost/ are "
          f"each at most {options.limit} lines (the longest: {every[0][3]}, "
          f"{every[0][0]})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
