# SPDX-License-Identifier: MIT
"""The real game on a Wayland desktop (weston's headless backend, its desktop shell, Qt's
Wayland platform), played through AT-SPI actions alone: a one-game match, whose result is told
to the screen reader and whose verdict question comes up over the game window, not wherever the
compositor would put a window of its own. A client cannot learn where its windows are on
Wayland, so the compositor's own screenshots show where they are."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import gi
import pyatspi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

from atspi import by_name, enabled, press, text_of_alert, top_level, until  # noqa: E402

binary, pictures = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
for name in ("Kamien.bmp", "Papier.bmp", "Nozyce.bmp"):
    shutil.copy(os.path.join(pictures, name), work)
runtime = tempfile.mkdtemp()
os.chmod(runtime, 0o700)
shots = tempfile.mkdtemp()

WIDTH, HEIGHT = 1280, 1024
PANEL = 40  # the shell's panel at the top, whose clock changes on its own
SOCKET = "tralikon-e2e"

base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
base["XDG_RUNTIME_DIR"] = runtime
# The debug protocol is what lets weston's screenshooter client take the output's pixels.
compositor = subprocess.Popen(
    ["weston", "--backend=headless-backend.so", "--use-pixman", f"--width={WIDTH}",
     f"--height={HEIGHT}", f"--socket={SOCKET}", "--idle-time=0", "--debug",
     f"--log={os.path.join(runtime, 'weston.log')}"], env=base)
shot_env = dict(base, WAYLAND_DISPLAY=SOCKET)
shot_count = 0


def screenshot():
    """The output's pixels as (rowstride, channels, bytes)."""
    global shot_count
    shot_count += 1
    folder = os.path.join(shots, str(shot_count))
    os.mkdir(folder)
    subprocess.run(["weston-screenshooter"], cwd=folder, env=shot_env, check=True, timeout=20)
    (name,) = os.listdir(folder)
    image = GdkPixbuf.Pixbuf.new_from_file(os.path.join(folder, name))
    assert (image.get_width(), image.get_height()) == (WIDTH, HEIGHT)
    return image.get_rowstride(), image.get_n_channels(), image.get_pixels()


def settled():
    """A screenshot once two in a row agree: the clients have drawn what they were told to."""
    last = screenshot()
    for _ in range(20):
        current = screenshot()
        if current == last:
            return current
        last = current
    raise AssertionError("the output never settled")


def changed(a, b):
    """The bounding box (left, top, right, bottom) of the pixels below the panel that differ,
    or None."""
    stride, channels, pa = a
    pb = b[2]
    left, top, right, bottom = WIDTH, HEIGHT, -1, -1
    for y in range(PANEL, HEIGHT):
        row = slice(y * stride, y * stride + WIDTH * channels)
        if pa[row] == pb[row]:
            continue
        start = y * stride
        xs = [x for x in range(WIDTH)
              if pa[start + x * channels:start + (x + 1) * channels]
              != pb[start + x * channels:start + (x + 1) * channels]]
        left, right = min(left, xs[0]), max(right, xs[-1])
        top, bottom = min(top, y), max(bottom, y)
    return None if right < 0 else (left, top, right, bottom)


def inside(inner, outer):
    return (outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2]
            and inner[3] <= outer[3])


notices = []


def record(event):
    if event.source and event.source.getRoleName() == "notification" and event.detail1:
        notices.append(event.source.name)


game = None
try:
    end = time.monotonic() + 20
    while not os.path.exists(os.path.join(runtime, SOCKET)):
        assert time.monotonic() < end and compositor.poll() is None, "weston never came up"
        time.sleep(0.05)
    desktop = settled()

    pyatspi.Registry.registerEventListener(record, "object:state-changed:showing")
    game = subprocess.Popen(
        [binary], cwd=work,
        env=dict(shot_env, QT_QPA_PLATFORM="wayland", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                 LANG="pl_PL.UTF-8"))
    menu = until("start menu frame", lambda: top_level("Tralikon – menu główne", "frame"))
    press(menu, "SinglePlayer")
    game_window = until("game frame", lambda: top_level("Tralikon – gra z komputerem", "frame"))
    until("start menu hidden", lambda: top_level("Tralikon – menu główne") is None)
    press(game_window, "START")
    rock = by_name(game_window, "Kamień")
    until("throw buttons enabled after the pause", lambda: enabled(rock))
    playing = settled()
    window = changed(desktop, playing)
    assert window, "the game window is not on the output"
    print("game window", window)

    press(game_window, "Kamień")
    verdict = until("verdict question", lambda: top_level("Koniec Gry"))
    question = text_of_alert(verdict)
    print("verdict", question, "notices", notices)
    assert question and question[0].endswith("Czy chcesz rozpocząc nową grę ?"), question
    until("the result told", lambda: any(n.startswith(("Wygrałeś!", "Przegrałeś!", "Remis!"))
                                         for n in notices))
    asking = settled()
    box = changed(playing, asking)
    print("changed with the box", box)
    assert box and inside(box, window), f"the box {box} is not over the game window {window}"

    press(verdict, "Nie")
    assert game.wait(timeout=20) == 0
    print("a one-game match on Wayland, its box over the game window: ok")
finally:
    if game is not None and game.poll() is None:
        game.kill()
        game.wait()
    compositor.terminate()
    compositor.wait(timeout=20)
    for folder in (work, runtime, shots):
        shutil.rmtree(folder, ignore_errors=True)
