#!/usr/bin/env python3
"""Checks a Windows build of filedemo from Linux by reading its PE headers and resources.

Usage: check_exe.py --machine {x86,x86_64} [--version VERSION] [--development]
                    [--icon MAINICON.ico] filedemo.exe

It must be a GUI program for that processor, stripped and without a link time stamp, marked
for the oldest Windows it runs on (its OS and subsystem versions: NT 5.1 for x86, NT 5.2 for
x86_64), hardened (NX, ASLR with its relocations; large-address aware on x86, high-entropy
ASLR on x86_64), with the application manifest as resource 1 of type RT_MANIFEST (common
controls 6.0.0.0, asInvoker, aware of each monitor's resolution (per-monitor v2, falling back
to per-monitor and, before Windows 8.1, to the system's), aware of long paths, and every system
that the manifest's compatibility section knows, Windows Vista to Windows 10/11, listed as
supported), the icon MAINICON at every size that Windows shows it (16, 20, 24, 32, 40, 48, 64
and 256, checked as icon_file.py does; the same images as MAINICON.ico, when given), the binary
form description TFORM1 as RCDATA beginning with its signature TPF0, and a version resource that
names the product, describes the file, carries the licence's copyright line and gives one
version (VERSION, when given) in numbers and in words, marked as a pre-release exactly for a
development build.
"""
import argparse
import pathlib
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

import icon_file
from pe_file import BASE_RELOCATION_DIRECTORY, PeFile

RT_ICON, RT_RCDATA, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 10, 14, 16, 24
VS_FIXEDFILEINFO_SIGNATURE = 0xFEEF04BD
VS_FF_PRERELEASE = 0x2
LICENSE = pathlib.Path(__file__).resolve().parents[3] / "LICENSE"
EXPECTED_STRINGS = {
    "ProductName": "filedemo",
    "FileDescription": "File Save and File Open Demonstration",
    "OriginalFilename": "filedemo.exe",
}
GUI_SUBSYSTEM = 2
# The small icon at 100 to 150 %, the large one at 100 to 200 %, and the Start menu's and
# Explorer's largest.
ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)

# Hardening: data is not executable (NX), the program loads at a random address (ASLR, which
# needs its relocations); the 32-bit program may use 4 GB on a 64-bit system (the memo has no
# size limit), the 64-bit one gets addresses above 4 GB (high-entropy ASLR).
RELOCS_STRIPPED, LARGE_ADDRESS_AWARE = 0x0001, 0x0020
DLL_HIGH_ENTROPY_VA, DLL_DYNAMIC_BASE, DLL_NX_COMPAT = 0x0020, 0x0040, 0x0100


class Machine:
    def __init__(self, code, magic, windows, extra_dll_characteristics, characteristics):
        self.code = code  # the file header's machine
        self.magic = magic  # the optional header's
        self.windows = windows  # the oldest Windows the program runs on, (major, minor)
        self.dll_characteristics = DLL_NX_COMPAT | DLL_DYNAMIC_BASE | extra_dll_characteristics
        self.characteristics = characteristics


# Windows XP SP3 (NT 5.1) for the 32-bit program; Server 2003 and XP x64 (NT 5.2), the first
# 64-bit Windows on x86-64, for the 64-bit one.
MACHINES = {
    "x86": Machine(0x14C, 0x10B, (5, 1), 0, LARGE_ADDRESS_AWARE),
    "x86_64": Machine(0x8664, 0x20B, (5, 2), DLL_HIGH_ENTROPY_VA, 0),
}

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
WINDOWS_SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
WINDOWS_SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
# What each generation of the resolution setting must say: Windows Vista to 10 1511 read
# dpiAware, later ones dpiAwareness (the first value they know).
DPI_SETTINGS = {
    f"{WINDOWS_SETTINGS_2005}dpiAware": "true/pm",
    f"{WINDOWS_SETTINGS_2016}dpiAwareness": "PerMonitorV2, PerMonitor",
}
# Windows 10 1607 and later hand paths past MAX_PATH to a program that says it takes them.
PATH_SETTINGS = {
    f"{WINDOWS_SETTINGS_2016}longPathAware": "true",
}
SUPPORTED_OS = {
    "e2011457-1546-43c5-a5fe-008deee3d3f0": "Windows Vista",
    "35138b9a-5d96-4fbd-8e2d-a2440225f93a": "Windows 7",
    "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38": "Windows 8",
    "1f676c76-80e1-4239-95bb-83d0f6d0da78": "Windows 8.1",
    "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a": "Windows 10 and 11",
}


def align4(offset):
    return (offset + 3) & ~3


def version_blocks(data, offset, end):
    """(key, value, children) of each block of a version resource between offset and end."""
    while offset + 6 <= end:
        length, value_length, is_text = struct.unpack_from("<HHH", data, offset)
        if length == 0:
            return
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16-le")
        value_start = align4(key_end + 2)
        value_end = value_start + value_length * (2 if is_text else 1)
        value = data[value_start:value_end]
        if is_text:
            value = value.decode("utf-16-le").rstrip("\0")
        yield key, value, (align4(value_end), offset + length)
        offset = align4(offset + length)


def version_info(data):
    """The fixed file and product versions as tuples of four, the file flags, and
    {name: text}."""
    key, fixed, (start, end) = next(version_blocks(data, 0, len(data)), (None, b"", (0, 0)))
    if key != "VS_VERSION_INFO" or len(fixed) < 52:
        raise ValueError("no VS_VERSION_INFO block with a fixed file information")
    signature, _, file_ms, file_ls, product_ms, product_ls, mask, flags = struct.unpack_from(
        "<8I", fixed)
    if signature != VS_FIXEDFILEINFO_SIGNATURE:
        raise ValueError(f"fixed file information signature 0x{signature:x}")

    def four(most, least):
        return most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF

    strings = {}
    for info_key, _, (info_start, info_end) in version_blocks(data, start, end):
        if info_key == "StringFileInfo":
            for _, _, (table_start, table_end) in version_blocks(data, info_start, info_end):
                for name, text, _ in version_blocks(data, table_start, table_end):
                    strings[name] = text
    return four(file_ms, file_ls), four(product_ms, product_ls), flags & mask, strings


def four_numbers(version):
    numbers = [int(part) for part in version.split(".")]
    return tuple(numbers + [0] * (4 - len(numbers)))


def version_problems(data, expected_version, development):
    try:
        file_version, product_version, flags, strings = version_info(data)
    except (ValueError, struct.error) as error:
        yield f"the version resource cannot be read: {error}"
        return
    expected = dict(EXPECTED_STRINGS)
    expected["LegalCopyright"] = next(line for line in LICENSE.read_text().splitlines()
                                      if line.startswith("Copyright "))
    for name, text in expected.items():
        if strings.get(name) != text:
            yield f"version resource: {name} is {strings.get(name)!r}, expected {text!r}"
    for name, numbers in (("FileVersion", file_version), ("ProductVersion", product_version)):
        text = strings.get(name, "")
        if not re.fullmatch(r"\d+(\.\d+){0,3}", text) or four_numbers(text) != numbers:
            yield f"version resource: {name} {text!r} differs from {numbers}"
        elif expected_version is not None and text != expected_version:
            yield f"version resource: {name} is {text!r}, expected {expected_version!r}"
    if bool(flags & VS_FF_PRERELEASE) != development:
        yield (f"version resource: the file flags 0x{flags:x} "
               f"{'lack' if development else 'have'} the pre-release flag of a development build")


def manifest_problems(manifest):
    try:
        assembly = ElementTree.fromstring(manifest)
    except ElementTree.ParseError as error:
        yield f"the manifest (RT_MANIFEST 1) is missing or not XML: {error}"
        return
    controls = [identity.attrib for identity in
                assembly.findall(f".//{ASM_V1}dependentAssembly/{ASM_V1}assemblyIdentity")]
    if not any(identity.get("name") == "Microsoft.Windows.Common-Controls"
               and identity.get("version") == "6.0.0.0" for identity in controls):
        yield "the manifest does not ask for the common controls 6.0.0.0"
    levels = [level.get("level") for level in assembly.iter(f"{ASM_V3}requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        yield f"the manifest's execution level is {levels}, expected asInvoker"
    for setting, expected in {**DPI_SETTINGS, **PATH_SETTINGS}.items():
        values = [value.text.strip() for value in assembly.findall(
            f"{ASM_V3}application/{ASM_V3}windowsSettings/{setting}")]
        if values != [expected]:
            yield f"the manifest's {setting} is {values}, expected {expected!r}"
    listed = {os.get("Id", "").strip("{}").lower() for os in assembly.findall(
        f"{COMPATIBILITY}compatibility/{COMPATIBILITY}application/{COMPATIBILITY}supportedOS")}
    for guid, system in SUPPORTED_OS.items():
        if guid not in listed:
            yield f"the manifest does not list {system} as supported ({{{guid}}})"


def header_problems(pe, expected):
    for name, version in (("OS", pe.os_version), ("subsystem", pe.subsystem_version)):
        if version != expected.windows:
            yield (f"{name} version {version[0]}.{version[1]}, "
                   f"expected {expected.windows[0]}.{expected.windows[1]}")
    missing = expected.dll_characteristics & ~pe.dll_characteristics
    if missing:
        yield (f"DLL characteristics 0x{pe.dll_characteristics:04x} lack 0x{missing:04x} "
               "(NX 0x0100, ASLR 0x0040, high-entropy ASLR 0x0020)")
    if expected.characteristics & ~pe.characteristics:
        yield f"characteristics 0x{pe.characteristics:04x}: not large-address aware"
    if pe.characteristics & RELOCS_STRIPPED or pe.directory(BASE_RELOCATION_DIRECTORY)[1] == 0:
        yield "no base relocations: the system cannot move the program (ASLR)"


def icon_problems(resources, ico_path):
    group = resources.get((RT_GROUP_ICON, "MAINICON"))
    if group is None:
        yield "no icon MAINICON"
        return
    icons = {name: data for (kind, name), data in resources.items() if kind == RT_ICON}
    images = icon_file.resource_images(group, icons)
    yield from (f"MAINICON: {problem}" for problem in icon_file.image_problems(images, ICON_SIZES))
    if ico_path is not None:
        with open(ico_path, "rb") as file:
            ico = icon_file.ico_images(file.read())
        yield from (f"{ico_path}: {problem}" for problem in icon_file.image_problems(ico,
                                                                                     ICON_SIZES))
        if images != ico:
            yield f"MAINICON's images are not those of {ico_path}"


def problems(path, machine, expected_version=None, development=False, ico_path=None):
    with open(path, "rb") as file:
        pe = PeFile(file.read())
    expected = MACHINES[machine]
    if pe.machine != expected.code or pe.magic != expected.magic:
        yield f"machine 0x{pe.machine:x} / optional header 0x{pe.magic:x}, expected {machine}"
    if pe.subsystem != GUI_SUBSYSTEM:
        yield f"subsystem {pe.subsystem}, expected {GUI_SUBSYSTEM} (Windows GUI)"
    yield from header_problems(pe, expected)
    if pe.symbol_count != 0:
        yield f"{pe.symbol_count} symbols: not stripped"
    if pe.time_stamp != 0:
        yield f"link time stamp 0x{pe.time_stamp:x}: two links of the same code would differ"
    resources = pe.resources()
    yield from manifest_problems(resources.get((RT_MANIFEST, 1), b""))
    yield from icon_problems(resources, ico_path)
    if not resources.get((RT_RCDATA, "TFORM1"), b"").startswith(b"TPF0"):
        yield "no RCDATA TFORM1 beginning with TPF0"
    yield from version_problems(resources.get((RT_VERSION, 1), b""), expected_version,
                                development)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--machine", choices=sorted(MACHINES), required=True)
    parser.add_argument("--version", help="the version that the version resource must give")
    parser.add_argument("--development", action="store_true",
                        help="the program is a development build's, not a release's")
    parser.add_argument("--icon", help="the .ico whose images the icon resource must hold")
    parser.add_argument("exe")
    arguments = parser.parse_args()
    found = list(problems(arguments.exe, arguments.machine, arguments.version,
                          arguments.development, arguments.icon))
    for problem in found:
        print(f"{arguments.exe}: {problem}", file=sys.stderr)
    if not found:
        print(f"{arguments.exe}: stripped, hardened {arguments.machine} GUI program for Windows "
              "%d.%d with manifest, MAINICON, TFORM1 and version information"
              % MACHINES[arguments.machine].windows)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
