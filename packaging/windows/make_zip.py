#!/usr/bin/env python3
"""Writes a zip that is the same, byte for byte, whenever it is made from the same files.

Usage: make_zip.py --epoch SECONDS --folder NAME OUTPUT.zip [--text] NAME=PATH ...

Every member goes into the folder NAME, in the order of its name, with the time SECONDS
(since 1970, UTC) and fixed attributes. Members after --text are text files, stored with CR LF
line ends; those before are stored as they are.
"""
import argparse
import os
import time
import zipfile

ZIP_EARLIEST = (1980, 1, 1, 0, 0, 0)


def member(argument):
    name, separator, path = argument.partition("=")
    if not separator or not name or not path:
        raise argparse.ArgumentTypeError(f"expected NAME=PATH, got {argument!r}")
    return name, path


def crlf(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--epoch", type=int, required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("output")
    parser.add_argument("binary", nargs="*", type=member)
    parser.add_argument("--text", nargs="+", type=member, default=[])
    arguments = parser.parse_args()

    date_time = max(time.gmtime(arguments.epoch)[:6], ZIP_EARLIEST)
    members = [(name, path, False) for name, path in arguments.binary]
    members += [(name, path, True) for name, path in arguments.text]
    temporary = arguments.output + ".part"
    with zipfile.ZipFile(temporary, "w") as archive:
        for name, path, is_text in sorted(members):
            with open(path, "rb") as file:
                data = file.read()
            info = zipfile.ZipInfo(f"{arguments.folder}/{name}", date_time)
            info.create_system = 3  # Unix, so that the permissions below are read back
            executable = name.lower().endswith(".exe")
            info.external_attr = (0o100755 if executable else 0o100644) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, crlf(data) if is_text else data, compresslevel=9)
    os.replace(temporary, arguments.output)


if __name__ == "__main__":
    main()
