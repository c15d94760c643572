# SPDX-License-Identifier: MIT
"""Where the real game's windows come up under a real window manager (openbox) on a 1280 x 1024
screen. At scale 1 every window fits, so each frame is exactly where its form puts it, and the
verdict box is centred on the screen as ever. At scale 2 the start menu and the game window
would run off the screen: each whole frame, borders and title bar, is moved onto it."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from x11 import BOX_SETTLES, Screen

binary, pictures = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
for name in ("Kamien.bmp", "Papier.bmp", "Nozyce.bmp"):
    shutil.copy(os.path.join(pictures, name), work)
WIDTH, HEIGHT = 1280, 1024

# By scale: where each frame's top-left corner must be, or None for "anywhere on the screen".
ROWS = {
    "1": {"Form2": (343, 197), "Tralikon": (562, 86)},
    "2": {"Form2": None, "Tralikon": None},
}


def framed(screen, title):
    """The frame around the window once the window manager has framed it and it is still."""
    window = screen.wait_for(title)
    end = time.monotonic() + 20
    last = None
    while time.monotonic() < end:
        frame = screen.frame(window)
        if frame is not None and frame == last:
            return window, frame
        last = frame
        time.sleep(0.2)
    raise AssertionError(f"{title} was never framed still")


def on_screen(frame):
    left, top, right, bottom = frame
    return 0 <= left and 0 <= top and right <= WIDTH and bottom <= HEIGHT


screen = Screen()
manager = screen.window_manager()
game = None
try:
    for scale, expected in ROWS.items():
        game = subprocess.Popen([binary], cwd=work, env=dict(os.environ, QT_SCALE_FACTOR=scale))
        for title in ("Form2", "Tralikon"):
            window, frame = framed(screen, title)
            print(f"scale {scale}: {title} framed at {frame}")
            assert on_screen(frame), f"{title}'s frame {frame} runs off the screen"
            if expected[title] is not None:
                assert frame[:2] == expected[title], f"{title} moved from {expected[title]}"
            if title == "Form2":
                screen.key("Return")  # SinglePlayer, which has the focus
        screen.key("Tab")  # to START
        screen.key("Return")
        end = time.monotonic() + 20
        while "Koniec Gry" not in screen.titles():  # K throws once the hands are alive
            assert time.monotonic() < end, f"no verdict; windows: {screen.titles()}"
            screen.key("k")
            time.sleep(0.1)
        box, frame = framed(screen, "Koniec Gry")
        print(f"scale {scale}: the verdict box framed at {frame}, its own area at "
              f"{screen.client(box)}")
        assert on_screen(frame), f"the box's frame {frame} runs off the screen"
        if scale == "1":
            assert screen.client(box)[:2] == (440, 450), screen.client(box)
        time.sleep(BOX_SETTLES)
        screen.key("Tab")
        screen.key("space")  # No: the game ends
        assert game.wait(timeout=20) == 0
        game = None
    print("frames on the screen at scales 1 and 2, exact where they fit: ok")
finally:
    if game is not None and game.poll() is None:
        game.kill()
        game.wait()
    manager.kill()
    manager.wait()
    shutil.rmtree(work, ignore_errors=True)
