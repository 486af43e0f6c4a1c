#!/usr/bin/env python3
"""Checks the Windows installers: filedemo-VERSION-win32.msi and -win64.msi in DIST.

Usage: check_msis.py --version VERSION --epoch SECONDS --upgrade-code GUID
                     --publisher NAME --title TEXT DIST

Each is a package for its processor (Intel, or x64) that Windows Installer 3.1 installs
(schema 301), compressed, dated SECONDS, with a package code that is no random GUID. Its
product: filedemo VERSION by PUBLISHER, per machine, with the upgrade code and the product
code derived from it, the processor and the version (as packaging/windows/WindowsInstaller.cmake
derives it), an icon, and no Modify or Repair in the installed programs list. It installs
filedemo.exe (checked as tests/win32/check_exe.py and check_imports.py do) and the licence,
LICENSE.txt with CR LF line ends, into Program Files\\filedemo (the 64-bit Program Files for
x64), with a Start menu shortcut named TITLE. msitools' msiinfo and msiextract read them.
"""
import argparse
import calendar
import os
import pathlib
import subprocess
import sys
import tempfile
import time
import uuid

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "win32"))
import check_exe  # noqa: E402
import check_imports  # noqa: E402

LICENSE = pathlib.Path(__file__).resolve().parents[2] / "LICENSE"
# By the package's name: the processor as the tests name it, as Windows Installer names it,
# and its Program Files folder.
PACKAGES = {
    "win32": ("x86", "x86", "Intel", "ProgramFilesFolder"),
    "win64": ("x86_64", "x64", "x64", "ProgramFiles64Folder"),
}
ENVIRONMENT = dict(os.environ, TZ="UTC")  # msiinfo shows the dates in local time


def msiinfo(*arguments):
    # An exported table's binary fields (the icons) go into files in the current folder.
    with tempfile.TemporaryDirectory() as folder:
        return subprocess.run(["msiinfo", *arguments], cwd=folder, env=ENVIRONMENT,
                              capture_output=True, text=True, check=True).stdout


def summary(path):
    fields = {}
    for line in msiinfo("suminfo", str(path)).splitlines():
        name, _, value = line.partition(": ")
        fields[name] = value
    return fields


def table(path, name):
    """The rows of a table as lists of fields, after its three header lines."""
    lines = msiinfo("export", str(path), name).splitlines()[3:]
    return [line.split("\t") for line in lines]


def package_problems(path, suffix, version, epoch, upgrade_code, publisher, title):
    machine, arch, template, program_files = PACKAGES[suffix]
    info = summary(path)
    if info.get("Template") != f"{template};1033":
        yield f"template {info.get('Template')!r}, expected {template};1033"
    if not info.get("Version", "").startswith("301 "):
        yield f"schema {info.get('Version')!r}, expected 301 (Windows Installer 3.1)"
    if not info.get("Source", "").startswith("2 "):
        yield f"source type {info.get('Source')!r}, expected 2 (compressed)"
    try:
        if uuid.UUID(info.get("Revision number (UUID)", "")).version != 5:
            yield "the package code is no name-based GUID"
    except ValueError:
        yield f"the package code {info.get('Revision number (UUID)')!r} is no GUID"
    for date in ("Created", "Last saved"):
        try:
            seconds = calendar.timegm(time.strptime(info.get(date, ""), "%a %b %d %H:%M:%S %Y"))
        except ValueError:
            seconds = None
        if seconds != epoch:
            yield f"{date}: {info.get(date)!r}, expected the time {epoch}"

    properties = dict(row[:2] for row in table(path, "Property"))
    product_code = uuid.uuid5(uuid.UUID(upgrade_code), f"product {arch} {version}")
    expected = {
        "ProductName": "filedemo",
        "ProductVersion": version,
        "Manufacturer": publisher,
        "UpgradeCode": "{" + upgrade_code.upper() + "}",
        "ProductCode": "{" + str(product_code).upper() + "}",
        "ALLUSERS": "1",
        "ARPNOMODIFY": "1",
        "ARPNOREPAIR": "1",
    }
    for name, value in expected.items():
        if properties.get(name) != value:
            yield f"property {name} is {properties.get(name)!r}, expected {value!r}"
    icons = [row[0] for row in table(path, "Icon")]
    if properties.get("ARPPRODUCTICON") not in icons:
        yield f"the product's icon {properties.get('ARPPRODUCTICON')!r} is not among {icons}"

    directories = {row[0]: row for row in table(path, "Directory")}
    folder = directories.get("INSTALLFOLDER", [])
    if folder[1:3] != [program_files, "filedemo"]:
        yield f"installs into {folder[1:3]}, expected [{program_files!r}, 'filedemo']"
    shortcuts = [(row[1], row[2]) for row in table(path, "Shortcut")]
    if shortcuts != [("ProgramMenuFolder", title)]:
        yield f"shortcuts {shortcuts}, expected one named {title!r} in the Start menu"

    with tempfile.TemporaryDirectory() as temporary:
        root = pathlib.Path(temporary)
        subprocess.run(["msiextract", "-C", str(root), str(path)], env=ENVIRONMENT,
                       capture_output=True, check=True)
        # It puts the files of the 32-bit Program Files in "Program Files" and those of the
        # 64-bit one at the top.
        files = sorted(str(p.relative_to(root)) for p in root.rglob("*") if p.is_file())
        folder = "filedemo" if arch == "x64" else "Program Files/filedemo"
        if files != [f"{folder}/LICENSE.txt", f"{folder}/filedemo.exe"]:
            yield f"installs {files}, expected LICENSE.txt and filedemo.exe in {folder}"
            return
        installed = root / folder
        if (installed / "LICENSE.txt").read_bytes() != LICENSE.read_bytes().replace(b"\n",
                                                                                     b"\r\n"):
            yield "LICENSE.txt is not the licence with CR LF line ends"
        exe = installed / "filedemo.exe"
        yield from check_exe.problems(str(exe), machine, version)
        yield from check_imports.problems(str(exe), machine)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("--epoch", type=int, required=True)
    parser.add_argument("--upgrade-code", required=True)
    parser.add_argument("--publisher", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("dist", type=pathlib.Path)
    arguments = parser.parse_args()
    found = []
    for suffix in PACKAGES:
        path = (arguments.dist / f"filedemo-{arguments.version}-{suffix}.msi").resolve()
        if not path.is_file():
            found.append(f"{path}: missing (make package writes it)")
            continue
        found += [f"{path}: {problem}" for problem in package_problems(
            path, suffix, arguments.version, arguments.epoch, arguments.upgrade_code,
            arguments.publisher, arguments.title)]
    for problem in found:
        print(problem, file=sys.stderr)
    if not found:
        print(f"{', '.join(PACKAGES)} installers: filedemo.exe and LICENSE.txt, all right")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
