#!/usr/bin/python3
"""Drives the program over AT-SPI, as a screen reader's user does: Save, then Open.

Usage (on an X display of its own, with a session bus and the accessibility bus running,
see atspi-round-trip.sh):
    atspi_round_trip.py PROGRAM XWINDOW_TOOL WORK_DIR

It finds the window, its two buttons and its text box on the accessibility bus, presses Save,
types a file name into the save dialog and presses its Save button, checks the file; presses
Open, does the same in the open dialog, and reads the 17 sentences back through the text
box's Text interface. Then it closes the window and checks that the program ends with 0.
"""
import json
import os
import subprocess
import sys

import pyatspi

# The helpers that the tests of the built program share.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "program",
                                "x11"))
from accessibility import (Failure, TIMEOUT, applications, children, find,  # noqa: E402
                           memo_lines, press, text_of, top_level, wait_for)

CAPTION = "File Save and File Open Demonstration"
SAVE_DIALOG = "The CAPTION of the Save Dialog"
OPEN_DIALOG = "The CAPTION of the Open Dialog"
TABLE = "".join(f"{n} {n * n} {n ** 3}\r\n" for n in range(1, 18)).encode("ascii")
# The program's texts as the tests expect them: {field} stands for a value.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ExpectedTexts.json"),
          encoding="utf-8") as texts:
    TEXTS = json.load(texts)
SENTENCES = [TEXTS["Sentence"].format(number=n, square=n * n, cube=n ** 3) for n in range(1, 18)]


def answer_file_dialog(apps, title, path, button_name):
    """Types path into the dialog's file name field and presses its button."""
    dialog = wait_for(lambda: top_level(apps, pyatspi.ROLE_DIALOG, title), f"the dialog {title!r}")
    field = wait_for(lambda: find(dialog, pyatspi.ROLE_TEXT, states=(
        pyatspi.STATE_EDITABLE, pyatspi.STATE_SHOWING), without=(pyatspi.STATE_MULTI_LINE,)),
        f"the file name field of {title!r}")
    field.queryEditableText().setTextContents(path)
    wait_for(lambda: text_of(field) == path, "the file name in the field")
    press(wait_for(lambda: find(dialog, pyatspi.ROLE_PUSH_BUTTON, button_name),
                   f"the {button_name} button of {title!r}"))
    wait_for(lambda: top_level(apps, pyatspi.ROLE_DIALOG, title) is None,
             f"the dialog {title!r} to close")


def file_bytes(path):
    try:
        with open(path, "rb") as file:
            return file.read()
    except FileNotFoundError:
        return None


def window_class(xwindow, pid):
    window = subprocess.run([xwindow, "wait", str(pid), str(TIMEOUT * 1000)], check=True,
                            capture_output=True, text=True).stdout.strip()
    wm_class = subprocess.run(["xprop", "-id", window, "WM_CLASS"], check=True,
                              capture_output=True, text=True).stdout
    return window, wm_class.partition("=")[2].strip()


def drive(program, xwindow, work):
    apps = wait_for(lambda: applications(program.pid), "the program on the accessibility bus")
    frame = wait_for(lambda: top_level(apps, pyatspi.ROLE_FRAME, CAPTION),
                     f"a frame named {CAPTION!r}")
    save = find(frame, pyatspi.ROLE_PUSH_BUTTON, "Save")
    open_ = find(frame, pyatspi.ROLE_PUSH_BUTTON, "Open")
    memo = find(frame, pyatspi.ROLE_TEXT, states=(pyatspi.STATE_EDITABLE,
                                                  pyatspi.STATE_MULTI_LINE))
    for found, what in ((save, "Save button"), (open_, "Open button"), (memo, "text box")):
        if found is None:
            raise Failure(f"the window has no {what}: {[c.getRoleName() for c in children(frame)]}")
    if memo_lines(memo):
        raise Failure("the text box is not empty at start")

    # The window class that an X11 desktop matches against the entry's StartupWMClass.
    window, wm_class = window_class(xwindow, program.pid)
    if wm_class != '"filedemo", "filedemo"':
        raise Failure(f"the window's WM_CLASS is {wm_class}")

    path = os.path.join(work, "table.txt")
    press(save)
    answer_file_dialog(apps, SAVE_DIALOG, path, "Save")
    wait_for(lambda: file_bytes(path) == TABLE, "the 185 bytes of the number table in the file")

    press(open_)
    answer_file_dialog(apps, OPEN_DIALOG, path, "Open")
    wait_for(lambda: memo_lines(memo) == SENTENCES, "the 17 sentences in the text box")

    subprocess.run([xwindow, "close", window], check=True)
    status = program.wait(TIMEOUT)
    if status != 0:
        raise Failure(f"the program ended with {status} when its window was closed")


def main():
    program_path, xwindow, work = (os.path.abspath(argument) for argument in sys.argv[1:4])
    # No desktop's variables reach here (virtual-display.sh): Qt shows its own file dialogs.
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                       QT_QPA_PLATFORM="xcb")
    program = None
    try:
        program = subprocess.Popen([program_path], env=environment, cwd=work)
        drive(program, xwindow, work)
        print("AT-SPI: frame, Save and Open push buttons, multi-line text; saved 185 bytes, "
              "opened 17 sentences; closed with exit code 0")
        return 0
    except (Failure, subprocess.SubprocessError) as error:
        print(f"error: {error}", file=sys.stderr)
        return 1
    finally:
        if program is not None and program.poll() is None:
            program.terminate()
            program.wait()


if __name__ == "__main__":
    sys.exit(main())
