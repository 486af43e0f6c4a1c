#!/usr/bin/env python3
"""Checks what the Debian package declares and installs, unpacked in ROOT (dpkg-deb -x).

Usage: check_deb.py --version VERSION --application-id ID --title TITLE --make-icon MAKE_ICON
                   DEB ROOT

The control fields (computed dependencies; qt6-wayland and qt6-translations-l10n recommended), the installed files, the
desktop entry and the AppStream metainfo (and their validators), the icons (each size the
drawing that MAKE_ICON, src/res/make-icon.sh, makes at that size, and none a smaller one
enlarged), the man page, the changelog and the copyright file (the
licence's own text), all giving the one version.
"""
import argparse
import configparser
import gzip
import pathlib
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

ICON_SIZES = (16, 32, 48, 64, 128, 256)
LICENSE = pathlib.Path(__file__).resolve().parents[2] / "LICENSE"


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def rgba(path, size):
    """The picture's pixels at size x size, each source pixel sampled, as RGBA bytes."""
    return subprocess.run(["convert", str(path), "-sample", f"{size}x{size}", "rgba:-"],
                          check=True, capture_output=True).stdout


def image_size(path):
    return run("identify", "-format", "%wx%h", str(path))[1].strip()


def control_problems(deb, version):
    _, control = run("dpkg-deb", "--field", deb)
    fields = dict(re.findall(r"^(\S+): (.*)$", control, re.MULTILINE))
    if fields.get("Version") != f"{version}-1":
        yield f"control: Version {fields.get('Version')}, expected {version}-1"
    recommends = [name.strip() for name in fields.get("Recommends", "").split(",")]
    for package in ("qt6-wayland", "qt6-translations-l10n"):
        if package not in recommends:
            yield f"control: Recommends {fields.get('Recommends')!r} lacks {package}"
    depends = fields.get("Depends", "")
    for library in ("libc6 (>=", "libqt6widgets6 (>=", "libstdc++6 (>="):
        if library not in depends:
            yield f"control: Depends {depends!r} lacks {library}..., computed from the program"


def desktop_problems(root, app_id, title):
    entry = root / f"usr/share/applications/{app_id}.desktop"
    status, output = run("desktop-file-validate", str(entry))
    if status != 0 or output.strip():
        yield f"desktop-file-validate: {output.strip() or status}"
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(entry, encoding="utf-8")
    values = parser["Desktop Entry"] if parser.has_section("Desktop Entry") else {}
    # On X11 Qt's window class is the program's name; the entry names it for the desktop. The
    # menu shows the name that the window's title bar shows.
    expected = {"Name": title, "Exec": "filedemo", "Icon": app_id, "Type": "Application",
                "StartupWMClass": "filedemo"}
    for key, value in expected.items():
        if values.get(key) != value:
            yield f"desktop entry: {key}={values.get(key)}, expected {value}"
    if "Utility" not in values.get("Categories", "").split(";"):
        yield f"desktop entry: Categories={values.get('Categories')} lacks Utility"


def metainfo_problems(root, app_id, version):
    metainfo = root / f"usr/share/metainfo/{app_id}.metainfo.xml"
    status, output = run("appstreamcli", "validate", "--no-net", str(metainfo))
    if status != 0 or re.search(r"^[EWI]: ", output, re.MULTILINE):  # pedantic notes only
        yield f"appstreamcli validate: {output.strip()}"
    component = ElementTree.parse(metainfo).getroot()
    expected = {"id": app_id, "project_license": "MIT",
                "launchable[@type='desktop-id']": f"{app_id}.desktop",
                "provides/binary": "filedemo"}
    for path, value in expected.items():
        if component.findtext(path) != value:
            yield f"metainfo: {path} is {component.findtext(path)!r}, expected {value!r}"
    releases = [release.get("version") for release in component.iterfind("releases/release")]
    if releases[:1] != [version]:
        yield f"metainfo: releases {releases}, expected {version} first"


def icon_problems(root, app_id, make_icon):
    pixels = {}
    with tempfile.TemporaryDirectory() as drawings:
        for size in ICON_SIZES:
            icon = root / f"usr/share/icons/hicolor/{size}x{size}/apps/{app_id}.png"
            if not icon.is_file():
                yield f"no {size}x{size} icon"
                continue
            if image_size(icon) != f"{size}x{size}":
                yield f"the {size}x{size} icon is {image_size(icon)}"
            drawing = pathlib.Path(drawings) / f"{size}.png"
            subprocess.run([str(make_icon), str(size), str(drawing)], check=True)
            pixels[size] = rgba(icon, size)
            if pixels[size] != rgba(drawing, size):
                yield f"the {size}x{size} icon is not the drawing of that size"
    # A drawing of its own: no smaller size with its pixels repeated.
    for size, picture in pixels.items():
        for smaller in (s for s in pixels if s < size and size % s == 0):
            enlarged = root / f"usr/share/icons/hicolor/{smaller}x{smaller}/apps/{app_id}.png"
            if rgba(enlarged, size) == picture:
                yield f"the {size}x{size} icon is the {smaller}x{smaller} one enlarged"


def document_problems(root, version):
    man_page = gzip.decompress((root / "usr/share/man/man1/filedemo.1.gz").read_bytes()).decode()
    if not re.match(rf'\.TH FILEDEMO 1 \S+ "filedemo {re.escape(version)}"', man_page):
        yield f"man page: {man_page.splitlines()[0]!r} does not give version {version}"
    status, output = run("man", "--warnings", "-l", str(root / "usr/share/man/man1/filedemo.1.gz"))
    if status != 0 or output.count("\n") < 10 or "warning" in output:
        yield f"man page does not format cleanly: {output[-500:]}"

    doc = root / "usr/share/doc/filedemo"
    changelog = gzip.decompress((doc / "changelog.Debian.gz").read_bytes()).decode()
    if not changelog.startswith(f"filedemo ({version}-1) "):
        yield f"changelog: {changelog.splitlines()[0]!r} is not about {version}-1"

    copyright_file = (doc / "copyright").read_text()
    if not copyright_file.startswith("Format: https://www.debian.org/doc/packaging-manuals/"
                                      "copyright-format/1.0/"):
        yield "copyright: not in the machine-readable format"
    license_lines = LICENSE.read_text().splitlines()
    holders = next(line for line in license_lines if line.startswith("Copyright "))
    if f"Copyright: {holders.removeprefix('Copyright (c) ')}\n" not in copyright_file:
        yield f"copyright: no Copyright field for {holders!r}"
    paragraphs = copyright_file.split("\n\n")
    license_paragraph = next((p for p in paragraphs if p.startswith("License: Expat\n ")), "")
    text = [line[1:] if line != " ." else "" for line in license_paragraph.splitlines()[1:]]
    permission = license_lines.index(holders) + 2
    if text != license_lines[permission:]:
        yield "copyright: the Expat licence text differs from LICENSE"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("--application-id", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--make-icon", type=pathlib.Path, required=True)
    parser.add_argument("deb")
    parser.add_argument("root", type=pathlib.Path)
    arguments = parser.parse_args()

    root = arguments.root
    found = list(control_problems(arguments.deb, arguments.version))
    if not (root / "usr/bin/filedemo").is_file():
        found.append("no /usr/bin/filedemo")
    found += desktop_problems(root, arguments.application_id, arguments.title)
    found += metainfo_problems(root, arguments.application_id, arguments.version)
    found += icon_problems(root, arguments.application_id, arguments.make_icon)
    found += document_problems(root, arguments.version)
    for problem in found:
        print(f"{arguments.deb}: {problem}", file=sys.stderr)
    if not found:
        print(f"{arguments.deb}: control fields, program, desktop entry, metainfo, "
              f"{len(ICON_SIZES)} icons, man page, changelog and copyright are right")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
