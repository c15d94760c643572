# SPDX-License-Identifier: MIT
"""The real game on a Wayland desktop (weston's headless backend and desktop shell, Qt's
Wayland platform), played through AT-SPI actions alone: a one-game match whose result is told
to the screen reader and whose verdict question is a transient of the game window. A client
cannot place its windows on Wayland; it tells the compositor whose transient a window is, and
desktops put it over that window. (Weston's own desktop shell puts every new window at a random
place, so what is checked is what the compositor is told, read from Wayland's protocol trace.)"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

from atspi import (Role, by_name, enabled, press, role_of, start_game, text_of_alert, top_level,
                   until)
from own_session import kill_running

binary, pictures = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
for name in ("Kamien.bmp", "Papier.bmp", "Nozyce.bmp"):
    shutil.copy(os.path.join(pictures, name), work)
runtime = tempfile.mkdtemp()
os.chmod(runtime, 0o700)
SOCKET = "tralikon-e2e"
trace_path = os.path.join(work, "wayland.trace")

base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
base["XDG_RUNTIME_DIR"] = runtime
compositor = subprocess.Popen(
    ["weston", "--backend=headless-backend.so", "--width=1280", "--height=1024",
     f"--socket={SOCKET}", "--idle-time=0", f"--log={os.path.join(runtime, 'weston.log')}"],
    env=base)


def toplevel(trace, title):
    """The protocol object of the toplevel window with this title (xdg_toplevel@23 as
    libwayland 1.21 writes it, xdg_toplevel#23 as 1.23 does)."""
    found = re.findall(r"-> (xdg_toplevel[@#]\d+)\.set_title\(\"" + re.escape(title) + r"\"\)",
                       trace)
    assert found, f"no window {title!r} in the protocol trace"
    return found[-1]


notices = []


def record(event):
    if event.source and role_of(event.source) == Role.NOTIFICATION and event.detail1:
        notices.append(event.source.name)


game = None
trace_file = None
try:
    end = time.monotonic() + 20
    while not os.path.exists(os.path.join(runtime, SOCKET)):
        assert time.monotonic() < end and compositor.poll() is None, "weston never came up"
        time.sleep(0.05)

    pyatspi.Registry.registerEventListener(record, "object:state-changed:showing")
    trace_file = open(trace_path, "w")
    game = start_game(
        [binary], cwd=work, stderr=trace_file,
        env=dict(base, WAYLAND_DISPLAY=SOCKET, QT_QPA_PLATFORM="wayland",
                 QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="pl_PL.UTF-8",
                 WAYLAND_DEBUG="client"))
    menu = until("start menu frame", lambda: top_level("Tralikon – menu główne", Role.FRAME))
    press(menu, "SinglePlayer")
    game_window = until("game frame", lambda: top_level("Tralikon – gra z komputerem", Role.FRAME))
    until("start menu hidden", lambda: top_level("Tralikon – menu główne") is None)
    press(game_window, "START")
    rock = by_name(game_window, "Kamień")
    until("throw buttons enabled after the pause", lambda: enabled(rock))
    press(game_window, "Kamień")
    verdict = until("verdict question", lambda: top_level("Koniec Gry"))
    question = text_of_alert(verdict)
    print("verdict", question, "notices", notices)
    assert question and question[0].endswith("Czy chcesz rozpocząc nową grę ?"), question
    until("the result told", lambda: any(n.startswith(("Wygrałeś!", "Przegrałeś!", "Remis!"))
                                         for n in notices))
    trace_file.flush()
    with open(trace_path, encoding="utf-8", errors="replace") as f:
        trace = f.read()
    box, window = toplevel(trace, "Koniec Gry"), toplevel(trace, "Tralikon")
    assert f"-> {box}.set_parent({window})" in trace, f"the box {box} is no transient of {window}"
    print(f"the box {box} is a transient of the game window {window}")

    press(verdict, "Nie")
    status = game.wait(timeout=60)
    if status != 0:
        # What the game said besides the protocol trace, such as a sanitizer's report.
        trace_file.flush()
        with open(trace_path, encoding="utf-8", errors="replace") as f:
            said = [line for line in f if not line.startswith("[")]
        sys.stderr.write("".join(said[-40:]))
    assert status == 0, status
    print("a one-game match on Wayland, its box the game window's transient: ok")
finally:
    kill_running(game)
    compositor.terminate()
    compositor.wait(timeout=60)
    if trace_file is not None:
        trace_file.close()
    for folder in (work, runtime):
        shutil.rmtree(folder, ignore_errors=True)
