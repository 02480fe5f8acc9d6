#!/usr/bin/env python3
"""Lists the global-namespace names that archives define and fails on any outside the allowed
set: the libraries' own helpers belong in namespace tesvo, so that they cannot clash with a
program's names at link time.
    global_symbols.py ARCHIVE...
"""
import re
import subprocess
import sys

# The names a program sees at global scope: the xn prefix and the front classes.
ALLOWED = {"CMiniLzo", "ClientNet", "FileTimeToUnixTime", "MULTI_PACKET_Data", "NETPacket",
           "NETWORKAPI", "PacketCache", "TEA", "tesvo"}
# Vtables, type information, guards, thunks, and the standard library's instantiations.
SKIP = re.compile(r"^_Z(T[VISTHhc]|GV|NSt|NKSt|St|NSa|NSs|NSi|NSo|Sa|Ss)")


def first_name(symbol):
    """The outermost identifier of a mangled name, or None for what is not ours to judge."""
    if not symbol.startswith("_Z"):
        # Variables and C functions keep their plain names; the compiler adds a few of its own.
        return None if symbol.startswith(("DW.ref.", "__", ".")) else symbol
    if SKIP.match(symbol):
        return None
    rest = symbol[2:]
    if rest.startswith("N"):
        rest = rest[1:].lstrip("rVKRO")
    m = re.match(r"(\d+)", rest)
    if not m:
        return None
    length = int(m.group(1))
    return rest[len(m.group(1)):len(m.group(1)) + length]


def main():
    found = set()
    for archive in sys.argv[1:]:
        out = subprocess.run(["nm", "--defined-only", "-g", archive], capture_output=True,
                             text=True, check=True).stdout
        for line in out.splitlines():
            parts = line.split()
            if len(parts) != 3:
                continue
            name = first_name(parts[2])
            if name and not name.startswith(("xn", "XN")) and name not in ALLOWED:
                found.add(name)
    if found:
        print("global names the libraries should not define: " + ", ".join(sorted(found)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
