#!/usr/bin/env python3
"""Checks the Windows installers: filedemo-VERSION-win32.msi and -win64.msi in DIST.

Usage: check_msis.py --version VERSION --epoch SECONDS --upgrade-code GUID
                     --publisher NAME --title TEXT [--development] DIST

Each is a package for its processor (Intel, or x64) that Windows Installer 3.1 installs
(schema 301), compressed, dated SECONDS, with a package code that is no random GUID. Its
product: filedemo VERSION by PUBLISHER, per machine, with the upgrade code and the product
code derived from it, the processor and the version (as packaging/windows/WindowsInstaller.cmake
derives it; a development build's also from SECONDS, and its name says what it is), an icon
with every size of the program's, and no Modify or Repair in the installed programs list. It refuses the Windows versions older
than its program's oldest (the launch conditions, evaluated for a table of systems), and
removes an installed version inside its transaction (RemoveExistingProducts between
InstallInitialize and the first file). It installs the files that packaging/windows/
filedemo.wxs lists, filedemo.exe (checked as tests/win32/check_exe.py and check_imports.py do)
and the licence, LICENSE.txt with CR LF line ends, into Program Files\\filedemo (the 64-bit
Program Files for x64), the folder INSTALLDIR, with a Start menu shortcut named TITLE;
filedemo.exe with its file version in the File table. An installed version's folder is looked
up in both views of the registry. msitools' msiinfo and msiextract read them.
"""
import argparse
import calendar
import os
import pathlib
import re
import struct
import subprocess
import sys
import tempfile
import time
import uuid
from xml.etree import ElementTree

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "win32"))
import check_exe  # noqa: E402
import check_imports  # noqa: E402
import icon_file  # noqa: E402

SOURCES = pathlib.Path(__file__).resolve().parents[2]
LICENSE = SOURCES / "LICENSE"
# The package's description, whose File elements name the files it installs.
WXS = SOURCES / "packaging" / "windows" / "filedemo.wxs"
# By the package's name: the processor as the tests name it, as Windows Installer names it,
# and its Program Files folder.
PACKAGES = {
    "win32": ("x86", "x86", "Intel", "ProgramFilesFolder"),
    "win64": ("x86_64", "x64", "x64", "ProgramFiles64Folder"),
}
ENVIRONMENT = dict(os.environ, TZ="UTC")  # msiinfo shows the dates in local time

# Systems as Windows Installer sees them (VersionNT, ServicePackLevel) and whether each package
# may install there: XP SP3 and later for the 32-bit one, NT 5.2 (Server 2003, XP x64) and later
# for the 64-bit one.
WINDOWS = {
    "Windows 2000 SP4": ((500, 4), {"win32": False, "win64": False}),
    "Windows XP SP2": ((501, 2), {"win32": False, "win64": False}),
    "Windows XP SP3": ((501, 3), {"win32": True, "win64": False}),
    "Windows Server 2003": ((502, 0), {"win32": True, "win64": True}),
    "Windows Vista": ((600, 0), {"win32": True, "win64": True}),
    "Windows 10": ((603, 0), {"win32": True, "win64": True}),
}
CONDITION_TOKEN = re.compile(r"\s*(?:(\d+)|([A-Za-z_][A-Za-z0-9_.]*)|(>=|<=|<>|[=<>()]))")


def evaluate(condition, properties):
    """A launch condition of comparisons of properties with numbers, NOT, AND, OR and
    parentheses, for the properties given (any other is unset)."""
    words = {"OR": "or", "AND": "and", "NOT": "not"}
    operators = {"=": "==", "<>": "!="}
    python = []
    position = 0
    while position < len(condition.rstrip()):
        token = CONDITION_TOKEN.match(condition, position)
        if not token:
            raise ValueError(f"cannot read the condition {condition!r} at {position}")
        number, name, operator = token.groups()
        if number:
            python.append(number)
        elif name:
            python.append(words.get(name) or repr(properties.get(name, 0)))
        else:
            python.append(operators.get(operator, operator))
        position = token.end()
    return bool(eval(" ".join(python), {"__builtins__": {}}))  # noqa: S307 (only our tokens)


def msiinfo(*arguments, folder=None):
    """msiinfo's output. An exported table's binary fields (the icons) go into files in the
    folder, if given."""
    with tempfile.TemporaryDirectory() as temporary:
        return subprocess.run(["msiinfo", *arguments], cwd=folder or temporary,
                              env=ENVIRONMENT, capture_output=True, text=True, check=True).stdout


def icon_problems(path, name):
    """The icon of the product and its shortcut: every size, as in the program."""
    with tempfile.TemporaryDirectory() as folder:
        msiinfo("export", str(path), "Icon", folder=folder)
        icon = pathlib.Path(folder) / "Icon" / f"Icon.{name}"
        if not icon.is_file():
            yield f"the icon {name} is not in the Icon table"
            return
        images = icon_file.ico_images(icon.read_bytes())
        yield from (f"the icon {name}: {problem}"
                    for problem in icon_file.image_problems(images, check_exe.ICON_SIZES))


def installed_files():
    """The names of the files that the package installs, as its description lists them."""
    wix = {"wix": "http://schemas.microsoft.com/wix/2006/wi"}
    return [file.get("Name") for file in ElementTree.parse(WXS).iterfind(".//wix:File", wix)]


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


def file_version(data):
    """The file version in a program's version resource (VS_FIXEDFILEINFO), as Windows
    Installer writes it."""
    start = data.find(struct.pack("<II", 0xFEEF04BD, 0x00010000))
    if start < 0:
        return None
    most, least = struct.unpack_from("<II", data, start + 8)
    return f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"


def launch_problems(path, suffix):
    conditions = table(path, "LaunchCondition")
    for system, ((version_nt, service_pack), installs) in WINDOWS.items():
        properties = {"VersionNT": version_nt, "ServicePackLevel": service_pack}
        refusals = [message for condition, message in conditions
                    if not evaluate(condition, properties)]
        if installs[suffix] and refusals:
            yield f"refuses {system}: {refusals}"
        elif not installs[suffix] and not any("needs a newer Windows" in m for m in refusals):
            yield f"installs on {system}, or refuses it without saying that it is too old"
    # An installed product can be removed on any system.
    for condition, message in conditions:
        if "Windows" in message and not evaluate(condition, {"Installed": 1, "VersionNT": 400}):
            yield f"the condition {condition!r} keeps an installed product from its removal"


def upgrade_problems(path):
    sequence = {row[0]: int(row[2]) for row in table(path, "InstallExecuteSequence")}
    removal = sequence.get("RemoveExistingProducts")
    if removal is None or not (sequence["InstallInitialize"] < removal < sequence["InstallFiles"]):
        yield (f"RemoveExistingProducts at {removal}: not inside the installation's transaction "
               f"(InstallInitialize {sequence.get('InstallInitialize')}) before the files "
               f"(InstallFiles {sequence.get('InstallFiles')})")


def package_problems(path, suffix, version, epoch, upgrade_code, publisher, title, development):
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
    product = f"product {arch} {version}" + (f" development {epoch}" if development else "")
    product_code = uuid.uuid5(uuid.UUID(upgrade_code), product)
    expected = {
        "ProductName": "filedemo (development build)" if development else "filedemo",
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
    else:
        yield from icon_problems(path, properties["ARPPRODUCTICON"])

    yield from launch_problems(path, suffix)
    yield from upgrade_problems(path)

    directories = {row[0]: row for row in table(path, "Directory")}
    folder = directories.get("INSTALLDIR", [])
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
        expected = sorted(f"{folder}/{name}" for name in installed_files())
        if files != expected:
            yield f"installs {files}, expected {expected}"
            return
        installed = root / folder
        if (installed / "LICENSE.txt").read_bytes() != LICENSE.read_bytes().replace(b"\n",
                                                                                     b"\r\n"):
            yield "LICENSE.txt is not the licence with CR LF line ends"
        exe = installed / "filedemo.exe"
        yield from check_exe.problems(str(exe), machine, version, development)
        yield from check_imports.problems(str(exe), machine)
        # A versioned file, with the version it carries: a repair restores it.
        versions = {row[0]: row[4] for row in table(path, "File")}
        if versions.get("filedemo.exe") != file_version(exe.read_bytes()):
            yield (f"filedemo.exe has the version {versions.get('filedemo.exe')!r} in the File "
                   f"table, but carries {file_version(exe.read_bytes())!r}")
    # The folder of an installed version is found whichever processor's package installed it:
    # one search in each view of the registry (type 2: the 32-bit one; 18: the 64-bit one).
    searches = sorted(row[4] for row in table(path, "RegLocator")
                      if row[2] == "Software\\filedemo" and row[3] == "InstallDir")
    if searches != ["18", "2"]:
        yield f"the installed version's folder is looked up by the types {searches}, not 2, 18"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("--epoch", type=int, required=True)
    parser.add_argument("--upgrade-code", required=True)
    parser.add_argument("--publisher", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--development", action="store_true",
                        help="the packages are a development build's, not a release's")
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
            arguments.publisher, arguments.title, arguments.development)]
    for problem in found:
        print(problem, file=sys.stderr)
    if not found:
        print(f"{', '.join(PACKAGES)} installers: filedemo.exe and LICENSE.txt, all right")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
