#!/usr/bin/env python3
"""Writes a Windows installer (.msi) with wixl that is the same, byte for byte, whenever it is
made from the same files.

Usage: make_msi.py --epoch SECONDS --version VERSION --arch x86|x64 --upgrade-code GUID
                   --wxs FILE.wxs [--wixl PATH] [--msibuild PATH] [-D NAME=VALUE ...]
                   OUTPUT.msi [--text] NAME=PATH ...

The files are copied under their NAMEs (text files, after --text, with CR LF line ends) into
a folder of their own, all with the time SECONDS (since 1970, UTC): the cabinet keeps the
files' times. wixl compiles the .wxs there with the -D variables and these:
  UpgradeBelow      the first version above VERSION: the end of the range this one replaces
  Size              the files' size in kilobytes, rounded up
  ProgramFilesFolder, Win64   the Program Files folder and component flag of the processor
  OtherWin64                  the flag of the other processor's package, for its registry view
  UpgradeCode, Version        as given
Each program's file version (its version resource's) goes into the File table's Version, which
wixl leaves empty: Windows Installer then treats it as a versioned file, which a repair
restores, and which an older one does not overwrite. Then the package code (derived from the upgrade code and a digest of everything else in the
package) and the two dates (SECONDS) go into the summary information in place of wixl's
random GUID and current time.
"""
import argparse
import hashlib
import os
import pathlib
import subprocess
import struct
import sys
import tempfile
import uuid

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import msi_summary  # noqa: E402

PROCESSORS = {
    "x86": {"ProgramFilesFolder": "ProgramFilesFolder", "Win64": "no", "OtherWin64": "yes"},
    "x64": {"ProgramFilesFolder": "ProgramFiles64Folder", "Win64": "yes", "OtherWin64": "no"},
}
# The start of a program's VS_FIXEDFILEINFO: its signature and structure version.
FIXED_FILE_INFO = struct.pack("<II", 0xFEEF04BD, 0x00010000)
# What stands in the summary information while the package code is computed.
NO_PACKAGE_CODE = "{00000000-0000-0000-0000-000000000000}"


def pair(argument):
    name, separator, value = argument.partition("=")
    if not separator or not name:
        raise argparse.ArgumentTypeError(f"expected NAME=VALUE, got {argument!r}")
    return name, value


def guid(namespace, name):
    return "{" + str(uuid.uuid5(namespace, name)).upper() + "}"


def next_version(version):
    """Windows Installer compares three fields of a version: the first one above VERSION.
    (A range up to VERSION inclusive would do, but wixl drops IncludeMaximum.)"""
    fields = [int(field) for field in version.split(".")]
    if not 1 <= len(fields) <= 3:
        raise ValueError(f"a product version has one to three fields: {version}")
    fields += [0] * (3 - len(fields))
    fields[2] += 1
    return ".".join(map(str, fields))


def file_version(data):
    """The file version of a program's version resource, as Windows Installer writes it
    (1.0.0.0), or None for a file that has none."""
    start = data.find(FIXED_FILE_INFO)
    if start < 0:
        return None
    most, least = struct.unpack_from("<II", data, start + len(FIXED_FILE_INFO))
    return f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"


def crlf(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--epoch", type=int, required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--arch", choices=PROCESSORS, required=True)
    parser.add_argument("--upgrade-code", type=uuid.UUID, required=True)
    parser.add_argument("--wxs", type=pathlib.Path, required=True)
    parser.add_argument("--wixl", default="wixl")
    parser.add_argument("--msibuild", default="msibuild")
    parser.add_argument("-D", dest="defines", action="append", type=pair, default=[])
    parser.add_argument("output", type=pathlib.Path)
    parser.add_argument("binary", nargs="*", type=pair)
    parser.add_argument("--text", nargs="+", type=pair, default=[])
    arguments = parser.parse_args()

    upgrade_code = arguments.upgrade_code
    defines = dict(arguments.defines)
    defines.update(PROCESSORS[arguments.arch])
    defines.update({
        "Version": arguments.version,
        "UpgradeCode": "{" + str(upgrade_code).upper() + "}",
        "UpgradeBelow": next_version(arguments.version),
    })
    with tempfile.TemporaryDirectory() as folder:
        folder = pathlib.Path(folder)
        files = [(name, path, False) for name, path in arguments.binary]
        files += [(name, path, True) for name, path in arguments.text]
        size = 0
        versions = {}
        for name, path, is_text in files + [("package.wxs", arguments.wxs, False)]:
            data = pathlib.Path(path).read_bytes()
            data = crlf(data) if is_text else data
            if not is_text and (version := file_version(data)):
                versions[name] = version
            (folder / name).write_bytes(data)
            os.utime(folder / name, (arguments.epoch, arguments.epoch))
            size += len(data) if name != "package.wxs" else 0
        defines["Size"] = str(-(-size // 1024))
        package = folder / "package.msi"
        command = [arguments.wixl, "--arch", arguments.arch, "--output", str(package)]
        for name, value in sorted(defines.items()):
            command += ["--define", f"{name}={value}"]
        # The cabinet stores the files' times as local times.
        environment = dict(os.environ, TZ="UTC")
        result = subprocess.run(command + ["package.wxs"], cwd=folder, env=environment,
                                capture_output=True, text=True)
        if result.returncode != 0 or not package.is_file():
            sys.exit(f"wixl failed:\n{result.stdout}{result.stderr}")
        # Each file's key in the File table is its name (filedemo.wxs).
        for name, version in sorted(versions.items()):
            query = f"UPDATE `File` SET `Version` = '{version}' WHERE `File` = '{name}'"
            result = subprocess.run([arguments.msibuild, str(package), "-q", query],
                                    capture_output=True, text=True)
            if result.returncode != 0:
                sys.exit(f"msibuild failed:\n{result.stdout}{result.stderr}")

        msi_summary.set_summary(package, NO_PACKAGE_CODE, arguments.epoch)
        digest = hashlib.sha256(package.read_bytes()).hexdigest()
        msi_summary.set_summary(package, guid(upgrade_code, f"package {digest}"),
                                arguments.epoch)
        temporary = arguments.output.with_name(arguments.output.name + ".part")
        temporary.write_bytes(package.read_bytes())
        os.replace(temporary, arguments.output)


if __name__ == "__main__":
    main()
