# SPDX-License-Identifier: MIT
"""Where the real game's windows come up under a real window manager (openbox) on a 1280 x 1024
screen. At scale 1 every window fits, so each frame is exactly where its form puts it. At scale 2
the start menu and the game window would run off the screen: each whole frame, borders and title
bar, is moved onto it. At both the verdict box is a transient of the game window and comes up
centred over it, frame and all, as far as the screen lets it."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from own_session import kill_running
from x11 import Screen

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


def centred_inside(over, length, low, high):
    """Where a span of `length` starts centred on the span `over`, moved just inside [low, high)."""
    return max(low, min(over[0] + (over[1] - over[0] - length) // 2, high - length))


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
        game_frame = screen.frame(window)
        print(f"scale {scale}: the verdict box framed at {frame} over the game's {game_frame}")
        assert on_screen(frame), f"the box's frame {frame} runs off the screen"
        parent = box.get_wm_transient_for()
        assert parent is not None and parent.id == window.id, \
            f"the box is a transient of {parent and hex(parent.id)}, not of the game window"
        width, height = frame[2] - frame[0], frame[3] - frame[1]
        wanted = (centred_inside((game_frame[0], game_frame[2]), width, 0, WIDTH),
                  centred_inside((game_frame[1], game_frame[3]), height, 0, HEIGHT))
        # The box is placed before its own frame is known, as if framed as the game window is;
        # openbox frames a box of fixed size without the resize handle, a few pixels less.
        assert all(abs(a - b) <= 4 for a, b in zip(frame[:2], wanted)), \
            f"the box's frame at {frame[:2]}, not centred over the game window at {wanted}"
        screen.wait_active(box)
        screen.key("Tab")
        screen.key("space")  # No: the game ends
        assert game.wait(timeout=20) == 0
        game = None
    print("frames on the screen at scales 1 and 2, exact where they fit: ok")
finally:
    kill_running(game, manager)
    shutil.rmtree(work, ignore_errors=True)
