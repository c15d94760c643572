# SPDX-License-Identifier: MIT
"""The real game, at a limit of 1,024 descriptors under a window manager, plays a 5-game match
from the keyboard while strangers attack its listener: 5,000 connections reset, 1 GiB of text
from 10 peers at once and 2,000 idle connections. The match goes as the computer's fixed throws
say; N pressed again 0.8 s after the last throw does not answer the verdict question, T (for
"Tak") does; no window but the game's own ever comes onto the screen; its memory stays within
24 MiB of what it took at start-up, during the attack and after; a second, 1-game match answered
"Nie" ends it with exit code 0. The attack is a fixed amount of work; the deadlines only guard
against a hang."""
import os
import resource
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi
from Xlib import X
from Xlib.ext import xtest

from atspi import (Comings, Role, active, button, by_name, children, enabled, focused, pump,
                   role_of, start_game, text_of_alert, top_level, top_levels, until)
from own_session import kill_running
from x11 import Screen

binary, pictures, attacker = sys.argv[1], sys.argv[2], sys.argv[3]

MENU = "Tralikon – menu główne"
GAME = "Tralikon – gra z komputerem"
VERDICT = "Koniec Gry"
# The game's own windows by their titles on the screen, with how often each may come: the start
# menu, the single-player window, and the verdict question of each of the two matches.
OWN_WINDOWS = {"Form2": 1, "Tralikon": 1, VERDICT: 2}
DESCRIPTORS = 1024
RSS_MARGIN_KIB = 24 * 1024
# Seconds, only against a hang: a step of the game, and the whole attack (the game reads 1 GiB,
# slowly under a sanitizer).
HANG = 120.0
ATTACK_HANG = 600.0

# The computer's first throws of every run, then the player's keys for the first match and what
# each game must show: K rock, P paper, N scissors.
COMPUTER = ["Papier", "Nożyce", "Papier", "Papier", "Papier", "Kamień"]
KEYS = {"k": "Kamień", "p": "Papier", "n": "Nożyce"}
BEATS = {"Kamień": "Nożyce", "Papier": "Kamień", "Nożyce": "Papier"}
FIRST_MATCH = ["k", "k", "p", "n", "n"]


def result(player, computer):
    if player == computer:
        return "Remis!"
    return "Wygrałeś!" if BEATS[player] == computer else "Przegrałeś!"


class WindowLog(threading.Thread):
    """Every window that comes onto the screen, from the X server's events on its own
    connection: a client that the window manager takes into its list, and a window mapped past
    it (override-redirect, as popups and tooltips are). Polling would miss a box that comes and
    goes between two looks."""

    def __init__(self):
        super().__init__(daemon=True)
        self.screen = Screen()
        self.screen.root.change_attributes(
            event_mask=X.SubstructureNotifyMask | X.PropertyChangeMask)
        self.screen.d.sync()
        self.known = set()
        self.appeared = []  # (seconds since start, window id, title)
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        self.began = time.monotonic()

    def _saw(self, window):
        if window.id in self.known:
            return
        self.known.add(window.id)
        title = self.screen._title(window)
        with self.lock:
            self.appeared.append((time.monotonic() - self.began, window.id, title))
        print(f"window appeared: {title!r}", flush=True)

    def _clients(self):
        managed = self.screen.root.get_full_property(self.screen.client_list, X.AnyPropertyType)
        return managed.value if managed else []

    def run(self):
        d = self.screen.d
        while not self.stopping.is_set():
            select.select([d.fileno()], [], [], 0.1)
            while d.pending_events():
                event = d.next_event()
                if event.type == X.PropertyNotify and event.atom == self.screen.client_list:
                    for wid in self._clients():
                        self._saw(d.create_resource_object("window", wid))
                elif event.type == X.MapNotify and event.override:
                    self._saw(event.window)

    def strangers(self):
        """Windows that are not the game's, or more of one than the game opens."""
        with self.lock:
            titles = [title for _, _, title in self.appeared]
        extra = []
        for title in sorted(set(titles), key=str):
            over = titles.count(title) - OWN_WINDOWS.get(title, 0)
            extra += [title] * max(0, over)
        return extra


class RssSampler(threading.Thread):
    """The game's resident memory, read over and over while the attack runs."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid = pid
        self.samples = []
        self.stopping = threading.Event()

    def run(self):
        while not self.stopping.is_set():
            value = rss_kib(self.pid)
            if value is not None:
                self.samples.append(value)
            time.sleep(0.05)


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


# The states of a socket whose own side has closed it: FIN_WAIT1, FIN_WAIT2, TIME_WAIT, LAST_ACK
# and CLOSING. Held by no process any more (inode 0), it is the kernel's alone, finishing the
# close: on a loaded machine a LAST_ACK was seen still waiting for the peer's answer a minute
# after the peers had gone.
CLOSED_HERE = {"04", "05", "06", "09", "0B"}


def tcp_on_port():
    """The network's TCP sockets to or from the game's port, as (game's side, state, bytes
    unread), but those closed and let go of (CLOSED_HERE)."""
    rows = []
    with open("/proc/net/tcp") as table:
        for row in list(table)[1:]:
            fields = row.split()
            local, remote, state, inode = fields[1], fields[2], fields[3], fields[9]
            unread = int(fields[4].split(":")[1], 16)
            if state in CLOSED_HERE and inode == "0":
                continue
            if local.endswith(":115C") or remote.endswith(":115C"):
                rows.append((local.endswith(":115C"), state, unread))
    return rows


def peers_gone():
    """The game has read and closed every connection whose peer closed. What may stay is its
    listener and connections whose peers went without a word: a peer that closed while the full
    accept queue dropped the last step of its handshake is never heard of again (its own side
    may linger a while in the kernel, sending a close that goes nowhere)."""
    for game_side, state, unread in tcp_on_port():
        if game_side and (unread or state == "08"):  # 08: CLOSE_WAIT, the peer closed
            return False
    return True


def sanitized(pid):
    """A sanitizer's allocator keeps what is freed in quarantine: its memory says nothing."""
    with open(f"/proc/{pid}/maps") as maps:
        return any("libasan" in line or "libtsan" in line for line in maps)


def line_of(process, what):
    ready, _, _ = select.select([process.stdout], [], [], HANG)
    assert ready, f"{what}: no word from the attacker"
    line = process.stdout.readline().strip()
    print(f"{what}: {line}", flush=True)
    return line


def finish(process, what):
    """Waits for an attacker to end, its standard input closed first (which tells the idle one
    to let its connections go); it says only a line or two, so its pipe never fills."""
    if process.stdin is not None:
        process.stdin.close()
    process.wait(timeout=ATTACK_HANG)
    for line in process.stdout.read().splitlines():
        print(f"{what}: {line} ({time.monotonic() - began:.0f} s into the attack)", flush=True)
    assert process.returncode == 0, f"{what} did not do its whole work ({process.returncode})"


def limit_descriptors():
    resource.setrlimit(resource.RLIMIT_NOFILE, (DESCRIPTORS, DESCRIPTORS))


results = []


def results_so_far():
    return list(results)


def scores(window):
    """(player's, computer's) as the labels show them; they stand until the next throw."""
    labels = [c.name for c in children(window) if role_of(c) == Role.LABEL]

    def score(prefix):
        value = next(n for n in labels if n.startswith(prefix))[len(prefix):]
        return int(value) if value else 0

    return score("Wynik gracza: "), score("Wynik komputera: ")


def set_games(screen, window, games):
    """The arrow keys in the focused spin edit, one press at a time: presses that come together
    may step it by more than one each."""
    spin = by_name(window, "Ilość gier", Role.SPIN_BUTTON)

    def value():
        return int(spin.queryText().getText(0, -1))

    while (now := value()) != games:
        screen.key("Up" if now < games else "Down")
        until(f"the number of games off {now}", lambda: value() != now, HANG)


def pressed(acc):
    return acc.getState().contains(pyatspi.STATE_PRESSED)


def still_on(game, after):
    """True while the game runs with its own windows alone; a game that has ended, or a window
    not the game's, fails the wait at once."""
    if game.poll() is not None:
        raise AssertionError(f"the game ended {after} (exit code {game.returncode})")
    strangers = windows.strangers()
    assert not strangers, f"windows not the game's came up {after}: {strangers}"
    return True


def play(screen, game, window, keys, again=None):
    """START, then each key as soon as the hands are alive, waiting for each game's result;
    again is pressed once more 0.8 s after the last throw. Returns the verdict box."""
    rock = by_name(window, "Kamień")
    alive = rock_alive.count
    screen.key("Return")  # START has the focus
    for i, key in enumerate(keys):
        # The hands' own "enabled" of this game: as read back, they may still seem alive from
        # the game before.
        until(f"hands alive for game {i + 1}",
              lambda: still_on(game, f"before game {i + 1}") and rock_alive.count > alive + i,
              HANG)
        assert enabled(rock), f"the hands came alive for game {i + 1} and are not"
        # Each game's result from the scores, which stand until the next throw: the result's
        # own text, read back late on a loaded machine, may be the pause's empty one already.
        went, (player, computer) = rock_alive.went, scores(window)
        screen.key(key)
        if i == len(keys) - 1 and again:
            pump(0.8)  # the game's announcements are taken in meanwhile
            screen.key(again)
        until(f"result of game {i + 1}", lambda: still_on(game, f"in game {i + 1}")
              and rock_alive.went > went, HANG)
        now = scores(window)
        results.append("Wygrałeś!" if now == (player + 1, computer)
                       else "Przegrałeś!" if now == (player, computer + 1)
                       else "Remis!" if now == (player, computer) else f"scores {now}")
    after = (f"after {again.upper()} was pressed 0.8 s after the last throw" if again
             else "at the verdict")
    return until("verdict question",
                 lambda: still_on(game, after) and top_level(VERDICT), HANG)


rock_alive = Comings("Kamień")
screen = Screen()
manager = screen.window_manager()
windows = WindowLog()
windows.start()
# The pointer away from every window, so that no tooltip comes of it.
xtest.fake_input(screen.d, X.MotionNotify, x=screen.root.get_geometry().width - 1,
                 y=screen.root.get_geometry().height - 1)
screen.d.sync()

work = tempfile.mkdtemp()
for name in ("Kamien.bmp", "Papier.bmp", "Nozyce.bmp"):
    shutil.copy(os.path.join(pictures, name), work)
game = None
attackers = []
sampler = None
rss = {}
try:
    game = start_game([binary], cwd=work, preexec_fn=limit_descriptors,
                      env=dict(os.environ, LANG="pl_PL.UTF-8",
                               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    menu = until("start menu", lambda: top_level(MENU, Role.FRAME), HANG)
    until("start menu active", lambda: active(menu), HANG)
    rss["start-up"] = rss_kib(game.pid)
    measured = not sanitized(game.pid)
    screen.key("Return")  # SinglePlayer has the focus
    window = until("game window", lambda: top_level(GAME, Role.FRAME), HANG)
    until("game window active", lambda: active(window), HANG)
    set_games(screen, window, 5)  # the spin edit has the focus
    screen.key("Tab")  # to START

    # The flood's peers connect first: once the idle ones fill the game's descriptors, any
    # later connection is closed as it comes.
    flood = subprocess.Popen([attacker, "flood", "10", str(1 << 30)], stdout=subprocess.PIPE,
                             text=True)
    attackers.append(flood)
    began = time.monotonic()
    assert line_of(flood, "flood") == "ready"
    resets = subprocess.Popen([attacker, "reset", "5000"], stdout=subprocess.PIPE, text=True)
    idle = subprocess.Popen([attacker, "idle", "2000"], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, text=True)
    attackers += [resets, idle]
    sampler = RssSampler(game.pid)
    sampler.start()

    verdict = play(screen, game, window, FIRST_MATCH, again="n")
    # Tab, then the focus on "Nie" with no button down: the N before it has reached the game
    # and done nothing (a button's letter presses it, and its click comes 100 ms later).
    after_n = "after N was pressed 0.8 s after the last throw"
    until("verdict question active", lambda: still_on(game, after_n) and active(verdict), HANG)
    screen.key("Tab")
    yes, no = button(verdict, "Tak"), button(verdict, "Nie")
    until("Tab to Nie", lambda: still_on(game, after_n) and focused(no)
          and not pressed(yes) and not pressed(no), HANG)
    assert top_level(VERDICT) is not None, f"the verdict question was answered {after_n}"
    expected = [result(KEYS[k], c) for k, c in zip(FIRST_MATCH, COMPUTER)]
    assert results_so_far() == expected, f"results {results_so_far()}, not {expected}"
    question = "Gratulacje! Wygrałes! Czy chcesz rozpocząc nową grę ?"
    assert text_of_alert(verdict) == [question], text_of_alert(verdict)
    labels = [c.name for c in children(window) if role_of(c) == Role.LABEL]
    assert "Wynik gracza: 3" in labels and "Wynik komputera: 1" in labels, labels
    print(f"first match {expected}, N 0.8 s after the last throw did nothing: ok", flush=True)
    screen.key("t")  # "Tak", wherever the focus is
    until("verdict answered", lambda: still_on(game, "after T") and top_level(VERDICT) is None,
          HANG)

    finish(flood, "flood")
    finish(resets, "reset")
    assert line_of(idle, "idle").startswith("ready: 2000 connections up")
    finish(idle, "idle")
    until("the peers gone", lambda: still_on(game, "as the peers went") and peers_gone(), HANG)
    sampler.stopping.set()
    sampler.join()
    print(f"the attack done and its peers gone {time.monotonic() - began:.0f} s after it began",
          flush=True)
    rss["peak"] = max(sampler.samples)
    rss["after"] = rss_kib(game.pid)

    # A 1-game match, the computer's rock against K: a draw, answered "Nie" with Tab and Enter.
    until("game window active again", lambda: active(window), HANG)
    spin = by_name(window, "Ilość gier", Role.SPIN_BUTTON)
    screen.key_down("Shift_L")
    screen.key("Tab")  # from START back to the spin edit
    screen.key_up("Shift_L")
    until("the spin edit focused", lambda: focused(spin), HANG)
    set_games(screen, window, 1)
    screen.key("Tab")
    verdict = play(screen, game, window, ["k"])
    assert results_so_far()[-1] == result("Kamień", COMPUTER[5]), results_so_far()
    assert text_of_alert(verdict) == ["Remis! Czy chcesz rozpocząc nową grę ?"], \
        text_of_alert(verdict)
    until("verdict question active", lambda: active(verdict), HANG)
    screen.key("Tab")
    no = button(verdict, "Nie")
    until("Tab to Nie", lambda: still_on(game, "after Tab") and focused(no), HANG)
    # Enter takes the button as it goes down; let go only once the game has ended, since Qt
    # leaves an event that comes as it quits in its queue, which the leak checker reports.
    screen.key_down("Return")
    try:
        assert game.wait(timeout=HANG) == 0, f"exit code {game.returncode}"
    finally:
        screen.key_up("Return")
    print("second match answered Nie, exit code 0: ok", flush=True)

    strangers = windows.strangers()
    assert not strangers, f"windows not the game's came up: {strangers}"
    print("no window but the game's: ok", flush=True)
    print(f"RSS after start-up {rss['start-up']} KiB, peak {rss['peak']} KiB during the attack, "
          f"{rss['after']} KiB after", flush=True)
    if measured:
        ceiling = rss["start-up"] + RSS_MARGIN_KIB
        assert rss["peak"] <= ceiling, f"RSS rose to {rss['peak']} KiB, over {ceiling} KiB"
        assert rss["after"] <= ceiling, f"RSS stayed at {rss['after']} KiB, over {ceiling} KiB"
        print("RSS within 24 MiB of start-up: ok", flush=True)
finally:
    windows.stopping.set()
    if sampler is not None and sampler.samples:
        print(f"RSS after start-up {rss.get('start-up')} KiB; samples during the attack: "
              f"peak {max(sampler.samples)} KiB, last {sampler.samples[-1]} KiB", flush=True)
    print(f"windows that came up: {[title for _, _, title in windows.appeared]}", flush=True)
    if game is not None and game.poll() is None:
        print(f"TCP on the game's port (game's side, state, bytes unread): {tcp_on_port()}",
              flush=True)
        for box in top_levels():
            if role_of(box) == Role.ALERT:
                print(f"box {box.name!r} open: {text_of_alert(box)}", flush=True)
    kill_running(*attackers, game)
    manager.kill()
    manager.wait()
    shutil.rmtree(work, ignore_errors=True)
