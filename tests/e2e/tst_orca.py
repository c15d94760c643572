# SPDX-License-Identifier: MIT
"""The real screen reader on the real game: Orca under a window manager, on an accessibility
bus of the test's own session, hears a 3-game match played from the keyboard, then a 1-game
match under GNOME's desktop name (whose theme lays the question's buttons out the other way
round). Its debug log's SPEECH OUTPUT lines must name each control the focus reaches, tell each
game's result, the computer's throw and the score that changed, tell the player when to throw,
read the verdict question and land on "Tak", the default answer. One game of the first match is
heard late, as on a loaded machine: Orca is held stopped while the throw (a screen reader's
action), its result and the pause's "Rzucaj" come, and must still tell that result. What is
checked is what the player needs to hear: the names, the results, the scores; not the word for
a role, which differs between Orca's releases ("push button" in Orca 43, "button" in 48). Prints
what Orca said; TRALIKON_ORCA_LOG names a file for its whole debug log."""
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import tty

import atspi
from own_session import kill_running
from x11 import HANG, Screen

binary, pictures = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
for name in ("Kamien.bmp", "Papier.bmp", "Nozyce.bmp"):
    shutil.copy(os.path.join(pictures, name), work)
prefs = tempfile.mkdtemp()

THROWS = ["Kamień", "Papier", "Nożyce"]
RESULTS = {0: "Remis!", 1: "Przegrałeś!", 2: "Wygrałeś!"}  # by (computer - player) mod 3
QUESTIONS = {"Wygrałeś!": "Gratulacje! Wygrałes!", "Przegrałeś!": "Niestety przegrałes!",
             "Remis!": "Remis!"}
# The text between quotes, then the voice Orca used: "SPEECH OUTPUT: 'START push button.'{...}";
# Orca 51 writes some voices (a notice's, in its language) over several lines.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)' ?(?:voice=\w+)?\{")
# A game's notice, after whatever word the release puts before it.
NOTICE = re.compile(r"(?:^|.* )(Wygrałeś!|Przegrałeś!|Remis!) Komputer: (\w+)\.(?: (.*?))?\.?")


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
        where = os.environ.get("TRALIKON_ORCA_LOG")
        self.log = open(where, "w", encoding="utf-8") if where else None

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
                text = raw.decode("utf-8", "replace")
                if self.log:
                    self.log.write(text + "\n")
                match = SPOKEN.search(text)
                if match:
                    self.lines.append(match.group(1).strip())

    def wait(self, what, predicate, timeout=HANG):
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

    def told(self, text):
        """A line that holds the text as its own words, whatever else the release says."""
        return self.wait(repr(text), lambda line: f" {text} " in f" {line.rstrip('.')} ")

    def focused(self, *names):
        """The next line that names one of the controls (its first words), and which; its role
        word, if any, is the release's own."""
        def names_one(line):
            return any(starts(line, name) for name in names)

        line = self.wait(" or ".join(map(repr, names)) + " as the focus came to it", names_one)
        return next(name for name in names if starts(line, name)), line


def starts(line, name):
    return line == name or line.startswith(name + " ") or line.startswith(name + ".")


def thrown_while_orca_is_late(window, throw):
    """A throw that Orca reads late, as it does on a loaded machine: Orca is stopped, the hand
    is pressed as a screen reader's action does (no key, which Orca 43 takes ahead of the game),
    and Orca goes on only once the result and the pause's "Rzucaj" have both become showing.
    They are counted from the events the test hears itself, only from its listener's start:
    what came before has reached Orca already, as Orca has told it."""
    shown = []

    def record(event):
        try:
            if event.detail1 and atspi.role_of(event.source) == atspi.Role.NOTIFICATION:
                shown.append(event.source)
        except atspi.GLib.GError:
            pass

    atspi.pyatspi.Registry.registerEventListener(record, "object:state-changed:showing")
    itself = orca_itself()
    os.kill(itself, signal.SIGSTOP)
    try:
        atspi.press(window, throw)
        atspi.until("the result and the pause's notice shown while Orca is stopped",
                    lambda: len(shown) >= 2, timeout=HANG)
    finally:
        os.kill(itself, signal.SIGCONT)
        atspi.pyatspi.Registry.deregisterEventListener(record, "object:state-changed:showing")


def match(keys, desktop=None, late=None):
    """One match of len(keys) games, the computer's throws told and checked, answered "Nie" at
    the verdict with Tab and Space: the game ends with exit code 0. The game numbered late is
    thrown while Orca is stopped."""
    env = {k: v for k, v in os.environ.items() if k != "XDG_CURRENT_DESKTOP"}
    if desktop:
        env["XDG_CURRENT_DESKTOP"] = desktop
    where = f"under XDG_CURRENT_DESKTOP={desktop}" if desktop else "with no desktop name"
    game = atspi.start_game([binary], cwd=work,
                            env=dict(env, LANG="pl_PL.UTF-8", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    games.append(game)
    speech.focused("SinglePlayer")
    # The last match's game gave its menu the focus as it ended, and a late Orca may say so only
    # now: the Return waits for this game's own menu to hold the keyboard.
    screen.wait_active(screen.wait_for("Form2"))
    before_window = speech.seen
    screen.key("Return")
    if desktop is None:
        # Orca 48 takes its keys beside the game, not ahead of it: where it gets to the Return
        # only once the game window has come, it makes the focused spin edit its focus without
        # a word and tells the window alone. A player then asks Orca where the focus is (its
        # "where am I", keypad Enter), and so does the test once Orca has told the window or
        # the spin edit. Told as the focus came or as the answer (which puts the role word first
        # in Orca 43), the spin edit's name and value must be heard.
        speech.focused("Tralikon – gra z komputerem", "Ilość gier")
        screen.key("KP_Enter")
        speech.seen = before_window
        line = speech.told("Ilość gier")
        assert " 1 " in f" {line.rstrip('.')} ", f"the spin edit's value is not told: {line!r}"
    else:
        # Heard in the first match already. What this match is for is the verdict's focus.
        screen.wait_active(screen.wait_for("Tralikon"))  # the game window's caption
    # Typed over, not stepped with the arrows: while Orca is slow to take a key, Qt holds the
    # key back and a spin box sees an arrow held long enough to step on by itself.
    screen.key_down("Control_L")
    screen.key("a")
    screen.key_up("Control_L")
    screen.key(str(len(keys)))
    screen.key("Tab")
    speech.focused("START")
    screen.key("Return")

    scores = {"gracza": 0, "komputera": 0}
    for game_number, key in enumerate(keys, start=1):
        player = "kpn".index(key)
        speech.told("Rzucaj")
        before_result = speech.seen
        if game_number == late:
            window = atspi.until("the game window on the bus",
                                 lambda: atspi.top_level("Tralikon – gra z komputerem"))
            thrown_while_orca_is_late(window, THROWS[player])
        else:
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
    # The last game's notice and the verdict come together, and Orca 48 speaks a window's alert
    # before a notice it took just ahead of it: the verdict is looked for from before that result.
    speech.seen = before_result
    speech.told("Koniec Gry")
    speech.told(f"{QUESTIONS[verdict]} Czy chcesz rozpocząc nową grę ?")
    answer, line = speech.focused("Tak", "Nie")
    assert answer == "Tak", f"{where} the verdict's focus came on {line!r}, not on Tak"
    screen.wait_active(screen.wait_for("Koniec Gry"))
    screen.key("Tab")
    speech.focused("Nie")
    screen.key("space")
    assert game.wait(timeout=HANG) == 0
    screen.wait_for("Form2", present=False)
    print(f"Orca heard a {len(keys)}-game match {where}, played from the keyboard: ok",
          flush=True)


screen = Screen()
manager = screen.window_manager()
speech = Speech()


# Orca in a process namespace of its own, with its own /proc: `orca --replace` kills every other
# Orca of the user that it sees, the developer's own screen reader or another suite's among them.
# A system whose /proc takes no second mount (bubblewrap's, in a tools/test-in system) has its own
# processes already.
OWN_PROCESSES = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child", "--"]
if subprocess.run(OWN_PROCESSES + ["true"], stderr=subprocess.DEVNULL).returncode != 0:
    print("no process namespace with its own /proc here: Orca runs beside this system's",
          flush=True)
    OWN_PROCESSES = []


def orca_itself():
    """Orca's own process, the one to stop and go on: unshare's child where unshare started it."""
    if not OWN_PROCESSES:
        return orca.pid
    children = pathlib.Path(f"/proc/{orca.pid}/task/{orca.pid}/children")
    found = atspi.until("Orca's process", lambda: children.read_text().split(), timeout=HANG)
    return int(found[0])


def start_orca():
    """Orca, once it has said it is on. Its own words in one language, whatever the machine's;
    the game's are Polish always. No speech server: the log has every line Orca speaks without
    one, and a machine with no sound would leave Speech Dispatcher's start-up hanging."""
    global orca
    orca = subprocess.Popen(OWN_PROCESSES + ["orca", "--replace", "--debug-file", speech.path,
                                             "-u", prefs],
                            env=dict(os.environ, LANG="C.UTF-8", LANGUAGE="",
                                     SPEECHD_CMD="/bin/false"),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Orca's start is the slowest step on a loaded machine (a Python program that loads its
    # whole toolkit): a longer guard there, within the test's own time limit.
    speech.wait("'Screen reader on.'", lambda line: line.rstrip(".") == "Screen reader on",
                timeout=4 * HANG)


orca = None
games = []
try:
    start_orca()
    match(["k", "p", "n"], late=2)
    # Each match with an Orca of its own: a late Orca 48 that is still reading the events of a
    # game that has ended takes the window gone as the end of all it knows, and may then miss
    # the next game's window, as a player who starts the game again that fast may meet too.
    kill_running(orca)
    start_orca()
    match(["k"], desktop="GNOME")
finally:
    print("\n".join(f"SPEECH OUTPUT: '{line}'" for line in speech.lines))
    kill_running(*games, orca, manager)
    shutil.rmtree(work, ignore_errors=True)
    shutil.rmtree(prefs, ignore_errors=True)
