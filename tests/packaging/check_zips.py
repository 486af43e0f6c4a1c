#!/usr/bin/env python3
"""Checks the Windows zips: filedemo-VERSION-win32.zip and -win64.zip in DIST.

Usage: check_zips.py --version VERSION [--development] DIST

Each holds, in a folder of its own name, filedemo.exe for its processor (checked as
tests/program/win32/check_exe.py does, with the version, and check_imports.py),
LICENSE.txt (the licence) and README.txt, which names the oldest Windows the program runs on
and the installer to choose instead;
text with CR LF line ends; every member has the same fixed time, in the order of the names.
"""
import argparse
import pathlib
import sys
import tempfile
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "program" / "win32"))
import check_exe  # noqa: E402
import check_imports  # noqa: E402

LICENSE = pathlib.Path(__file__).resolve().parents[2] / "LICENSE"
ZIPS = {"win32": "x86", "win64": "x86_64"}
OLDEST_WINDOWS = {"x86": "Windows XP SP3", "x86_64": "Windows Server 2003"}


def zip_problems(path, folder, machine, version, development):
    with zipfile.ZipFile(path) as archive:
        members = archive.infolist()
        names = [member.filename for member in members]
        expected = [f"{folder}/{name}" for name in ("LICENSE.txt", "README.txt", "filedemo.exe")]
        if names != expected:
            yield f"members {names}, expected {expected}"
            return
        if len({member.date_time for member in members}) != 1:
            yield f"members with different times: {[m.date_time for m in members]}"
        license_text = archive.read(f"{folder}/LICENSE.txt")
        readme = archive.read(f"{folder}/README.txt")
        for name, text in (("LICENSE.txt", license_text), ("README.txt", readme)):
            if text.replace(b"\r\n", b"").count(b"\n") or text.count(b"\r") != text.count(b"\n"):
                yield f"{name} has line ends other than CR LF"
        if license_text.replace(b"\r\n", b"\n") != LICENSE.read_bytes():
            yield "LICENSE.txt is not the licence"
        if f"filedemo {version} ".encode() not in readme:
            yield f"README.txt does not name filedemo {version}"
        if OLDEST_WINDOWS[machine].encode() not in readme:
            yield f"README.txt does not say that it runs on {OLDEST_WINDOWS[machine]}"
        if f"{folder}.msi".encode() not in readme:
            yield f"README.txt does not name the installer {folder}.msi"
        with tempfile.TemporaryDirectory() as temporary:
            exe = archive.extract(f"{folder}/filedemo.exe", temporary)
            yield from check_exe.problems(exe, machine, version, development)
            yield from check_imports.problems(exe, machine)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("--development", action="store_true",
                        help="the programs are a development build's, not a release's")
    parser.add_argument("dist", type=pathlib.Path)
    arguments = parser.parse_args()
    found = []
    for suffix, machine in ZIPS.items():
        folder = f"filedemo-{arguments.version}-{suffix}"
        path = arguments.dist / f"{folder}.zip"
        if not path.is_file():
            found.append(f"{path}: missing (make package writes it)")
            continue
        found += [f"{path}: {problem}"
                  for problem in zip_problems(path, folder, machine, arguments.version,
                                                arguments.development)]
    for problem in found:
        print(problem, file=sys.stderr)
    if not found:
        print(f"{', '.join(ZIPS)} zips: filedemo.exe, LICENSE.txt and README.txt, all right")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
