# SPDX-License-Identifier: MIT
"""The real game under one of the X11 window managers of Debian's desktops, with the desktop name
that its desktop gives its programs (and so the theme Qt takes for the boxes): the game window is
moved to the screen's bottom-right corner, and every box it opens (the close question, the
verdict three times) must be a transient of the game window, stacked above it and centred over
it inside the monitor. The close question answers No to Tab then Enter, so Yes had the focus;
Enter answers Yes to the verdict (a new match: the window resets); in the next verdict N does
nothing; in the last Tab then Enter answers No, which ends the game with exit code 0. One X
server and one window manager for the whole run, and one-game matches."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Gio, GLib
from Xlib import X
from Xlib.protocol import event

from atspi import (applications, buttons, by_name, enabled, on_bus, start_game, start_one_game,
                   top_level, until, wait)
from own_session import kill_running
from x11 import Screen

binary, pictures, manager_name = sys.argv[1], sys.argv[2], sys.argv[3]

# Each window manager as its session starts it, and its desktop's XDG_CURRENT_DESKTOP (None:
# openbox's own session sets none).
MANAGERS = {
    "mutter": (["mutter", "--x11", "--replace", "--sm-disable"], "GNOME"),
    "metacity": (["metacity", "--replace", "--sm-disable"], "GNOME"),
    "xfwm4": (["xfwm4", "--replace"], "XFCE"),
    "kwin_x11": (["kwin_x11", "--replace"], "KDE"),
    "marco": (["marco", "--replace", "--sm-disable"], "MATE"),
    "openbox": (["openbox", "--sm-disable"], None),
}
command, desktop = MANAGERS[manager_name]

GAME = "Tralikon"  # the game window's X title
GAME_ACCESSIBLE = "Tralikon – gra z komputerem"
CLOSE = "Zamykanie programu"
VERDICT = "Koniec Gry"

started = time.monotonic()
home = tempfile.mkdtemp()
runtime = tempfile.mkdtemp()
os.chmod(runtime, 0o700)
work = tempfile.mkdtemp()
for name in ("Kamien.bmp", "Papier.bmp", "Nozyce.bmp"):
    shutil.copy(os.path.join(pictures, name), work)

# A session of our own: the user's settings of a desktop never reach the test, and what the
# window manager writes stays in folders that go with it.
env = {k: v for k, v in os.environ.items()
       if not k.startswith(("XDG_", "KDE_", "GNOME_", "DESKTOP_SESSION", "QT_"))}
env.update(HOME=home, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")
if desktop is not None:
    env["XDG_CURRENT_DESKTOP"] = desktop
# The services that the session bus starts for the window manager (settings, global shortcuts)
# get the same folders.
Gio.bus_get_sync(Gio.BusType.SESSION).call_sync(
    "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
    "UpdateActivationEnvironment",
    GLib.Variant("(a{ss})", ({k: env[k] for k in ("HOME", "XDG_RUNTIME_DIR")},)),
    None, Gio.DBusCallFlags.NONE, -1, None)


class Desktop(Screen):
    def __init__(self):
        super().__init__()
        atom = self.d.intern_atom
        self.net_active = atom("_NET_ACTIVE_WINDOW")
        self.supported = atom("_NET_SUPPORTED")
        self.stacking = atom("_NET_CLIENT_LIST_STACKING")
        self.moveresize = atom("_NET_MOVERESIZE_WINDOW")
        geometry = self.root.get_geometry()
        # Xvfb's one monitor is the whole screen.
        self.monitor = (0, 0, geometry.width, geometry.height)

    def property(self, window, name):
        value = window.get_full_property(name, X.AnyPropertyType)
        return list(value.value) if value is not None else None

    def start_manager(self):
        manager = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        until(f"{manager_name} managing the screen",
              lambda: manager.poll() is not None
              or (self.property(self.root, self.wm_check)
                  and self.property(self.root, self.supported)))
        assert manager.poll() is None, f"{manager_name} ended with {manager.returncode}"
        return manager

    def active(self, window):
        """The window manager made it the active window and the keys go to it."""
        ids = self.property(self.root, self.net_active)
        if not ids or ids[0] != window.id:
            return False
        focus = self.d.get_input_focus().focus
        return not isinstance(focus, int) and focus.id == window.id

    def describe(self, window):
        if window is None:
            return "no window"
        try:
            size = window.get_geometry()
            mapped = window.get_attributes().map_state != X.IsUnmapped
        except Exception:
            return f"{hex(window.id)} (gone)"
        return (f"{hex(window.id)} ({size.width}x{size.height}, "
                f"{'mapped' if mapped else 'unmapped'}, {self._title(window)!r})")

    def above(self, upper, lower):
        order = self.property(self.root, self.stacking) or []
        return (upper.id in order and lower.id in order
                and order.index(upper.id) > order.index(lower.id))

    def move_frame(self, window, x, y):
        """Moves the frame's top-left corner there, as a pager (the user's own move) asks."""
        north_west, x_and_y, from_pager = 1, (1 << 8) | (1 << 9), 2 << 12
        request = event.ClientMessage(
            window=window, client_type=self.moveresize,
            data=(32, [north_west | x_and_y | from_pager, x, y, 0, 0]))
        self.root.send_event(request, event_mask=X.SubstructureRedirectMask
                             | X.SubstructureNotifyMask)
        self.d.sync()


# What a player would meet wrong in a box, all told at the end; what stops the match stops the
# test at once.
faults = []


def fault(what):
    print(f"{manager_name}: FAULT: {what}")
    faults.append(what)


def centre(frame):
    left, top, right, bottom = frame
    return ((left + right) / 2, (top + bottom) / 2)


def box_came(screen, game_window, title):
    """The box once it is up and has the keys: a transient of the game window, above it, and
    centred over it inside the monitor. The centres may differ by what the box's decorations
    differ from the game window's, which the game can only guess before the box is framed."""
    box = screen.wait_for(title)
    expect(f"{title} active", lambda: screen.active(box))
    owner = box.get_wm_transient_for()
    if owner is None or owner.id != game_window.id:
        fault(f"{title} is a transient of {screen.describe(owner)}, not of the game window "
              f"{hex(game_window.id)}")
    if not wait(lambda: screen.above(box, game_window)):
        fault(f"{title} is not stacked above the game window")

    def extents(window):
        return screen.property(window, screen.frame_extents) or [0, 0, 0, 0]

    slack = max(abs(a - b) for a, b in zip(extents(box), extents(game_window))) + 1
    placed = {}

    def centred():
        frame, under = screen.frame(box), screen.frame(game_window)
        if frame is None or under is None:
            return False
        placed.update(frame=frame, under=under)
        (bx, by), (gx, gy) = centre(frame), centre(under)
        mx, my, mw, mh = screen.monitor
        inside = (mx <= frame[0] and my <= frame[1] and frame[2] <= mx + mw
                  and frame[3] <= my + mh)
        return inside and abs(bx - gx) <= slack and abs(by - gy) <= slack

    if not wait(centred):
        fault(f"{title} framed at {placed.get('frame')}, not centred inside the monitor over the "
              f"game window framed at {placed.get('under')} (by {slack} px at most)")
    order, first = buttons(title)
    print(f"{manager_name}: {title} framed at {placed.get('frame')}, its own area at "
          f"{screen.client(box)}, over the game window framed at {placed.get('under')}, a "
          f"transient of {screen.describe(owner)}; buttons {[b.name for b in order]}, the focus "
          f"on {first.name!r}")
    return first


def with_gtk(pid):
    """Whether GTK is loaded into the process, as Qt's GTK theme loads it."""
    with open(f"/proc/{pid}/maps") as maps:
        return any("/libgtk-3" in line for line in maps)


def expect(what, predicate):
    """Waits for the state of the running game; the game ending instead fails at once."""
    value = until(what, lambda: game.poll() is not None or predicate())
    assert game.poll() is None, f"{what}: the game ended (exit code {game.returncode}) instead"
    return value


def start_match(screen, window, accessible):
    """START, then K as soon as the hands are alive: the one-game match's verdict."""
    expect("game window active", lambda: screen.active(window))
    start_one_game(accessible, screen.key, expect)
    return box_came(screen, window, VERDICT)


screen = Desktop()
manager = game = None
try:
    manager = screen.start_manager()
    print(f"{manager_name}: managing the screen after {time.monotonic() - started:.1f} s")
    game = start_game([binary], cwd=work,
                      env=dict(env, LANG="pl_PL.UTF-8", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    menu = screen.wait_for("Form2")
    until("start menu active", lambda: screen.active(menu))
    screen.key("Return")  # SinglePlayer has the focus
    window = screen.wait_for(GAME)
    until("game window active", lambda: screen.active(window))
    try:
        accessible = until("game window on the accessibility bus",
                           lambda: top_level(GAME_ACCESSIBLE, "frame"))
    except AssertionError as failure:
        raise AssertionError(f"{failure}; the bus shows: {on_bus()}") from None
    # One application of the game's on the bus under every theme: a screen reader that lists
    # the applications would show the player a second, empty "tralikon" otherwise.
    apps = [(app.name, app.childCount) for app in applications()]
    print(f"{manager_name}: the game's applications on the bus {apps}"
          f"{', GTK loaded' if with_gtk(game.pid) else ''}")
    if len(apps) != 1:
        fault(f"the game has {len(apps)} applications on the accessibility bus: {apps}")

    # To the bottom-right corner, far from the screen's centre.
    width, height = screen.monitor[2], screen.monitor[3]
    frame = until("game window framed", lambda: screen.frame(window))
    size = (frame[2] - frame[0], frame[3] - frame[1])
    screen.move_frame(window, width - size[0], height - size[1])
    until("game window in the corner",
          lambda: screen.frame(window) == (width - size[0], height - size[1], width, height))
    moved = time.monotonic()
    # The window manager tells the game of the move a moment later; a player takes longer.
    expect("the game knowing its window's new place", lambda: tuple(
        accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))[:2]
        == screen.client(window)[:2])
    print(f"{manager_name}: the game knew its window's new place "
          f"{time.monotonic() - moved:.2f} s after the move")
    until("game window active", lambda: screen.active(window))

    screen.close(window)
    box_came(screen, window, CLOSE)
    screen.key("Tab")
    screen.key("Return")
    expect("Tab, Enter answering No to the close question", lambda: screen.active(window))
    print(f"{manager_name}: close question, Tab then Enter answers No: ok")

    spin = by_name(accessible, "Ilość gier")
    start_match(screen, window, accessible)
    screen.key("Return")
    expect("Enter answering Yes to the verdict: the window reset for a new match",
           lambda: enabled(spin))
    print(f"{manager_name}: verdict, Enter answers Yes: ok")

    # N is the mnemonic of "Nie" and a throw key: it must do nothing. A letter clicks its button
    # a moment (100 ms) after its key, so N is followed by the Yes letter, whose click comes
    # after N's and finds the game ended. (A game stalled until both clicks are due runs them in
    # one go, and the later answer wins: then a live N goes unseen, never a sound one failed.)
    yes = start_match(screen, window, accessible)
    letter = yes.queryAction().getKeyBinding(0).rpartition("+")[2].lower()  # "Alt+T"
    screen.key("n")
    screen.key(letter)
    expect(f"N, then {letter.upper()} answering Yes to the verdict: the window reset",
           lambda: enabled(spin))
    print(f"{manager_name}: verdict, N does nothing and {letter.upper()} answers Yes: ok")

    start_match(screen, window, accessible)
    screen.key("Tab")
    screen.key("Return")
    try:
        status = game.wait(timeout=20)
    except subprocess.TimeoutExpired:
        raise AssertionError("Tab then Enter did not end the game") from None
    assert status == 0, f"the game ended with {status}"
    game = None
    print(f"{manager_name}: verdict, Tab then Enter answers No and the game ends with 0: ok")
    print(f"{manager_name}: {len(faults)} faults in {time.monotonic() - started:.1f} s")
    assert not faults, faults
finally:
    kill_running(game)
    if manager is not None:
        manager.terminate()
        try:
            manager.wait(timeout=20)
        except subprocess.TimeoutExpired:
            manager.kill()
            manager.wait()
    for folder in (home, runtime, work):
        shutil.rmtree(folder, ignore_errors=True)
