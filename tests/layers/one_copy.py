#!/usr/bin/env python3
"""Fails when a module of tamso-cli defines a dynamic symbol that the tool itself exports:
such a symbol would be a second copy of code or data the process already holds.
Usage: one_copy.py TOOL MODULE..."""
import subprocess
import sys

# What every linked object defines for itself.
LINKER_SYMBOLS = {"_init", "_fini", "_edata", "_end", "__bss_start"}
# Strong definitions of code and data. Inline functions and templates (weak, "W" and "V")
# and the static locals of inline functions (unique, "u") are merged by the loader.
STRONG = set("TDBRGSi")


def defined(path):
    out = subprocess.run(["nm", "-D", "--defined-only", path], check=True,
                         capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[1] in STRONG:
            names.add(parts[2])
    return names - LINKER_SYMBOLS


def main():
    tool, modules = sys.argv[1], sys.argv[2:]
    exported = defined(tool)
    if len(exported) < 100:
        print(f"{tool} exports only {len(exported)} symbols: is it linked with ENABLE_EXPORTS?")
        return 1
    status = 0
    for module in modules:
        twice = sorted(defined(module) & exported)
        if twice:
            status = 1
            print(f"{module} defines {len(twice)} symbols of {tool}, for example:")
            for name in twice[:20]:
                print("  " + name)
    if status == 0:
        print("Every module takes the tool's own symbols")
    return status


if __name__ == "__main__":
    sys.exit(main())
