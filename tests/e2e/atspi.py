# SPDX-License-Identifier: MIT
"""What the end-to-end tests ask of the accessibility bus: the game's windows and controls as a
screen reader sees them, and waiting on them with a deadline that only guards against a hang.
Roles are compared as roles (Atspi.Role): the text that names one differs between AT-SPI
releases ("push button" in 2.46, "button" in 2.56)."""
import subprocess
import time

import pyatspi  # first: it asks gi for the Atspi typelib's version
from gi.repository import Atspi, GLib

Role = Atspi.Role
# A call to the game waits for its answer however busy the game is (a flood to read, the
# sanitizers, a loaded machine): libatspi's own 0.8 s would make a slow answer a missing
# control, an empty name or a lost event. Only against a hang, in milliseconds.
Atspi.set_timeout(60000, 60000)


def pump(seconds):
    """Lets AT-SPI events arrive for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait(predicate, timeout=60.0):
    """The predicate's value once it holds, or None at the deadline, which only guards against a
    hang."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        pump(0.05)
    return None


def until(what, predicate, timeout=60.0):
    value = wait(predicate, timeout)
    if not value:
        raise AssertionError(f"{what}: never happened")
    return value


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


# The game's process, whose applications the lookups below search.
_game = None


def start_game(command, **popen):
    """Starts the game (subprocess.Popen's arguments) and makes it the one the lookups below find
    on the bus: by its process, never by its name, which another program may have too."""
    global _game
    _game = subprocess.Popen(command, **popen)
    return _game


def applications():
    """The game's applications on the bus: each one its process registered. A toolkit loaded
    into it beside Qt's (GTK, with Qt's GTK theme) may register one of its own under the same
    name, so the game's windows are looked for in all of them."""
    if _game is None:
        return []
    found = []
    for app in children(pyatspi.Registry.getDesktop(0)):
        try:
            if app is not None and app.get_process_id() == _game.pid:
                found.append(app)
        except GLib.GError:
            continue  # an application that went while the list was read
    return found


def top_levels():
    """The game's top-level windows, in all its applications."""
    windows = []
    for app in applications():
        try:
            windows += children(app)
        except GLib.GError:
            continue
    return windows


def on_bus():
    """What the bus shows, for a failure's message: each application with its process, and each
    top-level window of the game's with its role and whether it is showing."""
    seen = []
    for app in children(pyatspi.Registry.getDesktop(0)):
        try:
            mine = _game is not None and app.get_process_id() == _game.pid
            seen.append(f"{app.name!r} (process {app.get_process_id()})")
            if mine:
                seen += [f"  {role_word(role_of(w))} {w.name!r}"
                         f"{' showing' if w.getState().contains(pyatspi.STATE_SHOWING) else ''}"
                         for w in children(app)]
        except GLib.GError as error:
            seen.append(f"an application that did not answer: {error.message}")
    game = "" if _game is None else f"the game's process {_game.pid}" + (
        "" if _game.poll() is None else f", ended with {_game.returncode}")
    return "; ".join([game] + seen)


def role_of(acc):
    return Role(acc.getRole())


def as_role(role):
    """A role, or None for any; a caller's word for one ("frame", "push button") is taken as the
    role it names, never matched against the library's text."""
    if isinstance(role, str):
        return getattr(Role, role.upper().replace(" ", "_"))
    return role


def role_word(role):
    """A role as the output names it, the same on every release."""
    return Role(role).value_nick


def top_level(name, role=None):
    """The game's showing top-level window of that name, or None; a window that goes while the
    list is read is passed by."""
    role = as_role(role)
    for window in top_levels():
        try:
            if (window is not None and window.name == name
                    and (role is None or role_of(window) == role)
                    and window.getState().contains(pyatspi.STATE_SHOWING)):
                return window
        except GLib.GError:
            continue  # a window that went while the list was read
    return None


def tree(acc, depth=0):
    lines = [f"{'  ' * depth}{role_word(role_of(acc))} {acc.name!r}"
             + (f" ({acc.description})" if acc.description else "")]
    for child in children(acc):
        lines += tree(child, depth + 1)
    return lines


def summary(window):
    """The window's controls as (role, name), roles as roles."""
    return [(role_of(c), c.name) for c in children(window)]


def shown(rows):
    """Rows of summary() as they read in a message."""
    return [(role_word(role), name) for role, name in rows]


def by_name(window, name, role=None):
    role = as_role(role)
    for c in children(window):
        if c.name == name and (role is None or role_of(c) == role):
            return c
    raise AssertionError(f"no {role_word(role) if role is not None else 'control'} {name!r} "
                         f"in {window.name!r}: {shown(summary(window))}")


def focused(acc):
    return acc.getState().contains(pyatspi.STATE_FOCUSED)


def buttons(title):
    """The box's buttons as the screen reader meets them, left to right, and the focused one,
    once one has the focus."""
    box = until(f"{title} on the accessibility bus", lambda: top_level(title))
    found, pending = [], [box]
    while pending:
        acc = pending.pop()
        if acc.getRole() == pyatspi.ROLE_PUSH_BUTTON:
            found.append(acc)
        pending += children(acc)
    # Coordinates within the box's own window, which Wayland gives as X11 does.
    found.sort(key=lambda b: b.queryComponent().getExtents(pyatspi.WINDOW_COORDS).x)
    first = until(f"a button of {title} focused",
                  lambda: next((b for b in found if focused(b)), None))
    return found, first


def start_one_game(accessible, press, expect):
    """START in the game window, then K as soon as the hands are alive: a one-game match's
    throw. press(key) sends a key as the player does; expect(what, predicate) waits for a state
    of the running game."""
    start, spin = by_name(accessible, "START"), by_name(accessible, "Ilość gier")
    expect("the spin edit or START focused", lambda: focused(start) or focused(spin))
    if not focused(start):
        press("Tab")
        expect("START focused", lambda: focused(start))
    press("Return")
    rock = by_name(accessible, "Kamień")
    expect("hands alive", lambda: enabled(rock))
    assert not enabled(spin), "the match length can be changed during the match"
    press("k")


def enabled(acc):
    return acc.getState().contains(pyatspi.STATE_ENABLED)


def active(window):
    """Keys reach a window only once it is active; without a window manager that takes a moment."""
    return window.getState().contains(pyatspi.STATE_ACTIVE)


def text_of_alert(alert):
    return [c.name for c in children(alert) if role_of(c) == Role.LABEL]


def button(window, name):
    """A push button anywhere in the window, by its name."""
    pending = [window]
    while pending:
        acc = pending.pop()
        if role_of(acc) == Role.PUSH_BUTTON and acc.name == name:
            return acc
        pending += children(acc)
    raise AssertionError(f"no button {name!r} in {window.name!r}")


def press(window, name):
    """Presses a button anywhere in the window, as a screen reader's action does."""
    button(window, name).queryAction().doAction(0)


class Comings:
    """How often a control became enabled (came) and disabled (went), counted from the game's own
    events in the order it sent them. The state read back may still be the one of before the
    last click's events arrived, so a wait for "enabled again" counts these instead. Made
    before the control's window comes up. A change is counted once however many events tell it
    (Qt 6.11 sends two events for one change)."""

    def __init__(self, name):
        self.name = name
        self.count = 0
        self.went = 0
        self.enabled = False
        pyatspi.Registry.registerEventListener(self._record, "object:state-changed:enabled")

    def _record(self, event):
        if event.source is not None and event.source.name == self.name:
            if bool(event.detail1) == self.enabled:
                return
            self.enabled = bool(event.detail1)
            if self.enabled:
                self.count += 1
            else:
                self.went += 1
