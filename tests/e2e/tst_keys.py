# SPDX-License-Identifier: MIT
"""Real key events (XTEST, under a window manager) against the boxes that a throw opens. A held
throw key throws once: one hold of K through a two-game match plays one game. N pressed again at
the pace of play, 0.8 s and 1.2 s after the throw, or held past the server's auto-repeat delay,
never answers the verdict question, although N is the letter of its "Nie"; the Yes letter ("T" of
"Tak") or Enter, pressed as soon as the box is up, answers it, and Enter answers the error box of
a missing picture. In the close question, which no throw opens, N is "Nie" as ever."""
import os
import shutil
import sys
import tempfile
import time

from atspi import active, by_name, children, enabled, pump, start_game, top_level, until
from own_session import kill_running
from x11 import Screen

binary, pictures = sys.argv[1], sys.argv[2]

MENU = "Tralikon – menu główne"
GAME = "Tralikon – gra z komputerem"
VERDICT = "Koniec Gry"


def start(screen, folder, executable):
    game = start_game([executable], cwd=folder,
                      env=dict(os.environ, LANG="pl_PL.UTF-8",
                               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    menu = until("start menu", lambda: top_level(MENU, "frame"))
    until("start menu active", lambda: active(menu))
    screen.key("Return")  # SinglePlayer has the focus
    window = until("game window", lambda: top_level(GAME, "frame"))
    until("game window active", lambda: active(window))
    return game, window


def hands_alive(window):
    rock = by_name(window, "Kamień")
    until("hands alive", lambda: enabled(rock))


def throw(screen, window, key, box_title):
    """START, then the throw key as soon as the hands are alive; returns when the throw was made
    and the box it raised, once the box has the keys."""
    until("game window active", lambda: active(window))  # back from the box before
    screen.key("Return")  # START
    hands_alive(window)
    thrown = time.monotonic()
    screen.key(key)
    box = until(box_title, lambda: top_level(box_title))
    until(f"{box_title} active", lambda: active(box))
    return thrown, box


def stays(game, box_title):
    pump(0.3)  # a letter clicks its button a moment after its key
    assert game.poll() is None, f"a throw key answered {box_title!r}"
    assert top_level(box_title) is not None, f"a throw key answered {box_title!r}"


def answer_at_once(screen, game, box_title, key):
    # As soon as the box holds the keyboard: a key sent before the window manager has focused
    # it goes to the window that had it.
    screen.wait_active(screen.wait_for(box_title))
    screen.key(key)
    until(f"{key} answering {box_title!r}", lambda: top_level(box_title) is None)
    assert game.poll() is None


def throw_keys_do_nothing(screen, game, thrown, box_title, key):
    for after in (0.8, 1.2):
        time.sleep(max(0.0, thrown + after - time.monotonic()))
        screen.key(key)
        stays(game, box_title)
        print(f"{box_title}: {key} {after} s after the throw does nothing: ok")
    screen.key_down(key)
    time.sleep(1.5)  # past the server's auto-repeat delay of 660 ms
    screen.key_up(key)
    stays(game, box_title)
    print(f"{box_title}: {key} held does nothing: ok")


screen = Screen()
manager = screen.window_manager()
folders = []
game = None
try:
    work = tempfile.mkdtemp()
    folders.append(work)
    for name in ("Kamien.bmp", "Papier.bmp", "Nozyce.bmp"):
        shutil.copy(os.path.join(pictures, name), work)
    game, window = start(screen, work, binary)

    # A two-game match, and K held for four seconds from the first throw: one game. One more
    # press is the second game, which ends the match.
    screen.key("Up")  # the spin edit has the focus: two games
    screen.key("Tab")  # to START
    screen.key("Return")
    hands_alive(window)
    screen.key_down("k")
    time.sleep(4)
    screen.key_up("k")
    pump(0.3)
    assert top_level(VERDICT) is None, "one hold of K played the whole match"
    hands_alive(window)
    screen.key("k")
    until(VERDICT, lambda: top_level(VERDICT))
    print("a held K plays one game: ok")
    answer_at_once(screen, game, VERDICT, "Return")  # Tak: a new match

    # Back to one-game matches: each throw ends one with the verdict question.
    until("game window active", lambda: active(window))
    screen.key_down("Shift_L")
    screen.key("Tab")  # back to the spin edit
    screen.key_up("Shift_L")
    screen.key("Down")
    screen.key("Tab")
    thrown, box = throw(screen, window, "n", VERDICT)
    print(VERDICT, [c.name for c in children(box)])
    throw_keys_do_nothing(screen, game, thrown, VERDICT, "n")
    answer_at_once(screen, game, VERDICT, "t")
    print(f"{VERDICT}: T answers Tak: ok")
    throw(screen, window, "k", VERDICT)
    answer_at_once(screen, game, VERDICT, "Return")
    print(f"{VERDICT}: Enter as soon as it is up answers Tak: ok")

    # The close question is no throw's: N is Nie, and the window stays.
    screen.close(screen.wait_for("Tralikon"))
    until("close question", lambda: top_level("Zamykanie programu"))
    until("close question active", lambda: active(top_level("Zamykanie programu")))
    answer_at_once(screen, game, "Zamykanie programu", "n")
    assert top_level(GAME, "frame") is not None
    print("close question: N answers Nie: ok")
    until("game window active", lambda: active(window))
    screen.close(screen.wait_for("Tralikon"))
    until("close question", lambda: top_level("Zamykanie programu"))
    until("close question active", lambda: active(top_level("Zamykanie programu")))
    screen.key("Return")
    assert game.wait(timeout=20) == 0

    # No pictures anywhere: the binary alone in a folder of its own, played from an empty one.
    alone = tempfile.mkdtemp()
    folders.append(alone)
    os.mkdir(os.path.join(alone, "bin"))
    executable = os.path.join(alone, "bin", "tralikon")
    shutil.copy(binary, executable)
    empty = os.path.join(alone, "play")
    os.mkdir(empty)
    game, window = start(screen, empty, executable)
    screen.key("Tab")  # to START
    # The error box's caption is the application's title, from the executable's name. Its one
    # button, OK, has no letter that a throw key could press in any of Qt's languages.
    throw(screen, window, "k", "tralikon")
    answer_at_once(screen, game, "tralikon", "Return")
    # The throw buttons stay alive after a failed picture: the next throw fails at once again.
    until("game window active", lambda: active(window))
    screen.key("k")
    until("tralikon", lambda: top_level("tralikon"))
    until("tralikon active", lambda: active(top_level("tralikon")))
    answer_at_once(screen, game, "tralikon", "Return")
    print("missing-picture error box: Enter as soon as it is up answers it: ok")
    screen.close(screen.wait_for("Tralikon"))
    until("close question", lambda: top_level("Zamykanie programu"))
    until("close question active", lambda: active(top_level("Zamykanie programu")))
    screen.key("Return")
    assert game.wait(timeout=20) == 0
finally:
    kill_running(game, manager)
    for folder in folders:
        shutil.rmtree(folder, ignore_errors=True)
