# SPDX-License-Identifier: MIT
"""The real game under Xvfb: the start menu comes up alone, the beta notice shows, the
single-player window replaces the menu, a match is played with the mouse, and Yes to the close
question ends with exit code 0."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from x11 import Screen

binary, pictures = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
for name in ("Kamien.bmp", "Papier.bmp", "Nozyce.bmp"):
    shutil.copy(os.path.join(pictures, name), work)

game = subprocess.Popen([binary], cwd=work)
try:
    screen = Screen()
    menu = screen.wait_for("Form2")
    assert screen.titles() == ["Form2"], screen.titles()

    screen.click(menu, 300, 164)  # MultiPlayer
    notice = screen.wait_for("Multiplayer")
    screen.close(notice)
    screen.wait_for("Multiplayer", present=False)
    assert screen.titles() == ["Form2"], screen.titles()

    screen.click(menu, 92, 164)  # SinglePlayer
    game_window = screen.wait_for("Tralikon")
    screen.wait_for("Form2", present=False)

    # A one-game match with the mouse: START, the pause, a throw, the verdict; Yes resets.
    screen.click(game_window, 396, 36)
    time.sleep(1.0)
    screen.click(game_window, 60, 340)
    verdict = screen.wait_for("Koniec Gry")
    screen.click(verdict, 1, 1)
    screen.key("Return")
    screen.wait_for("Koniec Gry", present=False)
    assert game.poll() is None, "Yes ended the game"

    screen.close(game_window)
    question = screen.wait_for("Zamykanie programu")
    screen.click(question, 1, 1)  # take the pointer (and so the focus) into the box
    screen.key("Return")  # Yes is the default button
    assert game.wait(timeout=20) == 0
    print("start menu, notice, single-player window and close: ok")
finally:
    if game.poll() is None:
        game.kill()
        game.wait()
    shutil.rmtree(work, ignore_errors=True)
