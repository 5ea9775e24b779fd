#!/usr/bin/python3
"""Compares every resource of a plug-in with a reference build's, byte for
byte: the same types, names and languages, and the same bytes in each.

    same_resources.py REFERENCE.aip OTHER.aip

Exits 1 naming each resource missing, added or different (with the first
byte that differs), or when the reference holds no resources at all.
"""

import sys

import pefile


def resources(path):
    """{(type, name, language): bytes}; names and types as text or number."""
    image = pefile.PE(path)
    found = {}
    root = getattr(image, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in root.entries if root else []:
        kind_id = str(kind.name) if kind.name is not None else kind.id
        for name in kind.directory.entries:
            name_id = str(name.name) if name.name is not None else name.id
            for lang in name.directory.entries:
                data = lang.data.struct
                found[(kind_id, name_id, lang.id)] = image.get_data(
                    data.OffsetToData, data.Size)
    return found


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    reference, other = resources(argv[1]), resources(argv[2])
    if not reference:
        print(f"{argv[1]} holds no resources: nothing to compare against")
        return 1
    faults = []
    for key in sorted(set(reference) | set(other), key=repr):
        if key not in other:
            faults.append(f"resource {key} is missing")
        elif key not in reference:
            faults.append(f"resource {key} is not in the reference")
        elif reference[key] != other[key]:
            a, b = reference[key], other[key]
            at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]),
                      min(len(a), len(b)))
            faults.append(f"resource {key}: {len(b)} bytes against "
                          f"{len(a)}, first difference at byte {at}")
    for fault in faults:
        print("FAIL " + fault)
    same = len(reference) - sum(1 for k in reference if k in other and
                                reference[k] != other[k]) - \
        sum(1 for k in reference if k not in other)
    print(f"{same} of {len(reference)} resources the same as {argv[1]}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
