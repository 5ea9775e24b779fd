#!/usr/bin/python3
"""Checks which ABI and linker a build of the plug-in came from, and that no
compiler runtime came with it.

    check_abi.py --abi msvc|mingw --nm NM --def IMPORTS.def PLUGIN OBJECT...

The objects' C++ names are mangled as the ABI mangles them (MSVC: ?Name@@,
mingw: _Z) and none of them names a mingw runtime symbol; the library was
linked by lld (linker version 14.0), has no entry point, holds only the
sections the plug-in's code and data make, and imports nothing but the
functions IMPORTS.def lists from msvcrt.dll.
"""

import argparse
import re
import subprocess
import sys

import pefile

SECTIONS = {".text", ".rdata", ".data", ".bss", ".rsrc", ".reloc", ".edata",
            ".idata"}
# What a mingw runtime or libgcc would bring: start-up, TLS, stack probes,
# atexit tables, pseudo-relocations.
MINGW_RUNTIME = re.compile(r"mingw|__chkstk_ms|_pei386|__CTOR_LIST__|"
                           r"__DTOR_LIST__|_tls_|__dyn_tls|_pseudo_reloc")


def defined_and_used(nm, path):
    out = subprocess.run([nm, path], capture_output=True, text=True,
                         check=True).stdout
    return [line.split()[-1] for line in out.splitlines() if line.split()]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--abi", choices=["msvc", "mingw"], required=True)
    parser.add_argument("--nm", required=True)
    parser.add_argument("--def", dest="imports", required=True)
    parser.add_argument("plugin")
    parser.add_argument("objects", nargs="+")
    args = parser.parse_args()
    faults, checks = [], 0

    def check(ok, text):
        nonlocal checks
        checks += 1
        if not ok:
            faults.append(text)

    names = []
    for path in args.objects:
        names += defined_and_used(args.nm, path)
    msvc = [n for n in names if n.startswith("?")]
    itanium = [n for n in names if re.match(r"_+Z", n)]
    if args.abi == "msvc":
        check(msvc and not itanium, f"C++ names mangled as MSVC does: {len(msvc)} "
              f"?-names, {len(itanium)} _Z-names ({itanium[:3]})")
    else:
        check(itanium and not msvc, f"C++ names mangled as mingw does: "
              f"{len(itanium)} _Z-names, {len(msvc)} ?-names ({msvc[:3]})")
    runtime = sorted({n for n in names if MINGW_RUNTIME.search(n)})
    check(not runtime, f"no mingw runtime symbol in the objects: {runtime}")

    image = pefile.PE(args.plugin)
    header = image.OPTIONAL_HEADER
    linker = (header.MajorLinkerVersion, header.MinorLinkerVersion)
    check(linker == (14, 0), f"linked by lld (linker version 14.0): "
          f"{linker[0]}.{linker[1]}")
    check(header.AddressOfEntryPoint == 0,
          f"no entry point: {header.AddressOfEntryPoint:#x}")
    sections = {s.Name.rstrip(b"\0").decode() for s in image.sections}
    check(sections <= SECTIONS, f"only code, data, resources, relocations "
          f"and import and export tables: {sorted(sections - SECTIONS)}")
    with open(args.imports, encoding="utf-8") as listed:
        allowed = {line.strip() for line in listed
                   if line.strip() and not line.startswith((";", "LIBRARY",
                                                             "EXPORTS"))}
    imported = []
    for entry in getattr(image, "DIRECTORY_ENTRY_IMPORT", []):
        for symbol in entry.imports:
            imported.append((entry.dll.decode().lower(),
                             (symbol.name or b"").decode()))
    check(imported and all(dll == "msvcrt.dll" and name in allowed
                           for dll, name in imported),
          f"imports only what {args.imports} lists from msvcrt.dll: "
          f"{imported}")

    for fault in faults:
        print("FAIL " + fault)
    abi = "MSVC" if args.abi == "msvc" else "mingw"
    print(f"{args.plugin}: {abi} ABI, linked by lld, imports "
          f"{', '.join(name for _, name in imported)} from msvcrt.dll; "
          f"{checks - len(faults)} passed, {len(faults)} failed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
