#!/usr/bin/python3
"""The source checks catch what they are for, planted in a copy."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))


def run(script, *args):
    done = subprocess.run([sys.executable, os.path.join(HERE, script), *args],
                          capture_output=True, text=True)
    return done.returncode, done.stdout


def body(lines):
    return "".join(f"  x += {i};\n" for i in range(lines))


class FunctionLengthTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="quaso-source-")
        self.addCleanup(shutil.rmtree, self.root)
        shutil.copytree(os.path.join(ROOT, "devhost"), os.path.join(self.root, "devhost"))

    def append(self, relative, text):
        with open(os.path.join(self.root, "devhost", relative), "a", encoding="utf-8") as f:
            f.write(text)

    def test_the_tree_as_it_stands_passes(self):
        code, out = run("check_function_length.py", self.root)
        self.assertEqual(code, 0, out)

    def test_each_long_function_is_named(self):
        # 80 lines in all stays; 81 does not, however the function is written.
        self.append("formats/text.cpp",
                    "int Fits(int x) {\n" + body(78) + "}\n"
                    "namespace {\nint TooLong(int x,\n            int y) {\n" + body(78) +
                    "  return x;\n}\n}  // namespace\n")
        self.append("formats/text.h",
                    "struct Planted {\n  Planted() : a_(1), b_{2} {\n" + body(80) +
                    "  }\n  int a_, b_;\n};\n")
        code, out = run("check_function_length.py", self.root)
        self.assertEqual(code, 1, out)
        self.assertIn("devhost/formats/text.h:", out)
        self.assertIn("Planted is 82 lines", out)
        self.assertIn("TooLong is 82 lines", out)
        self.assertNotIn("Fits", out)


class DocNamesTest(unittest.TestCase):
    def page(self, extra):
        folder = tempfile.mkdtemp(prefix="quaso-docs-")
        self.addCleanup(shutil.rmtree, folder)
        path = os.path.join(folder, "architecture.md")
        with open(os.path.join(ROOT, "docs", "architecture.md"), encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write(text + extra)
        return path

    def test_the_page_as_it_stands_passes(self):
        code, out = run("check_doc_names.py", self.page(""), ROOT)
        self.assertEqual(code, 0, out)

    def test_each_stale_name_is_named(self):
        cases = [
            ("a function gone", "`ScriptRunner::DoAction`", "names a function or type"),
            ("a table gone", "`ActionForms`", "names a function or type"),
            ("a member of a type that lacks it", "`SessionHarness::Launch`",
             "names a function or type"),
            ("a file moved", "`devhost/validate/catalogue.cpp`", "names a file or folder"),
        ]
        for name, span, expected in cases:
            with self.subTest(name):
                code, out = run("check_doc_names.py", self.page(f"\nSee {span}.\n"), ROOT)
                self.assertEqual(code, 1, out)
                self.assertIn(f"{span} {expected}", out)


if __name__ == "__main__":
    unittest.main()
