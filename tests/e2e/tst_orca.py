# SPDX-License-Identifier: MIT
"""The real screen reader on the real game: Orca under a window manager, on an accessibility
bus of the test's own session, hears a 3-game match played from the keyboard alone. Its debug
log's SPEECH OUTPUT lines must tell each game's result, the computer's throw and the score that
changed, tell the player when to throw, and read the verdict question. Prints what Orca said."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import tty

from x11 import BOX_SETTLES, Screen

binary, pictures = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
for name in ("Kamien.bmp", "Papier.bmp", "Nozyce.bmp"):
    shutil.copy(os.path.join(pictures, name), work)
prefs = tempfile.mkdtemp()

THROWS = ["Kamień", "Papier", "Nożyce"]
RESULTS = {0: "Remis!", 1: "Przegrałeś!", 2: "Wygrałeś!"}  # by (computer - player) mod 3
QUESTIONS = {"Wygrałeś!": "Gratulacje! Wygrałes!", "Przegrałeś!": "Niestety przegrałes!",
             "Remis!": "Remis!"}
# The text between quotes, then the voice Orca used: "SPEECH OUTPUT: 'START push button.'{...}".
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)' ?(?:voice=\w+)?\{.*\}$")
NOTICE = re.compile(r"notification (Wygrałeś!|Przegrałeś!|Remis!) Komputer: (\w+)\.(?: (.*?))?\.?")


class Speech:
    """Orca's SPEECH OUTPUT lines as it writes them. Its debug log is a terminal: Python writes a
    file block by block but a terminal line by line, so each line is here as soon as it is
    said."""

    def __init__(self):
        self.master, slave = os.openpty()
        tty.setraw(slave)  # no line-end translation
        self.path = os.ttyname(slave)
        self._slave = slave
        os.set_blocking(self.master, False)
        self.partial = b""
        self.lines = []
        self.seen = 0  # lines already matched by an earlier wait

    def _read(self):
        while True:
            try:
                data = os.read(self.master, 65536)
            except (BlockingIOError, OSError):
                return
            if not data:
                return
            *complete, self.partial = (self.partial + data).split(b"\n")
            for raw in complete:
                match = SPOKEN.search(raw.decode("utf-8", "replace"))
                if match:
                    self.lines.append(match.group(1).strip())

    def wait(self, what, predicate, timeout=30.0):
        """The first line after those already matched that satisfies the predicate."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self._read()
            for i in range(self.seen, len(self.lines)):
                if predicate(self.lines[i]):
                    self.seen = i + 1
                    return self.lines[i]
            time.sleep(0.05)
        raise AssertionError(f"Orca never said {what}; it said: {self.lines}")

    def said(self, text):
        return self.wait(repr(text), lambda line: line.rstrip(".") == text.rstrip("."))


screen = Screen()
manager = screen.window_manager()
speech = Speech()
# Orca's own words in one language, whatever the machine's; the game's are Polish always. No
# speech server: the log has every line Orca speaks without one, and a machine with no sound
# would leave Speech Dispatcher's start-up hanging.
orca = subprocess.Popen(["orca", "--replace", "--debug-file", speech.path, "-u", prefs],
                        env=dict(os.environ, LANG="C.UTF-8", LANGUAGE="", SPEECHD_CMD="/bin/false"),
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
game = None
try:
    speech.said("Screen reader on.")
    game = subprocess.Popen([binary], cwd=work,
                            env=dict(os.environ, LANG="pl_PL.UTF-8",
                                     QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    speech.said("SinglePlayer push button")
    screen.key("Return")
    speech.said("Ilość gier 1 spin button")
    # Typed over, not stepped with the arrows: while Orca is slow to take a key, Qt holds the
    # key back and a spin box sees an arrow held long enough to step on by itself.
    screen.key_down("Control_L")
    screen.key("a")
    screen.key_up("Control_L")
    screen.key("3")
    screen.key("Tab")
    speech.said("START push button")
    screen.key("Return")

    scores = {"gracza": 0, "komputera": 0}
    for game_number, (key, player) in enumerate((("k", 0), ("p", 1), ("n", 2)), start=1):
        speech.said("notification Rzucaj")
        screen.key(key)
        line = speech.wait(f"game {game_number}'s result", NOTICE.fullmatch)
        result, computer, score = NOTICE.fullmatch(line).groups()
        assert computer in THROWS, line
        assert result == RESULTS[(THROWS.index(computer) - player) % 3], line
        if result == "Remis!":
            assert score is None, line
        else:
            side = "gracza" if result == "Wygrałeś!" else "komputera"
            scores[side] += 1
            assert score == f"Wynik {side}: {scores[side]}", line

    verdict = ("Wygrałeś!" if scores["gracza"] > scores["komputera"]
               else "Przegrałeś!" if scores["gracza"] < scores["komputera"] else "Remis!")
    speech.said("alert Koniec Gry")
    asked = time.monotonic()
    speech.said(f"{QUESTIONS[verdict]} Czy chcesz rozpocząc nową grę ?")
    speech.said("Tak push button")
    # Answered once the window manager has settled the box, as a player who heard it out would.
    time.sleep(max(0.0, asked + BOX_SETTLES - time.monotonic()))
    screen.key("Tab")
    speech.said("Nie push button")
    screen.key("space")
    assert game.wait(timeout=20) == 0
    print("\n".join(f"SPEECH OUTPUT: '{line}'" for line in speech.lines))
    print("Orca heard a 3-game match played from the keyboard: ok")
finally:
    for process in (game, orca, manager):
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
    shutil.rmtree(work, ignore_errors=True)
    shutil.rmtree(prefs, ignore_errors=True)
