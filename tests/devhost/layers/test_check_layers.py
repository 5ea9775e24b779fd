#!/usr/bin/python3
"""The layer check catches each kind of breach, planted in a copy of devhost/."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
CHECK = os.path.join(HERE, "check_layers.py")


def append(path, text):
    with open(path, "a", encoding="utf-8") as f:
        f.write(text)


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.fresh_copy()

    def fresh_copy(self):
        """A copy of devhost/ of the test's own, removed when the test ends."""
        self.root = tempfile.mkdtemp(prefix="quaso-layers-")
        self.addCleanup(shutil.rmtree, self.root)
        shutil.copytree(os.path.join(ROOT, "devhost"), os.path.join(self.root, "devhost"))

    def run_check(self):
        done = subprocess.run([sys.executable, CHECK, self.root],
                              capture_output=True, text=True)
        return done.returncode, done.stdout

    def path(self, relative):
        return os.path.join(self.root, "devhost", relative)

    def test_the_tree_as_it_stands_passes(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_each_planted_breach_is_named(self):
        cases = [
            ("a lower layer including a higher one", "core/host.h",
             '#include "devhost/script/runner.h"\n',
             'devhost/core/host.h:', 'layer core may not include layer script'),
            ("a file outside every layer", "loose.cpp", "int loose;\n",
             "devhost/loose.cpp: lies in no layer", ""),
            ("the host including the plug-in's sources", "formats/text.cpp",
             '#include "plugin/shell/globals.h"\n',
             'includes "plugin/shell/globals.h"', "interface (host/) alone"),
            ("a layer linking one above it", "core/CMakeLists.txt",
             "target_link_libraries(devhost_core PUBLIC devhost_ui)\n",
             "devhost/core/CMakeLists.txt:", "links devhost_ui"),
            ("two files of one layer including each other", "formats/file_path.h",
             '#include "devhost/formats/text.h"\n',
             "include circle among devhost/formats/file_path, devhost/formats/text", ""),
            ("a room of the validator including a room above it",
             "validate/children/progress.cpp",
             '#include "devhost/validate/session/session_harness.h"\n',
             "devhost/validate/children/progress.cpp:",
             "the room children may not include the room session"),
            ("a room including a file of the validator's top folder that ties rooms together",
             "validate/tests/load.cpp", '#include "devhost/validate/scheduler.h"\n',
             "devhost/validate/tests/load.cpp:", "only options.h and status.h"),
            ("the words every room shares including a room", "validate/status.h",
             '#include "devhost/validate/coverage/coverage.h"\n',
             "devhost/validate/status.h:", "may include no room"),
            ("a folder of the validator in no room", "validate/loose/loose.cpp",
             "int loose;\n", "devhost/validate/loose/: lies in no room", ""),
            ("a room that does not say what it holds", "validate/shrink/CMakeLists.txt",
             None, "devhost/validate/shrink/CMakeLists.txt: its first line", ""),
        ]
        for name, relative, planted, *expected in cases:
            with self.subTest(name):
                self.fresh_copy()
                if relative == "formats/file_path.h":
                    append(self.path("formats/text.h"), '#include "devhost/formats/file_path.h"\n')
                if planted is None:
                    with open(self.path(relative), encoding="utf-8") as f:
                        body = f.read().split("\n", 1)[1]
                    with open(self.path(relative), "w", encoding="utf-8") as f:
                        f.write(body)
                else:
                    os.makedirs(os.path.dirname(self.path(relative)), exist_ok=True)
                    append(self.path(relative), planted)
                code, out = self.run_check()
                self.assertEqual(code, 1, out)
                for text in expected:
                    self.assertIn(text, out)


if __name__ == "__main__":
    unittest.main()
