# SPDX-License-Identifier: MIT
"""Real key events (XTEST, under a window manager) against the boxes that come up as a throw
ends a match or fails: a throw key pressed again a quarter of a second later, or held past the
server's auto-repeat delay, never answers the verdict question (N is the mnemonic of "Nie") nor
the error box of a missing picture. A key pressed once the box has settled answers it as ever:
Enter takes "Tak", and N, pressed fresh, "Nie"."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from atspi import active, by_name, children, enabled, top_level, until
from x11 import BOX_SETTLES, Screen

binary, pictures = sys.argv[1], sys.argv[2]

MENU = "Tralikon – menu główne"
GAME = "Tralikon – gra z komputerem"


def quick_twice(screen, key):
    screen.key(key)
    time.sleep(0.25)
    screen.key(key)


def held(screen, key):
    screen.key_down(key)
    time.sleep(1.5)
    screen.key_up(key)


ROWS = [("pressed again 0.25 s later", quick_twice), ("held for 1.5 s", held)]


def start(screen, folder, executable):
    game = subprocess.Popen([executable], cwd=folder,
                            env=dict(os.environ, LANG="pl_PL.UTF-8",
                                     QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    menu = until("start menu", lambda: top_level(MENU, "frame"))
    until("start menu active", lambda: active(menu))
    screen.key("Return")  # SinglePlayer has the focus
    window = until("game window", lambda: top_level(GAME, "frame"))
    until("game window active", lambda: active(window))
    screen.key("Tab")  # from the spin edit to START
    return game, window


def play(screen, game, window, box_title, throw_keys):
    """START, then the throw keys as soon as the hands are alive; the box they raise must stay
    until a key pressed after it settled answers it with Enter."""
    screen.key("Return")  # START
    rock = by_name(window, "Kamień")
    until("hands alive", lambda: enabled(rock))
    throw_keys()
    box = until(box_title, lambda: top_level(box_title))
    came = time.monotonic()
    time.sleep(max(0.0, came + BOX_SETTLES - time.monotonic()))
    assert game.poll() is None, "a throw key answered the box"
    assert top_level(box_title) is not None, "a throw key answered the box"
    print(box_title, [c.name for c in children(box)])
    screen.key("Return")
    until(f"{box_title} answered", lambda: top_level(box_title) is None)
    assert game.poll() is None


screen = Screen()
manager = screen.window_manager()
folders = []
game = None
try:
    # One-game matches: each throw ends one with the verdict question.
    work = tempfile.mkdtemp()
    folders.append(work)
    for name in ("Kamien.bmp", "Papier.bmp", "Nozyce.bmp"):
        shutil.copy(os.path.join(pictures, name), work)
    game, window = start(screen, work, binary)
    for name, keys in ROWS:
        play(screen, game, window, "Koniec Gry", lambda: keys(screen, "n"))
        print(f"verdict question, N {name}: ok")

    # Once settled, a fresh N is the No it always was, and ends the game.
    screen.key("Return")  # START
    rock = by_name(window, "Kamień")
    until("hands alive", lambda: enabled(rock))
    screen.key("k")
    until("verdict question", lambda: top_level("Koniec Gry"))
    time.sleep(BOX_SETTLES)
    screen.key("n")
    assert game.wait(timeout=20) == 0
    print("a fresh N after the box settled answers Nie: ok")

    # No pictures anywhere: the binary alone in a folder of its own, played from an empty one.
    alone = tempfile.mkdtemp()
    folders.append(alone)
    os.mkdir(os.path.join(alone, "bin"))
    executable = os.path.join(alone, "bin", "tralikon")
    shutil.copy(binary, executable)
    empty = os.path.join(alone, "play")
    os.mkdir(empty)
    game, window = start(screen, empty, executable)
    for name, keys in ROWS:
        # The error box's caption is the application's title, from the executable's name.
        play(screen, game, window, "tralikon", lambda: keys(screen, "k"))
        print(f"missing-picture error box, K {name}: ok")
    screen.close(screen.wait_for("Tralikon"))
    until("close question", lambda: top_level("Zamykanie programu"))
    time.sleep(BOX_SETTLES)
    screen.key("Return")
    assert game.wait(timeout=20) == 0
finally:
    if game is not None and game.poll() is None:
        game.kill()
        game.wait()
    manager.kill()
    manager.wait()
    for folder in folders:
        shutil.rmtree(folder, ignore_errors=True)
