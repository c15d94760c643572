# SPDX-License-Identifier: MIT
"""The installed game, staged with DESTDIR under a prefix chosen at install time: the desktop's
own tools accept its entry, metainfo and manual page, the binary carries no RUNPATH, the command
line answers without a display and hands Qt its own options, and started from an empty folder it
shows the computer's picture and plays a game to its verdict without an error box."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

from atspi import Comings, Role, by_name, press, pump, start_game, top_level, until
from own_session import kill_running
from x11 import HANG, Screen

cmake, build = sys.argv[1], sys.argv[2]
PICTURES = ("Kamien.bmp", "Papier.bmp", "Nozyce.bmp")


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=60, **kwargs)


def check_tool(*command):
    result = run(*command)
    assert result.returncode == 0 and "W:" not in result.stdout and not result.stderr.strip(), \
        (command, result.returncode, result.stdout, result.stderr)


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", header[16:24])


def bmp_pixels(path):
    """Rows top-down of (r, g, b) from a bottom-up 24-bit BMP."""
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height - 1, -1, -1):
        row = data[offset + y * stride:offset + y * stride + width * 3]
        rows.append([(row[x + 2], row[x + 1], row[x]) for x in range(0, width * 3, 3)])
    return rows


stage = tempfile.mkdtemp()
empty = tempfile.mkdtemp()
game = None
try:
    # Configured for the default prefix, installed for another: nothing may point at the first.
    prefix = "/usr"
    result = run(cmake, "--install", build, "--prefix", prefix, env=dict(os.environ, DESTDIR=stage))
    assert result.returncode == 0, result.stderr
    root = stage + prefix
    share = os.path.join(root, "share")
    binary = os.path.join(root, "bin", "tralikon")

    check_tool("desktop-file-validate", os.path.join(share, "applications", "tralikon.desktop"))
    check_tool("appstreamcli", "validate", "--no-net", "--explain",
               os.path.join(share, "metainfo", "io.github.tralikon.tralikon.metainfo.xml"))
    check_tool("man", "--warnings", "-l", "-Tutf8", os.path.join(share, "man", "man6", "tralikon.6.gz"))
    for size in (16, 22, 24, 32, 48, 64, 128, 256):
        icon = os.path.join(share, "icons", "hicolor", f"{size}x{size}", "apps", "tralikon.png")
        assert png_size(icon) == (size, size), icon
    assert os.path.isfile(os.path.join(share, "icons", "hicolor", "scalable", "apps", "tralikon.svg"))
    for name in ("LICENSE", "LICENSE-Noto-Emoji.txt", "copyright"):
        assert os.path.isfile(os.path.join(share, "doc", "tralikon", name)), name

    dynamic = run("readelf", "--dynamic", binary).stdout
    assert "RUNPATH" not in dynamic and "RPATH" not in dynamic, dynamic

    # Without a display: --help and --version answer, anything else is one line and an exit code,
    # never an abort; until Qt has a display it has not taken its own options, so no option is
    # called unknown there.
    headless = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    for arguments, env, code, out, err_lines in [
        (["--help"], headless, 0, "Usage: tralikon [options]", 0),
        (["--version"], headless, 0, "tralikon 1.0", 0),
        (["--bogus"], headless, 1, "", 1),
        (["extra"], headless, 1, "", 1),
        ([], headless, 1, "", 1),
        ([], dict(headless, DISPLAY=":1999"), 1, "", 1),  # set, but no server there
    ]:
        result = run(binary, *arguments, env=env, cwd=empty)
        assert result.returncode == code, (arguments, result.returncode, result.stderr)
        assert out in result.stdout, (arguments, result.stdout)
        assert len(result.stderr.splitlines()) == err_lines, (arguments, result.stderr)

    # Qt's own options reach Qt: -title names the first window shown, the start menu, which closes
    # with no question.
    screen = Screen()
    game = subprocess.Popen([binary, "-title", "Tralikon-title"], cwd=empty)
    screen.close(screen.wait_for("Tralikon-title"))
    assert game.wait(timeout=HANG) == 0

    hands = Comings("Kamień")
    game = start_game([binary], cwd=empty,
                      env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    menu = screen.wait_for("Form2")
    screen.click(menu, 92, 164)  # SinglePlayer
    window = screen.wait_for("Tralikon")
    frame = until("game frame", lambda: top_level("Tralikon – gra z komputerem", Role.FRAME), HANG)
    by_name(frame, "Ilość gier", Role.SPIN_BUTTON).queryValue().currentValue = 2
    installed = [bmp_pixels(os.path.join(share, "tralikon", name)) for name in PICTURES]

    def image1():
        """Image1 as the screen shows it (ZPixmap, BGRX)."""
        shown = window.get_image(120, 160, 73, 73, 2, 0xFFFFFFFF)
        return [[(shown.data[i + 2], shown.data[i + 1], shown.data[i])
                 for i in range(r, r + 73 * 4, 4)] for r in range(0, 73 * 73 * 4, 73 * 4)]

    # A 2-game match. The first game's picture stays up until the pause ends and the hands come
    # alive again, 750 ms after the throw: it is read once the window has painted it, and must
    # have been seen by then. (The last game's pause runs while the verdict question is made,
    # which under load may take longer.)
    screen.click(window, 396, 36)  # START
    for game_number in (1, 2):
        until(f"the hands alive for game {game_number}", lambda: hands.count >= game_number, HANG)
        screen.click(window, 60, 340)  # Rock
        end = time.monotonic() + HANG
        while game_number == 1 and image1() not in installed:
            assert hands.count < 2 and time.monotonic() < end, \
                "Image1 showed none of the installed pictures"
            pump(0.02)
    screen.wait_for("Koniec Gry", timeout=HANG)
    # The verdict came, so the game resolved; a failed picture would have been a second box.
    assert screen.titles() == ["Koniec Gry", "Tralikon"], screen.titles()

    # The boxes answered as a screen reader does, by their buttons' actions: with the
    # accessibility bus on, a key still waiting for the bus's word as the game quits stays in
    # Qt's queue, which the leak checker reports (the keys of the boxes are e2e/keys' part).
    press(until("verdict question", lambda: top_level("Koniec Gry"), HANG), "Yes")
    screen.wait_for("Koniec Gry", present=False)
    screen.close(window)
    press(until("close question", lambda: top_level("Zamykanie programu"), HANG), "Yes")
    assert game.wait(timeout=HANG) == 0
    print("staged install validated, no RUNPATH, command line, played from an empty folder: ok")
finally:
    kill_running(game)
    shutil.rmtree(stage, ignore_errors=True)
    shutil.rmtree(empty, ignore_errors=True)
