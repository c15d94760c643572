# SPDX-License-Identifier: MIT
"""The real game as a screen reader meets it, over a real AT-SPI bus, played from the keyboard
alone: the windows are frames, every control has its Polish name, the hidden buttons are out of
the tree, the result and the scores announce their changes, and the question boxes carry their
text. Prints the trees it saw."""
import os
import shutil
import sys
import tempfile

import pyatspi

from atspi import (Role, active, by_name, children, enabled, press, role_of, shown, start_game,
                   summary, text_of_alert, top_level, tree, until)
from own_session import kill_running
from x11 import Screen

binary, pictures = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
for name in ("Kamien.bmp", "Papier.bmp", "Nozyce.bmp"):
    shutil.copy(os.path.join(pictures, name), work)

THROWS = ["Kamień", "Papier", "Nożyce"]
RESULTS = {0: "Remis!", 1: "Przegrałeś!", 2: "Wygrałeś!"}  # by (computer - player) mod 3

MENU = [
    (Role.LABEL, "TRALIKON"),
    (Role.PUSH_BUTTON, "SinglePlayer"),
    (Role.PUSH_BUTTON, "MultiPlayer"),
]
GAME = [
    (Role.PUSH_BUTTON, "Kamień"),
    (Role.PUSH_BUTTON, "Papier"),
    (Role.PUSH_BUTTON, "Nożyce"),
    (Role.IMAGE, ""),
    (Role.LABEL, "Gracz"),
    (Role.LABEL, "Komputer"),
    (Role.LABEL, ""),
    (Role.SPIN_BUTTON, "Ilość gier"),
    (Role.PUSH_BUTTON, "START"),
    (Role.LABEL, "Ilosc gier:"),
    (Role.PROGRESS_BAR, "Wynik gracza"),
    (Role.PROGRESS_BAR, "Wynik komputera"),
    (Role.LABEL, "Wynik komputera: "),
    (Role.LABEL, "Wynik gracza: "),
]

events = []


def record(event):
    events.append((event.type, event.source.name if event.source else None))


# Listening before the game starts, so that it knows from its first event what is listened to.
pyatspi.Registry.registerEventListener(record, "object:property-change:accessible-name",
                                       "object:property-change:accessible-value")
env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
game = start_game([binary], cwd=work, env=env)
try:
    screen = Screen()
    menu = until("start menu frame", lambda: top_level("Tralikon – menu główne", Role.FRAME))
    print("\n".join(tree(menu)))
    assert summary(menu) == MENU, shown(summary(menu))

    # Enter on the focused SinglePlayer, the first control in tab order.
    screen.click(screen.wait_for("Form2"), 5, 5)
    until("start menu active", lambda: active(menu))
    screen.key("Return")
    game_window = until("game frame", lambda: top_level("Tralikon – gra z komputerem", Role.FRAME))
    screen.wait_for("Form2", present=False)
    print("\n".join(tree(game_window)))
    assert summary(game_window) == GAME, shown(summary(game_window))
    for throw, key in zip(THROWS, ("K lub 1", "P lub 2", "N lub 3")):
        assert by_name(game_window, throw).description == f"Klawisz {key}", throw
    rock = by_name(game_window, "Kamień")
    assert not enabled(rock), "a throw button is usable before START"

    # A one-game match: Tab to START, Enter, the pause, then K throws the rock.
    screen.click(screen.wait_for("Tralikon"), 200, 20)
    until("game window active", lambda: active(game_window))
    screen.key("Tab")
    screen.key("Return")
    until("throw buttons enabled after the pause", lambda: enabled(rock))
    picture = next(c for c in children(game_window) if role_of(c) == Role.IMAGE)
    events.clear()
    screen.key("k")
    verdict = until("verdict question", lambda: top_level("Koniec Gry"))

    # Read from the announcements: the pause's tick may already have cleared the picture and the
    # result behind the open question, as it does after 750 ms.
    def announced():
        return [name for kind, name in events if kind.endswith("accessible-name")]

    shown = until("the computer's picture named", lambda: [n for n in announced() if n in THROWS])
    result = RESULTS[THROWS.index(shown[0]) % 3]
    until(f"result {result} announced", lambda: result in announced())
    if result != "Remis!":
        score = "Wynik gracza: 1" if result == "Wygrałeś!" else "Wynik komputera: 1"
        bar = "Wynik gracza" if result == "Wygrałeś!" else "Wynik komputera"
        until(f"{score} announced", lambda: score in announced())
        until(f"bar {bar} announced",
              lambda: ("object:property-change:accessible-value", bar) in events)
        assert by_name(game_window, bar, Role.PROGRESS_BAR).queryValue().currentValue == 10

    print("\n".join(tree(verdict)))
    assert role_of(verdict) == Role.ALERT, role_of(verdict)
    question = {"Remis!": "Remis! Czy chcesz rozpocząc nową grę ?",
                "Wygrałeś!": "Gratulacje! Wygrałes! Czy chcesz rozpocząc nową grę ?",
                "Przegrałeś!": "Niestety przegrałes! Czy chcesz rozpocząc nową grę ?"}[result]
    assert text_of_alert(verdict) == [question], text_of_alert(verdict)
    press(verdict, "Yes")
    until("verdict answered", lambda: top_level("Koniec Gry") is None)
    until("the reset hides the picture's name", lambda: picture.name == "")
    assert game.poll() is None, "Yes ended the game"

    screen.close(screen.wait_for("Tralikon"))
    closing = until("close question", lambda: top_level("Zamykanie programu"))
    assert role_of(closing) == Role.ALERT, role_of(closing)
    assert text_of_alert(closing) == ["Nie chcesz już grać w Tralikona ? :("], text_of_alert(closing)
    press(closing, "Yes")
    assert game.wait(timeout=20) == 0
    print("accessible tree, keyboard match and announcements: ok")
finally:
    kill_running(game)
    shutil.rmtree(work, ignore_errors=True)
