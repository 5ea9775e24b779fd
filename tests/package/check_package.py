#!/usr/bin/python3
"""Makes the release package and checks what a user gets from it.

    check_package.py CPACK CPACK_CONFIG BUILT_AIP

Runs CPack into a scratch folder, then checks: one zip named after the
version block of the built plug-in, holding one folder with the plug-in
(byte for byte the built one), the install text, the licence and a
SHA256SUMS file that matches all three. Exits 1 on any failure.
"""

import hashlib
import os
import subprocess
import sys
import tempfile
import zipfile

import pefile

EXPECTED = {"QuasoPalette.aip", "INSTALL.txt", "LICENSE.txt", "SHA256SUMS"}


def file_version(data):
    """The fixed file version and the FileVersion text of a version block."""
    pe = pefile.PE(data=data)
    fixed = pe.VS_FIXEDFILEINFO[0]
    parts = (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
             fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF)
    text = None
    for info in pe.FileInfo[0]:
        for table in getattr(info, "StringTable", []):
            text = table.entries.get(b"FileVersion", b"").decode()
    return ".".join(str(p) for p in parts), text


def main(argv):
    cpack, config, built = argv[1:4]
    failures = []

    def check(what, expected, found):
        if expected != found:
            failures.append("%s: expected %r, found %r" % (what, expected, found))

    with open(built, "rb") as f:
        aip = f.read()
    version, text = file_version(aip)
    check("FileVersion text against the fixed version", version.replace(".", ","), text)

    with tempfile.TemporaryDirectory() as scratch:
        run = subprocess.run([cpack, "--config", config, "-B", scratch],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            print("FAIL cpack exited with %d" % run.returncode)
            return 1
        zips = sorted(n for n in os.listdir(scratch) if n.endswith(".zip"))
        folder = "QuasoPalette-%s-win32" % version
        check("packages made", [folder + ".zip"], zips)
        if not zips:
            print("\n".join("FAIL " + f for f in failures))
            return 1
        with zipfile.ZipFile(os.path.join(scratch, zips[0])) as z:
            names = [n for n in z.namelist() if not n.endswith("/")]
            check("folders", {folder}, {n.split("/")[0] for n in names})
            files = {n.split("/", 1)[-1]: z.read(n) for n in names}
    check("files", EXPECTED, set(files))
    check("plug-in in the package is the built one", True,
          files.get("QuasoPalette.aip") == aip)

    sums = {}
    for line in files.get("SHA256SUMS", b"").decode().splitlines():
        digest, _, name = line.partition("  ")
        sums[name] = digest
    check("files with a checksum", EXPECTED - {"SHA256SUMS"}, set(sums))
    for name, digest in sums.items():
        check("SHA-256 of " + name,
              hashlib.sha256(files.get(name, b"")).hexdigest(), digest)

    install = files.get("INSTALL.txt", b"").decode("utf-8", "replace")
    for needed in ("plug-ins folder", "Window > Tool Palettes", version):
        check("install text mentions " + repr(needed), True, needed in install)
    check("licence names its holder", True,
          b"the QuasoPalette developers" in files.get("LICENSE.txt", b""))

    for line in failures:
        print("FAIL " + line)
    print("%s: %d problem(s)" % (folder + ".zip", len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
