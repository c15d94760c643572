# SPDX-License-Identifier: MIT
"""The real game under Xvfb: the start menu comes up alone, the beta notice shows, the
single-player window replaces the menu, a match is played with the mouse, and Yes to the close
question ends with exit code 0. A second run answers No at the end of a match: the game ends at
once with exit code 0, and no close question comes."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from own_session import kill_running
from x11 import HANG, Screen

binary, pictures = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
for name in ("Kamien.bmp", "Papier.bmp", "Nozyce.bmp"):
    shutil.copy(os.path.join(pictures, name), work)


def open_single_player(screen):
    menu = screen.wait_for("Form2")
    screen.click(menu, 92, 164)  # SinglePlayer
    game_window = screen.wait_for("Tralikon")
    screen.wait_for("Form2", present=False)
    return game_window


def play_one_game_match(screen, game_window):
    """START, then Rock as soon as the pause lets it through; returns the verdict box."""
    screen.click(game_window, 396, 36)
    end = time.monotonic() + HANG
    while time.monotonic() < end:
        screen.click(game_window, 60, 340)  # does nothing while the throws are disabled
        if "Koniec Gry" in screen.titles():
            return screen.wait_for("Koniec Gry")
        time.sleep(0.1)
    raise AssertionError(f"no verdict; windows: {screen.titles()}")


game = None
try:
    screen = Screen()
    game = subprocess.Popen([binary], cwd=work)
    menu = screen.wait_for("Form2")
    assert screen.titles() == ["Form2"], screen.titles()

    screen.click(menu, 300, 164)  # MultiPlayer
    notice = screen.wait_for("Multiplayer")
    screen.close(notice)
    screen.wait_for("Multiplayer", present=False)
    assert screen.titles() == ["Form2"], screen.titles()

    game_window = open_single_player(screen)

    # A one-game match with the mouse: START, the pause, a throw, the verdict; Yes resets.
    verdict = play_one_game_match(screen, game_window)
    screen.answer(verdict, "Return")
    screen.wait_for("Koniec Gry", present=False)
    assert game.poll() is None, "Yes ended the game"

    screen.close(game_window)
    question = screen.wait_for("Zamykanie programu")
    screen.answer(question, "Return")  # Yes is the default button
    assert game.wait(timeout=HANG) == 0
    print("start menu, notice, single-player window and close: ok")

    # No at the end of a match ends the game: exit code 0, and no close question on the way.
    game = subprocess.Popen([binary], cwd=work)
    verdict = play_one_game_match(screen, open_single_player(screen))
    screen.answer(verdict, "Tab", "space")  # from Yes, the default, to No
    end = time.monotonic() + HANG
    while game.poll() is None and time.monotonic() < end:
        assert "Zamykanie programu" not in screen.titles(), "No asked the close question"
        time.sleep(0.05)
    assert game.wait(timeout=1) == 0
    print("No at the end of a match: ok")
finally:
    kill_running(game)
    shutil.rmtree(work, ignore_errors=True)
