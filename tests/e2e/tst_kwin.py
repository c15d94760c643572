# SPDX-License-Identifier: MIT
"""The real game in KDE Plasma's Wayland session: kwin_wayland on a virtual output, the game on
Qt's Wayland platform with KDE's desktop name, played by a player's pointer and keys (KWin's
fake-input protocol). SinglePlayer is clicked, the matches are played by keys. Every box (the
close question, the verdict three times) must be a transient of the game window in KWin's own
window list, stacked above it, centred over it inside the screen, and hold the keys. The close
question answers No to Tab then Enter, so Yes had the focus; Enter answers Yes to the verdict (a
new match: the window resets); in the next verdict N does nothing; in the last Tab then Enter
answers No, which ends the game with exit code 0. One-game matches."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

from atspi import buttons, by_name, enabled, start_game, start_one_game, top_level, until
from kwin import FakeInput, Session
from own_session import kill_running

binary, pictures, fake_input = sys.argv[1], sys.argv[2], sys.argv[3]

SOCKET = "tralikon-kwin"
WIDTH, HEIGHT = 1280, 1024
MENU, GAME = "Form2", "Tralikon"  # the windows' titles
MENU_ACCESSIBLE = "Tralikon – menu główne"
GAME_ACCESSIBLE = "Tralikon – gra z komputerem"
CLOSE = "Zamykanie programu"
VERDICT = "Koniec Gry"

started = time.monotonic()
work = tempfile.mkdtemp()
for name in ("Kamien.bmp", "Papier.bmp", "Nozyce.bmp"):
    shutil.copy(os.path.join(pictures, name), work)

base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
base["XDG_CURRENT_DESKTOP"] = "KDE"
# Restricted protocols (fake input among them) for every client of this compositor alone, which
# the test made and no one else reaches.
kwin_env = dict(base, KWIN_WAYLAND_NO_PERMISSION_CHECKS="1")
client_env = dict(base, WAYLAND_DISPLAY=SOCKET)

faults = []


def fault(what):
    print(f"kwin: FAULT: {what}")
    faults.append(what)


def expect(what, predicate):
    """Waits for the state of the running game; the game ending instead fails at once."""
    value = until(what, lambda: game.poll() is not None or predicate())
    assert game.poll() is None, f"{what}: the game ended (exit code {game.returncode}) instead"
    return value


def window(title):
    """The game's window of that title in KWin's list, or None."""
    return next((w for w in kwin.windows(game.pid) if w.caption == title), None)


def active(title):
    """The game's window of that title once KWin has made it the active one (its keys)."""
    found = window(title)
    return found if found is not None and found.active else None


def box_came(title):
    """The box once it is up and has the keys: a transient of the game window, above it, and
    centred over it inside the screen, as KWin's own window list has them."""
    box = expect(f"{title} in KWin's window list, active", lambda: active(title))
    under = window(GAME)
    assert under is not None, f"the game window went when {title} came"
    if box.parent != under.id:
        owner = next((w for w in kwin.windows() if w.id == box.parent), None)
        fault(f"{title} is a transient of {owner if owner else 'no window'}, not of the game "
              f"window")
    if box.stacked <= under.stacked:
        fault(f"{title} is not stacked above the game window")
    # KWin places a box from the size it has when it is first shown, and Qt may still grow it by
    # a few pixels when it lays out its text; half of that, and a pixel of rounding, may part the
    # centres. A box that KWin did not take for the game window's goes to the screen's centre.
    slack = 8
    (bx, by), (gx, gy) = box.centre(), under.centre()
    x, y, width, height = box.frame
    inside = 0 <= x and 0 <= y and x + width <= WIDTH and y + height <= HEIGHT
    if not inside or abs(bx - gx) > slack or abs(by - gy) > slack:
        fault(f"{title} {box}, not centred inside the screen over the game window {under} (by "
              f"{slack} px at most)")
    order, first = buttons(title)
    print(f"kwin: {title} {box}, over the game window {under}, a transient of "
          f"{'the game window' if box.parent == under.id else box.parent or 'no window'}; buttons "
          f"{[b.name for b in order]}, the focus on {first.name!r}")
    return first


def start_match(accessible):
    """START, then K as soon as the hands are alive: the one-game match's verdict."""
    expect("game window active", lambda: active(GAME))
    start_one_game(accessible, keys.key, expect)
    return box_came(VERDICT)


kwin = keys = game = None
try:
    kwin = Session(kwin_env, SOCKET, work, WIDTH, HEIGHT)
    if kwin.copied:
        print(f"kwin: the kernel refused the file capabilities of {shutil.which('kwin_wayland')}"
              f" (Operation not permitted): running a copy without them, {kwin.binary}")
    print(f"kwin: {kwin.version} up after {time.monotonic() - started:.1f} s")
    keys = FakeInput(fake_input, client_env)
    # KWin gives its seat a pointer and a keyboard with the first fake event: before the game
    # comes, so that it has them from its start (a click that came with them would be lost).
    keys.move(0, 0)
    launched = time.monotonic()
    game = start_game([binary], cwd=work,
                      env=dict(client_env, QT_QPA_PLATFORM="wayland", LANG="pl_PL.UTF-8",
                               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    menu_accessible = expect("start menu on the accessibility bus",
                             lambda: top_level(MENU_ACCESSIBLE, "frame"))
    print(f"kwin: the start menu on the accessibility bus {time.monotonic() - launched:.1f} s "
          f"after the start")
    menu = expect("start menu in KWin's window list, active", lambda: active(MENU))
    single = by_name(menu_accessible, "SinglePlayer")
    # Where the button is in the window, and where the compositor has the window's own area.
    x, y, width, height = single.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    keys.click(menu.client[0] + x + width / 2, menu.client[1] + y + height / 2)
    accessible = expect("game window on the accessibility bus",
                        lambda: top_level(GAME_ACCESSIBLE, "frame"))
    expect("start menu hidden", lambda: top_level(MENU_ACCESSIBLE) is None)
    game_window = expect("game window in KWin's window list, active", lambda: active(GAME))
    print(f"kwin: SinglePlayer clicked by the pointer: the game window {game_window}")
    # To the bottom-right corner, far from the screen's centre, where KWin puts a window of no
    # parent.
    width, height = game_window.frame[2:]
    corner = [WIDTH - width, HEIGHT - height, width, height]
    kwin.move(game_window, corner[0], corner[1])

    def in_corner():
        found = active(GAME)
        return found if found is not None and found.frame == corner else None

    game_window = expect("game window in the corner, active", in_corner)

    kwin.close(game_window)
    box_came(CLOSE)
    keys.key("Tab")
    keys.key("Return")
    expect("Tab, Enter answering No to the close question",
           lambda: window(CLOSE) is None and active(GAME))
    print("kwin: close question, Tab then Enter answers No: ok")

    spin = by_name(accessible, "Ilość gier")
    start_match(accessible)
    keys.key("Return")
    expect("Enter answering Yes to the verdict: the window reset for a new match",
           lambda: enabled(spin))
    print("kwin: verdict, Enter answers Yes: ok")

    # N is the mnemonic of "Nie" and a throw key: it must do nothing. A letter clicks its button
    # a moment (100 ms) after its key, so N is followed by the Yes letter, whose click comes
    # after N's and finds the game ended. (A game stalled until both clicks are due runs them in
    # one go, and the later answer wins: then a live N goes unseen, never a sound one failed.)
    yes = start_match(accessible)
    letter = yes.queryAction().getKeyBinding(0).rpartition("+")[2].lower()  # "Alt+T"
    keys.key("n")
    keys.key(letter)
    expect(f"N, then {letter.upper()} answering Yes to the verdict: the window reset",
           lambda: enabled(spin))
    print(f"kwin: verdict, N does nothing and {letter.upper()} answers Yes: ok")

    start_match(accessible)
    keys.key("Tab")
    keys.key("Return")
    try:
        status = game.wait(timeout=60)
    except subprocess.TimeoutExpired:
        raise AssertionError("Tab then Enter did not end the game") from None
    assert status == 0, f"the game ended with {status}"
    game = None
    print("kwin: verdict, Tab then Enter answers No and the game ends with 0: ok")
    print(f"kwin: {len(faults)} faults in {time.monotonic() - started:.1f} s")
    assert not faults, faults
finally:
    kill_running(game)
    if keys is not None:
        keys.end()
    if kwin is not None:
        kwin.end()
    shutil.rmtree(work, ignore_errors=True)
