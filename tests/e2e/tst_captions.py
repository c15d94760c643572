# SPDX-License-Identifier: MIT
"""No caption of the real game is clipped: in each fixed state of its windows (the start menu,
the single-player window as it first comes up, during a match after a throw, after the match),
the ink of every label's text lies inside the label's box, under Xvfb and on weston's headless
Wayland desktop, at scales 1 and 2.

The box is where the game tells the accessibility bus the label is. The ink is found apart from
the game: the textink helper, on the same display and at the same scale (so with the same font
engine, hinting and pixel density), draws the text as a label draws it in that box (from its left
edge, centred from top to bottom), without a clip and with room around it, in the label's font as
its form description names it, mapped as the game maps the fonts its forms name: to Liberation
Sans. Ink the helper finds outside the box is ink the game's label cuts off. A screenshot of the
game could only show what is left inside the box, and weston gives screenshots only to its own
clients. The question boxes' labels are Qt's own, in layouts that size them; the one label hidden
from the bus holds a space."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

import pyatspi

from atspi import (Comings, Role, by_name, children, press, role_of, start_game, top_level,
                   until)

binary, pictures, textink, forms = sys.argv[1:5]
work = tempfile.mkdtemp()
for name in ("Kamien.bmp", "Papier.bmp", "Nozyce.bmp"):
    shutil.copy(os.path.join(pictures, name), work)

# The faces the game draws the fonts its forms name in.
FACES = {"Arial": "Liberation Sans", "MS Sans Serif": "Liberation Sans"}
MENU, GAME = "Tralikon – menu główne", "Tralikon – gra z komputerem"
RESULTS = ("Wygrałeś!", "Przegrałeś!", "Remis!")
GAMES = 4  # throws before the last, each a chance to find the result before the pause clears it
# The least share of a pixel (of 255) that ink outside a box must cover to count as clipped: the
# last row of an antialiased descender's edge, a sixteenth covered, is no letter lost.
SEEN = 64


# What a form description may say of a label without changing where its text is drawn in its box.
DRAWN_AS_ANY = {"geometry", "font", "text", "accessibleName", "accessibleDescription",
                "accessibleHidden", "visible"}


def ui_forms():
    """Each form description's windows by accessible name: its size and its labels, each with
    its place in the window, its size and its effective font (family, point size, bold,
    italic)."""
    found = {}
    for file in sorted(os.listdir(forms)):
        if not file.endswith(".ui"):
            continue
        form = ElementTree.parse(os.path.join(forms, file)).getroot().find("widget")
        labels = []

        def walk(widget, x, y, font):
            font = dict(font)
            for prop in widget.findall("property"):
                if prop.get("name") == "font":
                    for part in prop.find("font"):
                        assert part.tag in ("family", "pointsize", "bold", "italic"), \
                            f"{file}: a font's {part.tag}, which this test does not measure"
                        font[part.tag] = part.text
            geometry = prop_of(widget, "geometry").find("rect")
            if widget is not form:
                x += int(geometry.find("x").text)
                y += int(geometry.find("y").text)
            if widget.get("class") in ("QLabel", "TLabel"):
                told = {p.get("name") for p in widget.findall("property")} - DRAWN_AS_ANY
                assert not told, f"{file}: {widget.get('name')}'s {told}, which this test " \
                    "does not draw as the label does"
                labels.append({"name": widget.get("name"), "x": x, "y": y,
                               "font": font, "file": file})
            for child in widget.findall("widget"):
                walk(child, x, y, font)

        walk(form, 0, 0, {"bold": "false", "italic": "false"})
        title = prop_of(form, "accessibleName").find("string").text
        geometry = prop_of(form, "geometry").find("rect")
        found[title] = {"width": int(geometry.find("width").text), "labels": labels}
    return found


def prop_of(widget, name):
    return next(p for p in widget.findall("property") if p.get("name") == name)


FORMS = ui_forms()


def extents(acc):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def read_window(title, scale, state, readings):
    """Every label the window shows, with its text and box in logical pixels; a text that
    changes while its box is read is read again."""
    window = top_level(title, Role.FRAME)
    form = FORMS[title]
    wx, wy, ww, _ = extents(window)
    # Qt 6.4 gives the bus logical pixels, a later one may give the screen's; Qt's Wayland
    # platform at scale 2 may round the window up by a pixel.
    units = next((u for u in (1, scale) if abs(ww - form["width"] * u) <= u), None)
    assert units is not None, f"{title} is {ww} wide for a form {form['width']} wide"
    seen = []
    for acc in children(window):
        if role_of(acc) != Role.LABEL:
            continue
        for _ in range(3):
            text = acc.name
            x, y, w, h = extents(acc)
            if acc.name == text:
                break
        else:
            raise AssertionError(f"a label of {title!r} changed its text while read")
        place = (round((x - wx) / units), round((y - wy) / units))
        label = next((l for l in form["labels"] if (l["x"], l["y"]) == place), None)
        assert label is not None, f"label {text!r} at {place}: none of {title!r}'s form there"
        seen.append(label["name"])
        readings.append({"state": state, "window": title, "label": label, "text": text,
                         "box": (round(w / units), round(h / units))})
    return seen


def measure(readings, env):
    """Where each reading's ink falls in its box, as the textink helper draws it in the game's
    environment."""
    lines = []
    for r in readings:
        font = r["label"]["font"]
        assert font["family"] in FACES, f"{r['label']['name']}: a family the game does not map"
        lines.append("\t".join([FACES[font["family"]], font["pointsize"],
                                "1" if font["bold"] == "true" else "0",
                                "1" if font["italic"] == "true" else "0",
                                str(r["box"][0]), str(r["box"][1]), r["text"]]))
    said = subprocess.run([textink], input="".join(l + "\n" for l in lines), env=env,
                          capture_output=True, text=True, timeout=60, check=True).stdout
    for r, line in zip(readings, said.splitlines(), strict=True):
        face, advance, left, top, right, bottom, outside, most = line.split("\t")
        expected = FACES[r["label"]["font"]["family"]]
        assert face == expected, f"the helper got {face!r} for {expected!r}: is it installed?"
        r["advance"] = float(advance)
        r["ink"] = tuple(float(v) for v in (left, top, right, bottom))
        r["outside"], r["most"] = int(outside), int(most)


def play(platform, scale, env):
    """One run of the game through the fixed states; returns its readings."""
    readings = []
    results = []

    def record(event):
        if event.source is not None and event.source.name in RESULTS:
            results.append(event.source.name)

    pyatspi.Registry.registerEventListener(record, "object:property-change:accessible-name")
    hands = Comings("Kamień")  # before the game window comes, so it counts every coming
    game = start_game([binary], cwd=work, env=env)
    try:
        until("start menu", lambda: top_level(MENU, Role.FRAME))
        read_window(MENU, scale, "start menu", readings)
        press(top_level(MENU, Role.FRAME), "SinglePlayer")
        window = until("game window", lambda: top_level(GAME, Role.FRAME))
        until("start menu hidden", lambda: top_level(MENU) is None)
        first = read_window(GAME, scale, "as it first comes up", readings)
        for name in ("Label1", "Label2", "Label5"):  # the captions no code sets
            assert name in first, f"{name} not on the bus: {first}"

        count = by_name(window, "Ilość gier", Role.SPIN_BUTTON)
        count.queryValue().currentValue = GAMES + 1
        until("the number of games set", lambda: count.queryValue().currentValue == GAMES + 1)
        press(window, "START")
        shown_result = False
        for throw in range(GAMES + 1):
            until("throw buttons enabled after the pause", lambda: hands.count > throw)
            press(window, "Kamień")
            until("the result shown", lambda: len(results) > throw)
            if throw < GAMES:
                before = len(readings)
                read_window(GAME, scale, "after a throw", readings)
                shown_result |= any(r["text"] in RESULTS for r in readings[before:])
        verdict = until("verdict question", lambda: top_level("Koniec Gry"))
        read_window(GAME, scale, "after the match", readings)
        assert shown_result, "the result was gone before any reading of it"
        press(verdict, "No")
        assert game.wait(timeout=60) == 0
        game = None
    finally:
        pyatspi.Registry.deregisterEventListener(record, "object:property-change:accessible-name")
        if game is not None and game.poll() is None:
            game.kill()
            game.wait()
    measure(readings, env)
    return readings


def check(platform, scale, readings):
    """Prints each label's box, its text's width and where its ink falls; returns the clipped."""
    clipped = []
    for r in readings:
        if not r["text"].strip():
            continue  # nothing drawn
        w, h = r["box"]
        left, top, right, bottom = r["ink"]
        print(f"{platform} scale {scale} {r['state']}: {r['label']['name']} {r['text']!r} "
              f"box {w}x{h}, text {r['advance']:g} wide, ink x {left:g}..{right:g} "
              f"y {top:g}..{bottom:g}" + (f", {r['outside']} pixels outside, the most of one "
                                          f"covered {r['most']}/255" if r["outside"] else ""))
        if r["most"] >= SEEN:
            clipped.append(f"{platform} scale {scale} {r['state']}: {r['text']!r} in {w}x{h}, "
                           f"ink x {left:g}..{right:g} y {top:g}..{bottom:g}")
    return clipped


def weston(runtime):
    socket = "tralikon-captions"
    compositor = subprocess.Popen(
        ["weston", "--backend=headless-backend.so", "--width=1280", "--height=1024",
         f"--socket={socket}", "--idle-time=0", f"--log={os.path.join(runtime, 'weston.log')}"],
        env=dict(os.environ, XDG_RUNTIME_DIR=runtime))
    end = time.monotonic() + 20
    while not os.path.exists(os.path.join(runtime, socket)):
        assert time.monotonic() < end and compositor.poll() is None, "weston never came up"
        time.sleep(0.05)
    return compositor, socket


runtime = tempfile.mkdtemp()
os.chmod(runtime, 0o700)
compositor = None
try:
    compositor, socket = weston(runtime)
    # In English whatever the machine's language, so that the verdict's No is "No".
    base = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="C.UTF-8",
                LC_ALL="C.UTF-8", LANGUAGE="")
    wayland = {k: v for k, v in base.items() if k != "DISPLAY"}
    platforms = {
        "x11": dict(base, QT_QPA_PLATFORM="xcb"),
        "wayland": dict(wayland, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=socket,
                        XDG_RUNTIME_DIR=runtime),
    }
    clipped = []
    for platform, env in platforms.items():
        for scale in (1, 2):
            readings = play(platform, scale, dict(env, QT_SCALE_FACTOR=str(scale)))
            clipped += check(platform, scale, readings)
    assert not clipped, "clipped captions:\n" + "\n".join(clipped)
    print("every caption inside its label, on X11 and Wayland, at scales 1 and 2: ok")
finally:
    if compositor is not None:
        compositor.terminate()
        compositor.wait(timeout=60)
    shutil.rmtree(runtime, ignore_errors=True)
    shutil.rmtree(work, ignore_errors=True)
