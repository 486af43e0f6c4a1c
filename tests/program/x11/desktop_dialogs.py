#!/usr/bin/python3
"""Runs one table of cases through the file dialog that Qt shows: its own, GTK's or the portal's.

Usage (see desktop-dialogs.sh):
    desktop_dialogs.py drive PROGRAM XWINDOW_TOOL DIALOG SESSION FILES   runs the cases, in FILES
    desktop_dialogs.py quiet PROGRAM XWINDOW_TOOL FILES   GTK's dialogs with no session bus
    desktop_dialogs.py kept DIALOG SESSION WORK_DIR   checks what the dialog kept in WORK_DIR/home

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
import re
import shutil
import signal
import subprocess
import sys
import time
from contextlib import contextmanager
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


def question(name):
    """The program's question before it replaces the file (Qt's own words)."""
    return TEXTS["ReplaceQuestion"].format(name=name)


def portal_question(name):
    """The first line of the portal's question before it replaces the file it returns."""
    return f"A file named \u201c{name}\u201d already exists.  Do you want to replace it?"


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
GTK_RECENT = ("*.log", "existing", "existing.txt", "logs/*.log", "notes", "sub/second",
              "sub/second.txt", "sub/table", "sub/table.txt")
KINDS = {
    "qt": Kind({}, False, None, "*.txt", "Text (*.txt)", True, frozenset(), ()),
    "gtk": Kind({"XDG_CURRENT_DESKTOP": "GNOME"}, True, None, "", "Text *.txt", True, GTK_KEEPS,
                GTK_RECENT),
    # The portal (1.16) takes a folder for a Save only: its Open starts in the recently used
    # files.
    "portal": Kind({"QT_QPA_PLATFORMTHEME": "xdgdesktopportal"}, True, "xdg-desktop-portal-gtk",
                   "", "Text *.txt", False, GTK_KEEPS,
                   tuple(name for name in GTK_RECENT if name != "logs/*.log")),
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


class X11Screen:
    """The X display's screen: AT-SPI gives places on it; a window manager, if one runs,
    stacks the windows."""

    def place(self, accessible):
        """Its rectangle on the screen: x, y, width, height."""
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return extents.x, extents.y, extents.width, extents.height

    def focus(self, pid, title):
        xdotool("windowfocus", "--sync", shown_windows(pid, title)[0])

    def click_at(self, x, y):
        xdotool("mousemove", str(x), str(y), "click", "1")

    def application(self, title):
        return None  # the window manager groups an application's windows by other means

    def move(self, title, x, y):
        xdotool("search", "--all", "--onlyvisible", "--name", f"^{title}$",
                "windowmove", "%@", str(x), str(y))

    def above(self, upper, lower):
        """Whether the window titled upper is stacked above the one titled lower."""
        stacking = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], check=True,
                                  capture_output=True, text=True).stdout
        order = [int(window, 16) for window in stacking.split("#")[-1].split(",")]
        def position(title):
            windows = [int(window) for window in xdotool(
                "search", "--all", "--onlyvisible", "--name", f"^{title}$").split()]
            return max(order.index(window) for window in windows if window in order)
        return position(upper) > position(lower)


class WestonScreen:
    """Weston's output, in its window on the X display. A Wayland client knows nothing of
    where its windows are: AT-SPI gives places within the window, and weston's own scene
    graph (weston-debug) gives the windows' places and their stacking."""

    def __init__(self):
        # Weston takes the pointer's place from its entering weston's window (the output, at
        # the display's top left corner): one that was there from the start it would move by
        # the motions alone, from a place of its own. So it leaves that window first.
        xdotool("mousemove", "2550", "1430")

    @staticmethod
    def scene_graph():
        return subprocess.run(["weston-debug", "-o", "/dev/stdout", "scene-graph"], check=True,
                              capture_output=True, text=True, timeout=TIMEOUT).stdout

    def windows(self):
        """The top-level windows, topmost first: title, application id and corners."""
        return re.findall(r"top-level window '(.*)' of (.*), 0x.*\n\s*position: "
                          r"\((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", self.scene_graph())

    def views(self):
        """The top-level windows, topmost first: title and rectangle (with the decoration
        that Qt draws)."""
        return [(title, (int(x1), int(y1), int(x2) - int(x1), int(y2) - int(y1)))
                for title, _, x1, y1, x2, y2 in self.windows()]

    def application(self, title):
        """The application id that the window carries."""
        return next(application for shown, application, *_ in self.windows() if shown == title)

    def settled_views(self):
        """The windows once weston has placed them: it maps a window first, and then moves it
        where it goes."""
        def settled():
            before = self.views()
            time.sleep(0.05)
            return before if before == self.views() else None
        return wait_for(settled, "weston to place the windows")

    def place(self, accessible):
        window = accessible
        while window.parent is not None and window.parent.getRole() != pyatspi.ROLE_APPLICATION:
            window = window.parent
        inside = accessible.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        own = window.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        view = dict(self.settled_views())[window.name]
        # The decoration: a frame as wide on each side as below, and the title bar above.
        side = (view[2] - own.width) // 2
        top = view[3] - own.height - side
        return (view[0] + side + inside.x - own.x, view[1] + top + inside.y - own.y,
                inside.width, inside.height)

    def focus(self, pid, title):
        pass  # weston gives a new window the keyboard

    def move(self, title, x, y):
        raise Failure(f"the dialog {title!r} covers the window")

    def pointer(self):
        """Where weston shows the pointer: its cursor's place (less the cursor's hot spot)."""
        found = re.search(r"role wl_pointer-cursor.*\n\s*position: \((-?\d+), (-?\d+)\)",
                          self.scene_graph())
        return (int(found.group(1)), int(found.group(2))) if found else None

    def click_at(self, x, y):
        # The press goes where weston shows the pointer, once it has the motion; the window
        # under it gets the pointer a while after that.
        xdotool("mousemove", str(x), str(y))
        wait_for(lambda: (shown := self.pointer()) is not None and abs(shown[0] - x) < 32
                 and abs(shown[1] - y) < 32, f"weston's pointer at {x}, {y}")
        time.sleep(0.2)
        xdotool("click", "1")

    def above(self, upper, lower):
        titles = [title for title, _ in self.views()]
        return titles.index(upper) < titles.index(lower)


SCREEN = X11Screen()


def click(accessible):
    """The mouse clicks the middle of it."""
    x, y, width, height = SCREEN.place(accessible)
    SCREEN.click_at(x + width // 2, y + height // 2)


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


def read_through(accessibles):
    """Reads every object under them, as a screen reader walking the windows does."""
    for accessible in accessibles:
        accessible.name, accessible.description, accessible.getRole(), accessible.getState()
        accessible.getAttributes(), accessible.getRelationSet(), accessible.getIndexInParent()
        for interface in (accessible.queryComponent, accessible.queryText,
                          accessible.queryAction, accessible.queryValue):
            try:
                interface()
            except NotImplementedError:
                pass
        read_through(children(accessible))


def cell_text(cell):
    """A table cell's text: GTK's name cell holds an icon cell and a text cell."""
    return cell.name or next((part.name for part in children(cell) if part.name), "")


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

    def files(self):
        """The table of the folder's files: GTK's, or Qt's own detail view."""
        return find(self.accessible, pyatspi.ROLE_TABLE if self.kind.gtk else pyatspi.ROLE_TREE,
                    "Files", states=(pyatspi.STATE_SHOWING,))

    def rows(self):
        """The names in the file table's rows, by row."""
        files = self.files()
        if files is None:
            return []
        table = files.queryTable()
        return [cell_text(table.getAccessibleAt(row, 0)) for row in range(table.nRows)]

    def listed(self):
        return sorted(self.rows())

    def choose_in_list(self, name):
        """The mouse clicks the file in the list."""
        row = wait_for(lambda: name in self.rows() and self.rows().index(name) + 1,
                       f"{name!r} in the list") - 1
        click(self.files().queryTable().getAccessibleAt(row, 0))
        wait_for(lambda: self.name() == name, f"{name!r} in the name field")

    def type_name(self, name, folder):
        """Types the name into the name field; folder is the one the dialog shows."""
        SCREEN.focus(self.application.get_process_id(), self.title)
        if self.kind.gtk and self.title == OPEN and self.kind.application:
            # The portal's Open starts a search with the first key typed: its name field
            # comes on demand, and goes again when it has read the folder and selected a file
            # there (the last name, or the first file).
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
            elif path.name in os.listdir(path.parent):
                # A name that a file has exactly may or may not be offered, after GTK's
                # completion delay (300 ms).
                settled = time.monotonic() + 1
                wait_for(lambda: self.completions_shown() or time.monotonic() > settled,
                         f"the completions of {name!r}")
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
        self.frame = frame
        if window is None:
            # Under Wayland the window takes clicks once it has been activated.
            wait_for(lambda: has_states(frame, (pyatspi.STATE_ACTIVE,)), "the window active")
        self.memo = find(frame, pyatspi.ROLE_TEXT, states=(pyatspi.STATE_MULTI_LINE,))
        self.read = set()  # the windows that a screen reader has read through
        # Names that the portal's dialog does not return, but that the program completes
        # with .txt, and asks about itself.
        self.program_asks_in_the_portal = set()

    def click(self, button):
        """The mouse clicks at that place in the window's client area."""
        if self.window is not None:
            click_in(self.window, *button)
            return
        x, y, _, _ = SCREEN.place(self.frame)
        SCREEN.click_at(x + button[0], y + button[1])

    def dialog(self, title):
        """The dialog once shown."""
        role = pyatspi.ROLE_FILE_CHOOSER if self.kind.gtk else pyatspi.ROLE_DIALOG
        apps = (lambda: applications(name=self.kind.application)) if self.kind.application \
            else (lambda: applications(self.program.pid))
        accessible = wait_for(lambda: top_level(apps(), role, title), f"the dialog {title!r}")
        if title not in self.read:
            self.read.add(title)
            read_through(applications(self.program.pid))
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

    def replace_question(self, title, name, keep):
        """Answers the one question asked before the file is replaced: the program's, with No
        (Return, the default) to keep the file or Yes; where the portal asks itself about the
        name it returns, its own, with Cancel or Replace (its default)."""
        if self.kind.application is None or name in self.program_asks_in_the_portal:
            expect("the question (text, buttons, default)",
                   self.answer_question(title, "Return" if keep else "y"),
                   (question(name), ["No", "Yes"], ["No"]))
            return
        alert = wait_for(lambda: next((window for app in applications(name=self.kind.application)
                                       for window in children(app)
                                       if window.getRole() == pyatspi.ROLE_ALERT
                                       and has_states(window, (pyatspi.STATE_SHOWING,))), None),
                         "the portal's question")
        labels = [label.name for label in descendants(alert)
                  if label.getRole() == pyatspi.ROLE_LABEL]
        buttons = [button for button in descendants(alert)
                   if button.getRole() == pyatspi.ROLE_PUSH_BUTTON
                   and has_states(button, (pyatspi.STATE_SHOWING,))]
        expect("the portal's question (text, buttons, default)",
               (labels[0] if labels else None, sorted(button.name for button in buttons),
                [button.name for button in buttons
                 if has_states(button, (pyatspi.STATE_IS_DEFAULT,))]),
               (portal_question(name), ["Cancel", "Replace"], ["Replace"]))
        # Another process's window, which may not have the keyboard without a window manager.
        click(next(button for button in buttons
                   if button.name == ("Cancel" if keep else "Replace")))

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
           (question("existing.txt"), ["No", "Yes"], ["No"]))
    # Shown again. Qt's own dialog stays open; a GTK dialog is shown anew with the name as
    # typed, which GTK may replace with the folder's first file once it has read the folder.
    session.dialog(SAVE).cancel()
    session.done_with(SAVE)
    expect("the existing file", file_bytes(session.files / "existing.txt"), EXISTING)
    expect("the folder", listing(session.files), ["existing.txt"])


def existing_file_asks_once(session):
    """A file chosen in the list, or typed with .txt: one question, No (Return) keeps the file,
    then Yes replaces it."""
    for choose in (lambda dialog: dialog.choose_in_list("existing.txt"),
                   lambda dialog: dialog.type_name("existing.txt", session.files)):
        (session.files / "existing.txt").write_bytes(EXISTING)
        session.click(SAVE_BUTTON)
        choose(session.dialog(SAVE))
        session.dialog(SAVE).accept()
        session.replace_question(SAVE, "existing.txt", keep=True)
        expect("the existing file", file_bytes(session.files / "existing.txt"), EXISTING)
        dialog = session.dialog(SAVE)
        expect("the name offered again", dialog.name(), "existing.txt")
        dialog.accept()
        session.replace_question(SAVE, "existing.txt", keep=False)
        session.done_with(SAVE)
        expect("the file replaced", file_bytes(session.files / "existing.txt"), TABLE)
    (session.files / "existing.txt").unlink()


def notes_is_not_the_file_written(session):
    """A name without an extension names the file with .txt added: beside a file "notes" and
    no "notes.txt", nothing is asked about "notes" (but by the portal, which asks about the
    name it returns), and "notes.txt" is written; with "notes.txt" there too, the one question
    is about "notes.txt", and No keeps it."""
    notes = session.files / "notes"
    notes.write_bytes(EXISTING)
    session.program_asks_in_the_portal.add("notes.txt")
    for present in (False, True):
        session.click(SAVE_BUTTON)
        dialog = session.dialog(SAVE)
        dialog.type_name("notes", session.files)
        dialog.accept()
        if session.kind.application is not None:
            session.replace_question(SAVE, "notes", keep=False)
        if present:
            session.replace_question(SAVE, "notes.txt", keep=True)
            session.dialog(SAVE).cancel()
        session.done_with(SAVE)
        expect("notes", file_bytes(notes), EXISTING)
        expect("notes.txt", file_bytes(session.files / "notes.txt"), TABLE)
    notes.unlink()
    (session.files / "notes.txt").unlink()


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


def pattern_typed_in_open(session):
    """A pattern typed in the Open dialog lists what it matches, as in the Save dialog."""
    logs = session.files / "logs"
    logs.mkdir()
    (logs / "run.log").write_bytes(b"log\n")
    (logs / "run.txt").write_bytes(b"text\n")
    before = memo_lines(session.memo)
    session.click(OPEN_BUTTON)
    dialog = session.dialog(OPEN)
    dialog.type_name(f"{logs}/*.log", session.files)
    dialog.accept()
    wait_for(lambda: session.dialog(OPEN).file_type() == "*.log", "the pattern as the file type")
    wait_for(lambda: session.dialog(OPEN).listed() == ["run.log"], "run.log alone listed")
    session.dialog(OPEN).cancel()
    expect("the text box", session.done_with(OPEN), before)
    shutil.rmtree(logs)


def window_click_keeps_dialog(session):
    """A click on the window while the dialog is up leaves the dialog on top and active."""
    session.click(SAVE_BUTTON)
    dialog = session.dialog(SAVE)
    expect("the dialog's application id", SCREEN.application(SAVE), SCREEN.application(CAPTION))
    window = SCREEN.place(session.frame)

    def uncovered():
        """A corner of the window's text box that the dialog leaves uncovered, if any."""
        shown = SCREEN.place(dialog.accessible)
        corners = [(window[0] + 10, window[1] + window[3] - 10),
                   (window[0] + window[2] - 10, window[1] + window[3] - 10)]
        return next(((x, y) for x, y in corners
                     if not (shown[0] <= x < shown[0] + shown[2]
                             and shown[1] <= y < shown[1] + shown[3])), None)
    if uncovered() is None:
        # A window manager shows the dialog over the middle of the window: the user moves it
        # aside, to the top left corner.
        SCREEN.move(SAVE, 0, 0)
    corner = wait_for(uncovered, "a corner of the window uncovered")
    SCREEN.click_at(*corner)
    # Nothing tells that the click has been dealt with: the dialog stays on top for a while.
    settled = time.monotonic() + 1
    while time.monotonic() < settled:
        wait_for(lambda: has_states(dialog.accessible, (pyatspi.STATE_ACTIVE,)),
                 "the dialog active")
        if not SCREEN.above(SAVE, CAPTION):
            raise Failure("the window is above the dialog")
        time.sleep(0.05)
    expect("the window active", has_states(session.frame, (pyatspi.STATE_ACTIVE,)), False)
    dialog.cancel()
    session.done_with(SAVE)


CASES = (save_as_it_opens, typed_pattern_lists, existing_asks_first,
         existing_file_asks_once,
         notes_is_not_the_file_written, round_trip, folder_of_the_last_name,
         cancel_changes_nothing, pattern_typed_in_open)


# The cases of the other sessions: those that show what the session changes.
SESSION_CASES = {
    # With a window manager, which stacks and focuses the windows.
    "x11-wm": (window_click_keeps_dialog, existing_file_asks_once,
               notes_is_not_the_file_written, pattern_typed_in_open),
    # Under Wayland, where the dialog is Qt's own, tied to the window.
    "wayland": (save_as_it_opens, window_click_keeps_dialog, existing_file_asks_once),
}
# Under Wayland Qt's own dialog stands in for the desktop's, which Qt 6.4 cannot tie to the
# window there.
WAYLAND_KIND = KINDS["qt"]


@contextmanager
def running(program_path, environment, files):
    """The program, started in the folder of files with its stderr in a file beside it, and
    that file; the program is ended if it still runs when the block ends."""
    with open(Path(files, "..", "stderr"), "w+") as stderr:
        program = subprocess.Popen([os.path.abspath(program_path)], env=environment, cwd=files,
                                   stderr=stderr)
        try:
            yield program, Path(stderr.name)
        finally:
            if program.poll() is None:
                program.terminate()
                program.wait()


def drive(program_path, xwindow, kind_name, session_name, files):
    global SCREEN
    kind = KINDS[kind_name]
    wayland = session_name == "wayland"
    xwindow = os.path.abspath(xwindow)
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                       QT_QPA_PLATFORM="wayland" if wayland else "xcb", **kind.environment)
    if wayland:
        SCREEN = WestonScreen()
        environment.pop("DISPLAY")  # the program's one display is the compositor's
        kind = replace(WAYLAND_KIND, environment=kind.environment)
    else:
        SCREEN = X11Screen()
    cases = SESSION_CASES.get(session_name, CASES)
    if not kind.open_folder:
        # The portal's Open starts in its recently used files, where its Select takes no
        # pattern: that dialog is the desktop's own.
        cases = tuple(case for case in cases if case is not pattern_typed_in_open)
    with running(program_path, environment, files) as (program, stderr):
        # (A window manager puts the window into a frame of its own.)
        window = None if wayland else wait_for(
            lambda: shown_windows(program.pid, CAPTION), "the window")[0]
        session = Session(kind, program, window, files)
        for case in cases:
            try:
                case(session)
            except Failure as error:
                # What the screen showed, beside the files.
                subprocess.run(["import", "-window", "root", f"{files}/../failure.png"])
                raise Failure(f"{case.__name__}: {error}") from None
            print(f"ok: {case.__doc__.splitlines()[0]}")
        expect("what the program printed on stderr", stderr.read_text(), "")
        print("ok: a screen reader read the window and its dialogs; nothing on stderr")
        if wayland:
            compositor_goes_away(session, stderr)
        else:
            subprocess.run([xwindow, "close", window], check=True)
            expect("the exit status when the window was closed", program.wait(TIMEOUT), 0)


def compositor_goes_away(session, stderr):
    """The compositor ends while the dialog is up: the program says so in one line, and ends
    with 1."""
    session.click(SAVE_BUTTON)
    session.dialog(SAVE)
    os.kill(int(os.environ["COMPOSITOR_PID"]), signal.SIGTERM)
    expect("the exit status", session.program.wait(TIMEOUT), 1)
    expect("what the program printed on stderr", stderr.read_text(),
           "filedemo: lost the connection to the display\n")
    print("ok: the compositor ended: one line, exit status 1")


def quiet(program_path, xwindow, files):
    """With no session bus, Save's and Open's GTK dialogs open and close (Escape), and the
    program prints nothing on stderr: GTK's dialog cannot keep its settings there."""
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", **KINDS["gtk"].environment)
    environment.pop("DBUS_SESSION_BUS_ADDRESS", None)
    with running(program_path, environment, files) as (program, stderr):
        window = subprocess.run([xwindow, "wait", str(program.pid), str(TIMEOUT * 1000)],
                                check=True, capture_output=True, text=True).stdout.strip()
        for title, (x, y) in ((SAVE, SAVE_BUTTON), (OPEN, OPEN_BUTTON)):
            shown = click_until_shown(program.pid, window, (x, y), title)
            # In GTK's Open the first Escape closes the location field, which it opens with.
            for _ in range(2 if title == OPEN else 1):
                xdotool("windowfocus", "--sync", shown[0], "key", "Escape")
            wait_for(lambda: not shown_windows(program.pid, title), f"{title!r} to close")
        subprocess.run([xwindow, "close", window], check=True)
        expect("the exit status", program.wait(TIMEOUT), 0)
        expect("what the program printed on stderr", stderr.read_text(), "")
    print("ok: GTK's save and open dialogs with no session bus; nothing on stderr")


# What the window manager keeps in the home folder: its settings and its session.
WINDOW_MANAGER_KEEPS = (".config/xfce4", ".cache")


def kept(kind_name, session_name, work):
    """What the dialog left in the home folder, once its session has ended. The recently used
    files are those of the table of the bare X display's session."""
    kind = WAYLAND_KIND if session_name == "wayland" else KINDS[kind_name]
    home = Path(work, "home")
    found = set(listing(home))
    if session_name == "x11-wm":
        found = {path for path in found if not path.startswith(WINDOW_MANAGER_KEEPS)}
    expect("what landed in the home folder", found, set(kind.kept))
    recent = home / ".local/share/recently-used.xbel"
    if recent.exists() and session_name == "x11":
        files = Path(work, "files")
        names = tuple(sorted(os.path.relpath(unquote(urlsplit(bookmark.get("href")).path), files)
                             for bookmark in ElementTree.parse(recent).getroot().iter("bookmark")))
        expect("the recently used files", names, kind.recent)
    print(f"ok: the home folder holds {', '.join(sorted(kind.kept)) or 'nothing'}")


def main():
    try:
        if sys.argv[1:2] == ["drive"] and len(sys.argv) == 7:
            drive(*sys.argv[2:])
        elif sys.argv[1:2] == ["quiet"] and len(sys.argv) == 5:
            quiet(*sys.argv[2:])
        elif sys.argv[1:2] == ["kept"] and len(sys.argv) == 5:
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
