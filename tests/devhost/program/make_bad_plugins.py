#!/usr/bin/env python3
"""Writes damaged copies of a built plug-in into a folder, one for each
reason the host refuses a file: text.aip (no PE file), x64.aip (another
machine), no-pipl.aip (no property list), other-kind.aip (a list of
another kind) and no-entry.aip (a list naming an entry point the file
does not export). usage: make_bad_plugins.py PLUGIN.aip FOLDER"""
import struct
import sys


def patched(data, old, new, start=0):
    at = data.find(old, start)
    if at < 0 or data.find(old, at + 1) >= 0:
        sys.exit(f"make_bad_plugins: {old!r} is not found exactly once")
    return data[:at] + new + data[at + len(old):]


def main():
    plugin, folder = sys.argv[1], sys.argv[2]
    data = open(plugin, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    x64 = bytearray(data)
    struct.pack_into("<H", x64, pe + 4, 0x8664)
    # The resource type's name is stored as a counted UTF-16 string.
    no_pipl = patched(data, "\x04PIPL".encode("utf-16-le"),
                      "\x04PIPX".encode("utf-16-le"))
    # Codes are 32-bit little-endian words in the list.
    other = patched(data, b"AEPS", b"XEPS")
    entry = data.find(b"68xw")
    if data[entry + 12:entry + 22] != b"PluginMain":
        sys.exit("make_bad_plugins: no entry-point name after 'wx86'")
    no_entry = data[:entry + 12] + b"PluginMaix" + data[entry + 22:]
    files = {"text.aip": b"not a library\n", "x64.aip": bytes(x64),
             "no-pipl.aip": no_pipl, "other-kind.aip": other,
             "no-entry.aip": no_entry}
    for name, content in files.items():
        with open(f"{folder}/{name}", "wb") as out:
            out.write(content)


main()
