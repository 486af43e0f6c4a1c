"""Reading and working windows over AT-SPI, as a screen reader does, for the tests that drive
the program from outside (the accessibility bus must be running: accessibility-bus.sh).

Every wait is for a condition, with one generous time-out: these are no speed tests.
"""
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 30  # seconds for any one thing to happen


class Failure(Exception):
    pass


def wait_for(condition, what):
    """The first true value of condition(), or Failure after TIMEOUT seconds."""
    deadline = time.monotonic() + TIMEOUT
    context = GLib.MainContext.default()
    while True:
        while context.pending():  # accessibility events keep the client's cache current
            context.iteration(False)
        try:
            value = condition()
        except GLib.Error:  # an object that went away while it was read
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.02)


def children(accessible):
    return [child for child in accessible if child is not None]


def descendants(accessible):
    """Depth first, without the rows of list and table views (a folder's files)."""
    for child in children(accessible):
        yield child
        if child.getRole() not in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE,
                                   pyatspi.ROLE_TREE_TABLE):
            yield from descendants(child)


def has_states(accessible, states=(), without=()):
    state_set = accessible.getState()
    return (all(state_set.contains(state) for state in states)
            and not any(state_set.contains(state) for state in without))


def find(accessible, role, name=None, states=(), without=()):
    for candidate in descendants(accessible):
        if (candidate.getRole() == role and (name is None or candidate.name == name)
                and has_states(candidate, states, without)):
            return candidate
    return None


def applications(pid=None, name=None):
    """The applications on the bus, of that process or name. One process may show several:
    a Qt program that shows a GTK dialog is one application for each toolkit."""
    desktop = pyatspi.Registry.getDesktop(0)
    return [app for app in children(desktop)
            if (pid is None or app.get_process_id() == pid) and (name is None or app.name == name)]


def top_level(apps, role, name):
    """The first shown top-level window of the applications with that role and name."""
    return next((window for app in apps for window in children(app)
                 if window.getRole() == role and window.name == name
                 and has_states(window, (pyatspi.STATE_SHOWING,))), None)


def press(button):
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for press_name in ("Press", "click"):  # Qt's name, GTK's name
        if press_name in names:
            action.doAction(names.index(press_name))
            return
    raise Failure(f"the button {button.name!r} has no Press action, only {names}")


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def memo_lines(memo):
    # Qt separates paragraphs with U+2029 in the Text interface.
    return text_of(memo).replace("\u2029", "\n").splitlines()
