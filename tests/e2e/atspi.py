# SPDX-License-Identifier: MIT
"""What the end-to-end tests ask of the accessibility bus: the game's windows and controls as a
screen reader sees them, and waiting on them with a deadline that only guards against a hang."""
import time

import pyatspi
from gi.repository import GLib


def pump(seconds):
    """Lets AT-SPI events arrive for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def until(what, predicate, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        pump(0.05)
    raise AssertionError(f"{what}: never happened")


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def application(name="tralikon"):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app is not None and app.name == name:
            return app
    return None


def top_level(name, role=None):
    """The game's showing top-level window of that name, or None."""
    app = application()
    if app is None:
        return None
    for window in children(app):
        if window.name == name and (role is None or window.getRoleName() == role):
            if window.getState().contains(pyatspi.STATE_SHOWING):
                return window
    return None


def tree(acc, depth=0):
    lines = [f"{'  ' * depth}{acc.getRoleName()} {acc.name!r}"
             + (f" ({acc.description})" if acc.description else "")]
    for child in children(acc):
        lines += tree(child, depth + 1)
    return lines


def summary(window):
    return [(c.getRoleName(), c.name) for c in children(window)]


def by_name(window, name, role=None):
    for c in children(window):
        if c.name == name and (role is None or c.getRoleName() == role):
            return c
    raise AssertionError(f"no {role or 'control'} {name!r} in {window.name!r}: {summary(window)}")


def enabled(acc):
    return acc.getState().contains(pyatspi.STATE_ENABLED)


def active(window):
    """Keys reach a window only once it is active; without a window manager that takes a moment."""
    return window.getState().contains(pyatspi.STATE_ACTIVE)


def text_of_alert(alert):
    return [c.name for c in children(alert) if c.getRoleName() == "label"]


def press(window, name):
    """Presses a button anywhere in the window, as a screen reader's action does."""
    pending = [window]
    while pending:
        acc = pending.pop()
        if acc.getRoleName() == "push button" and acc.name == name:
            acc.queryAction().doAction(0)
            return
        pending += children(acc)
    raise AssertionError(f"no button {name!r} in {window.name!r}")
