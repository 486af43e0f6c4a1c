#!/usr/bin/env python3
"""Checks that a Windows build of filedemo loads on the oldest Windows it claims.

Usage: check_imports.py --machine {x86,x86_64} filedemo.exe

Windows refuses to start a program that imports a function its DLLs do not export. Every
import of the program must be a name in the export list of its DLL for that Windows version
(windows-exports/<version>/<dll>.txt beside this script): Windows XP (NT 5.1) for x86,
Server 2003 and XP x64 (NT 5.2) for x86_64. An import from a DLL without a list, or by
ordinal, fails too. Functions of later versions are looked up at run time (GetProcAddress),
which no import table shows.
"""
import argparse
import pathlib
import sys

from pe_file import PeFile

EXPORT_LISTS = pathlib.Path(__file__).resolve().parent / "windows-exports"
SYSTEMS = {"x86": "nt5.1-x86", "x86_64": "nt5.2-x64"}


def exports(system, dll):
    """The names that the DLL exports on that system, or None when there is no list."""
    listed = EXPORT_LISTS / system / f"{dll.lower()}.txt"
    if not listed.is_file():
        return None
    return {line.strip() for line in listed.read_text().splitlines()
            if line.strip() and not line.startswith("#")}


def problems(path, machine):
    system = SYSTEMS[machine]
    known = {}
    for dll, function in PeFile(pathlib.Path(path).read_bytes()).imports():
        if dll.lower() not in known:
            known[dll.lower()] = exports(system, dll)
        names = known[dll.lower()]
        if names is None:
            yield f"imports {function} from {dll}, a DLL with no export list for {system}"
        elif isinstance(function, int):
            yield f"imports ordinal {function} from {dll}: by name only"
        elif function not in names:
            yield f"imports {dll}!{function}, which {system} does not export"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--machine", choices=sorted(SYSTEMS), required=True)
    parser.add_argument("exe")
    arguments = parser.parse_args()
    found = list(problems(arguments.exe, arguments.machine))
    for problem in found:
        print(f"{arguments.exe}: {problem}", file=sys.stderr)
    if not found:
        print(f"{arguments.exe}: every import is exported by {SYSTEMS[arguments.machine]}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
