#!/usr/bin/python3
"""Runs one table of cases through the file dialog that Qt shows: its own, GTK's or the portal's.

Usage (see desktop-dialogs.sh):
    desktop_dialogs.py drive PROGRAM XWINDOW_TOOL DIALOG FILES   runs the cases, in FILES
    desktop_dialogs.py quiet PROGRAM XWINDOW_TOOL FILES   GTK's dialogs with no session bus
    desktop_dialogs.py kept DIALOG WORK_DIR   checks what the dialog kept in WORK_DIR/home

The input is real (xdotool): the mouse clicks the window's buttons, the keyboard types into
the dialogs and answers the program's question. The windows are read over AT-SPI, which also
gives the places of a GTK dialog's buttons for the mouse; Qt's own dialog has its buttons
pressed over AT-SPI, as a screen reader does. A GTK dialog's name field shows completions of
what is typed in a popup, a moment later, which would take the next click for itself, and it
takes a click only once the mouse has been in the field after typing: so the mouse clicks into
the field (after the text) before it clicks a button.
"""
import json
import os
import subprocess
import sys
import time
from dataclasses import dataclass, replace
from pathlib import Path
from urllib.parse import unquote, urlsplit
from xml.etree import ElementTree

import pyatspi

from accessibility import (Failure, TIMEOUT, applications, children, descendants, find,
                           has_states, memo_lines, press, text_of, top_level, wait_for)

CAPTION = "File Save and File Open Demonstration"
SAVE = "The CAPTION of the Save Dialog"
OPEN = "The CAPTION of the Open Dialog"
# The centres of the window's buttons, as the form lays them out at 96 dpi.
SAVE_BUTTON = (61, 36)
OPEN_BUTTON = (61, 124)
TABLE = "".join(f"{n} {n * n} {n ** 3}\r\n" for n in range(1, 18)).encode("ascii")
# The program's texts as the tests expect them: {field} stands for a value.
TEXTS = json.loads((Path(__file__).resolve().parents[2] / "ExpectedTexts.json").read_text(
    encoding="utf-8"))
SENTENCES = [TEXTS["Sentence"].format(number=n, square=n * n, cube=n ** 3) for n in range(1, 18)]
EXISTING = b"not the table\r\n"
QUESTION = TEXTS["ReplaceQuestion"].format(name="existing.txt")


@dataclass(frozen=True)
class Kind:
    """A dialog that Qt may show, and what differs in it."""
    environment: dict       # that makes Qt show it
    gtk: bool               # GTK's file chooser, or Qt's own dialog
    application: str | None  # the process that shows it, if not the program
    offered: str            # what the name field starts with
    file_type: str          # how the file type reads
    open_folder: bool       # whether its Open starts in the folder of the last name
    kept: frozenset         # what it leaves in the home folder
    recent: tuple           # the recently used files it keeps there, in the folder of the files


# GTK's file chooser keeps its view in dconf and makes the folder of its bookmarks. As its
# recently used files it keeps each name confirmed in it, as typed: a pattern, or a name that
# the program then completes with .txt, too (its Recent view lists only files).
GTK_KEEPS = frozenset({".config", ".config/dconf", ".config/dconf/user", ".config/gtk-3.0",
                       ".local", ".local/share", ".local/share/recently-used.xbel"})
GTK_RECENT = ("*.log", "existing", "sub/second", "sub/second.txt", "sub/table", "sub/table.txt")
KINDS = {
    "qt": Kind({}, False, None, "*.txt", "Text (*.txt)", True, frozenset(), ()),
    "gtk": Kind({"XDG_CURRENT_DESKTOP": "GNOME"}, True, None, "", "Text *.txt", True, GTK_KEEPS,
                GTK_RECENT),
    # The portal (1.16) takes a folder for a Save only: its Open starts in the recently used
    # files.
    "portal": Kind({"QT_QPA_PLATFORMTHEME": "xdgdesktopportal"}, True, "xdg-desktop-portal-gtk",
                   "", "Text *.txt", False, GTK_KEEPS, GTK_RECENT),
}
# With no session bus GTK's dialog keeps its settings in memory: only the folders are made.
KINDS["gtk-without-bus"] = replace(
    KINDS["gtk"], kept=frozenset({".config", ".config/gtk-3.0", ".local", ".local/share"}),
    recent=())


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], check=True, capture_output=True,
                          text=True).stdout


def shown_windows(pid, title):
    """The shown X windows of the process with that title."""
    return subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                           "--name", f"^{title}$"], capture_output=True, text=True).stdout.split()


def click_in(window, x, y):
    """The mouse clicks at x, y in the X window, once it is the window that the click reaches:
    just after a dialog has gone, no window may be under the pointer for a moment, and a click
    then is lost."""
    xdotool("mousemove", "--window", window, str(x), str(y))
    wait_for(lambda: pointer_in(window), f"the window {window} under the pointer")
    xdotool("click", "1")


def pointer_in(window):
    """Whether the pointer is in the X window. Asking fails while the window under the pointer
    goes away: it is in none of them then."""
    asked = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True,
                           text=True)
    return asked.returncode == 0 and f"WINDOW={window}" in asked.stdout.split()


def click_until_shown(pid, window, button, title):
    """Clicks the button of the program's X window until the dialog with that title is shown,
    and returns its windows. Gone from the screen, the dialog before may still be ending in the
    program, which drops a click on the window that the dialog blocked until then; without the
    accessibility bus nothing tells when it has ended. So a click that has shown nothing for
    longer than a dialog takes to come on a busy machine is made again; not sooner, as a dialog
    that comes meanwhile covers the window and would take the click."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        click_in(window, *button)
        again = min(time.monotonic() + TIMEOUT / 3, deadline)
        while time.monotonic() < again:
            shown = shown_windows(pid, title)
            if shown:
                return shown
            time.sleep(0.02)
        if time.monotonic() >= deadline:
            raise Failure(f"timed out waiting for the dialog {title!r}")


def click(accessible):
    """The mouse clicks the middle of it."""
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(extents.x + extents.width // 2),
            str(extents.y + extents.height // 2), "click", "1")


def click_after_text(field):
    """The mouse clicks the text field just after its last character, where typing left the
    caret: a click within the text would move the caret there, and a GTK name field then
    completes what stands before it (in a long path, a folder's name)."""
    extents = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    text = field.queryText()
    x = extents.x + extents.width - 4  # past a text that the field scrolls
    if text.characterCount > 0:
        last = text.getCharacterExtents(text.characterCount - 1, pyatspi.DESKTOP_COORDS)
        x = min(x, last[0] + last[2] + 4)
    xdotool("mousemove", str(x), str(extents.y + extents.height // 2), "click", "1")


def file_bytes(path):
    try:
        return Path(path).read_bytes()
    except FileNotFoundError:
        return None


def listing(folder):
    return sorted(str(path.relative_to(folder)) for path in Path(folder).rglob("*"))


def contents(folder):
    return {str(path.relative_to(folder)): path.read_bytes()
            for path in Path(folder).rglob("*") if path.is_file()}


def expect(what, actual, expected):
    if actual != expected:
        raise Failure(f"{what}: {actual!r}, expected {expected!r}")


class Dialog:
    """A file dialog as shown: Qt's own, or GTK's file chooser."""

    def __init__(self, kind, accessible, title):
        self.kind = kind
        self.accessible = accessible
        self.title = title
        self.application = accessible.getApplication()

    def name_field(self):
        return find(self.accessible, pyatspi.ROLE_TEXT,
                    states=(pyatspi.STATE_EDITABLE, pyatspi.STATE_SHOWING),
                    without=(pyatspi.STATE_MULTI_LINE,))

    def name(self):
        return text_of(wait_for(self.name_field, f"the name field of {self.title!r}"))

    def file_type(self):
        combos = [combo for combo in descendants(self.accessible)
                  if combo.getRole() == pyatspi.ROLE_COMBO_BOX
                  and has_states(combo, (pyatspi.STATE_SHOWING,))]
        return combos[-1].name.strip() if combos else None  # Qt's own shows the folder first

    def completions_shown(self):
        return any(window.getRole() == pyatspi.ROLE_WINDOW
                   and has_states(window, (pyatspi.STATE_SHOWING,))
                   for window in children(self.application))

    def file_selected(self):
        files = find(self.accessible, pyatspi.ROLE_TABLE, "Files")
        return files is not None and files.querySelection().nSelectedChildren > 0

    def type_name(self, name, folder):
        """Types the name into the name field; folder is the one the dialog shows."""
        xdotool("windowfocus", "--sync",
                shown_windows(self.application.get_process_id(), self.title)[0])
        if self.kind.gtk and self.title == OPEN:
            # GTK's Open shows its name field on demand, and hides it again when it has read
            # the folder and selected a file there: the last name, or the first file.
            if self.kind.open_folder and any(Path(folder).iterdir()):
                wait_for(self.file_selected, f"a file selected in {folder}")
            xdotool("key", "ctrl+l")
        field = wait_for(self.name_field, f"the name field of {self.title!r}")
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "8", name)
        wait_for(lambda: text_of(field) == name, f"{name!r} in the name field")
        if self.kind.gtk:
            path = Path(folder, name)
            if path.name and any(entry.startswith(path.name) and entry != path.name
                                 for entry in os.listdir(path.parent)):
                wait_for(self.completions_shown, f"the completions of {name!r}")
            click_after_text(field)
            wait_for(lambda: not self.completions_shown(), "the completions to close")

    def accept(self):
        """Presses the button that chooses the name: Save, Open (the portal's says Select)."""
        self.press(lambda: find(self.accessible, pyatspi.ROLE_PUSH_BUTTON,
                                states=(pyatspi.STATE_SHOWING, pyatspi.STATE_IS_DEFAULT)))

    def cancel(self):
        self.press(lambda: find(self.accessible, pyatspi.ROLE_PUSH_BUTTON, "Cancel",
                                states=(pyatspi.STATE_SHOWING,)))

    def press(self, button):
        found = wait_for(button, f"the button of {self.title!r}")
        if self.kind.gtk:
            click(found)
        else:
            press(found)


class Session:
    """The running program, its window and the dialogs it shows."""

    def __init__(self, kind, program, window, files):
        self.kind = kind
        self.program = program
        self.window = window
        self.files = Path(files)
        frame = wait_for(lambda: top_level(applications(program.pid), pyatspi.ROLE_FRAME,
                                           CAPTION), f"a frame named {CAPTION!r}")
        self.memo = find(frame, pyatspi.ROLE_TEXT, states=(pyatspi.STATE_MULTI_LINE,))

    def click(self, button):
        click_in(self.window, *button)

    def dialog(self, title):
        """The dialog once shown."""
        role = pyatspi.ROLE_FILE_CHOOSER if self.kind.gtk else pyatspi.ROLE_DIALOG
        apps = (lambda: applications(name=self.kind.application)) if self.kind.application \
            else (lambda: applications(self.program.pid))
        accessible = wait_for(lambda: top_level(apps(), role, title), f"the dialog {title!r}")
        return Dialog(self.kind, accessible, title)

    def answer_question(self, title, key):
        """The text, the buttons and the focused button of the question that the program
        asks under the dialog's title, which the key then answers."""
        question = wait_for(lambda: top_level(applications(self.program.pid), pyatspi.ROLE_ALERT,
                                              title), f"a question titled {title!r}")
        wait_for(lambda: has_states(question, (pyatspi.STATE_ACTIVE,)), "the question's focus")
        label = find(question, pyatspi.ROLE_LABEL)
        buttons = [button for button in descendants(question)
                   if button.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        seen = (label.name if label else None, sorted(button.name for button in buttons),
                [button.name for button in buttons if has_states(button, (pyatspi.STATE_FOCUSED,))])
        xdotool("key", key)
        return seen

    def done_with(self, title):
        """Waits until no window with that title is shown, the program's own included (for a
        desktop's dialog Qt has a hidden one), then for the command to finish; returns the
        text box's lines. The program reads them out once it is back in its event loop."""
        def shown():
            return [f"{app.name}: {window.getRoleName()}" for app in applications()
                    for window in children(app) if window.name == title
                    and has_states(window, (pyatspi.STATE_SHOWING,))]
        try:
            wait_for(lambda: not shown(), f"{title!r} to close")
        except Failure as error:
            raise Failure(f"{error}; still shown: {shown()}") from None
        return memo_lines(self.memo)


# The cases, in this order in one run of the program: each dialog starts from the name that
# the case before chose in it.

def save_as_it_opens(session):
    """Save as the dialog opens makes no file named *.txt: the pattern is the file type."""
    session.click(SAVE_BUTTON)
    dialog = session.dialog(SAVE)
    expect("the name offered", dialog.name(), session.kind.offered)
    expect("the file type", dialog.file_type(), session.kind.file_type)
    dialog.accept()
    dialog.cancel()
    session.done_with(SAVE)
    expect("the folder after Save and Cancel", listing(session.files), [])


def typed_pattern_lists(session):
    """A pattern typed and chosen is never saved: the dialog lists what it matches instead."""
    session.click(SAVE_BUTTON)
    dialog = session.dialog(SAVE)
    dialog.type_name("*.log", session.files)
    dialog.accept()
    # Qt's own dialog stays open; a desktop's is shown again, with the pattern as its type.
    wait_for(lambda: session.dialog(SAVE).file_type() == "*.log", "the pattern as the file type")
    session.dialog(SAVE).cancel()
    session.done_with(SAVE)
    expect("the folder", listing(session.files), [])


def existing_asks_first(session):
    """A name that gets .txt added names an existing file: the program asks, and No keeps it."""
    (session.files / "existing.txt").write_bytes(EXISTING)
    session.click(SAVE_BUTTON)
    dialog = session.dialog(SAVE)
    dialog.type_name("existing", session.files)
    dialog.accept()
    expect("the question (text, buttons, default)", session.answer_question(SAVE, "Return"),
           (QUESTION, ["No", "Yes"], ["No"]))
    # Shown again. Qt's own dialog stays open; a GTK dialog is shown anew with the name as
    # typed, which GTK may replace with the folder's first file once it has read the folder.
    session.dialog(SAVE).cancel()
    session.done_with(SAVE)
    expect("the existing file", file_bytes(session.files / "existing.txt"), EXISTING)
    expect("the folder", listing(session.files), ["existing.txt"])


def round_trip(session):
    """Save writes the table, and Open reads it back into the text box."""
    (session.files / "sub").mkdir()
    session.click(SAVE_BUTTON)
    dialog = session.dialog(SAVE)
    dialog.type_name(f"{session.files}/sub/table", session.files)
    dialog.accept()
    session.done_with(SAVE)
    expect("the table saved", file_bytes(session.files / "sub/table.txt"), TABLE)
    session.click(OPEN_BUTTON)
    dialog = session.dialog(OPEN)
    dialog.type_name(f"{session.files}/sub/table.txt", session.files)
    dialog.accept()
    expect("the text box", session.done_with(OPEN), SENTENCES)


def folder_of_the_last_name(session):
    """Each dialog starts in the folder of the name last chosen in it: a bare name lands there."""
    sub = session.files / "sub"
    session.click(SAVE_BUTTON)
    dialog = session.dialog(SAVE)
    expect("the name offered", dialog.name(), "table.txt")
    dialog.type_name("second", sub)
    dialog.accept()
    session.done_with(SAVE)
    expect("the table saved", file_bytes(sub / "second.txt"), TABLE)
    session.click(OPEN_BUTTON)
    dialog = session.dialog(OPEN)
    dialog.type_name("second.txt" if session.kind.open_folder else f"{sub}/second.txt", sub)
    dialog.accept()
    expect("the text box", session.done_with(OPEN), SENTENCES * 2)


def cancel_changes_nothing(session):
    """Cancel in either dialog writes nothing, reads nothing, and keeps the last name."""
    before = contents(session.files)
    for title, button in ((SAVE, SAVE_BUTTON), (OPEN, OPEN_BUTTON)):
        session.click(button)
        session.dialog(title).cancel()
        expect("the text box", session.done_with(title), SENTENCES * 2)
    expect("the files", contents(session.files), before)
    session.click(SAVE_BUTTON)
    dialog = session.dialog(SAVE)
    expect("the name offered", dialog.name(), "second.txt")
    dialog.cancel()
    session.done_with(SAVE)


CASES = (save_as_it_opens, typed_pattern_lists, existing_asks_first, round_trip,
         folder_of_the_last_name, cancel_changes_nothing)


def drive(program_path, xwindow, kind_name, files):
    kind = KINDS[kind_name]
    program_path, xwindow = os.path.abspath(program_path), os.path.abspath(xwindow)
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                       QT_QPA_PLATFORM="xcb", **kind.environment)
    program = subprocess.Popen([program_path], env=environment, cwd=files)
    try:
        window = subprocess.run([xwindow, "wait", str(program.pid), str(TIMEOUT * 1000)],
                                check=True, capture_output=True, text=True).stdout.strip()
        session = Session(kind, program, window, files)
        for case in CASES:
            try:
                case(session)
            except Failure as error:
                # What the screen showed, beside the files.
                subprocess.run(["import", "-window", "root", f"{files}/../failure.png"])
                raise Failure(f"{case.__name__}: {error}") from None
            print(f"ok: {case.__doc__.splitlines()[0]}")
        subprocess.run([xwindow, "close", window], check=True)
        status = program.wait(TIMEOUT)
        if status != 0:
            raise Failure(f"the program ended with {status} when its window was closed")
    finally:
        if program.poll() is None:
            program.terminate()
            program.wait()


def quiet(program_path, xwindow, files):
    """With no session bus, Save's and Open's GTK dialogs open and close (Escape), and the
    program prints nothing on stderr: GTK's dialog cannot keep its settings there."""
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", **KINDS["gtk"].environment)
    environment.pop("DBUS_SESSION_BUS_ADDRESS", None)
    with open(Path(files, "..", "stderr"), "w+") as stderr:
        program = subprocess.Popen([os.path.abspath(program_path)], env=environment, cwd=files,
                                   stderr=stderr)
        try:
            window = subprocess.run([xwindow, "wait", str(program.pid), str(TIMEOUT * 1000)],
                                    check=True, capture_output=True, text=True).stdout.strip()
            for title, (x, y) in ((SAVE, SAVE_BUTTON), (OPEN, OPEN_BUTTON)):
                shown = click_until_shown(program.pid, window, (x, y), title)
                xdotool("windowfocus", "--sync", shown[0], "key", "Escape")
                wait_for(lambda: not shown_windows(program.pid, title), f"{title!r} to close")
            subprocess.run([xwindow, "close", window], check=True)
            expect("the exit status", program.wait(TIMEOUT), 0)
        finally:
            if program.poll() is None:
                program.terminate()
                program.wait()
        stderr.seek(0)
        expect("what the program printed on stderr", stderr.read(), "")
    print("ok: GTK's save and open dialogs with no session bus; nothing on stderr")


def kept(kind_name, work):
    """What the dialog left in the home folder, once its session has ended."""
    kind = KINDS[kind_name]
    home = Path(work, "home")
    expect("what landed in the home folder", set(listing(home)), set(kind.kept))
    recent = home / ".local/share/recently-used.xbel"
    if recent.exists():
        files = Path(work, "files")
        names = tuple(sorted(os.path.relpath(unquote(urlsplit(bookmark.get("href")).path), files)
                             for bookmark in ElementTree.parse(recent).getroot().iter("bookmark")))
        expect("the recently used files", names, kind.recent)
    print(f"ok: the home folder holds {', '.join(sorted(kind.kept)) or 'nothing'}")


def main():
    try:
        if sys.argv[1:2] == ["drive"] and len(sys.argv) == 6:
            drive(*sys.argv[2:])
        elif sys.argv[1:2] == ["quiet"] and len(sys.argv) == 5:
            quiet(*sys.argv[2:])
        elif sys.argv[1:2] == ["kept"] and len(sys.argv) == 4:
            kept(*sys.argv[2:])
        else:
            print(__doc__, file=sys.stderr)
            return 2
        return 0
    except (Failure, subprocess.SubprocessError) as error:
        print(f"error: {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
