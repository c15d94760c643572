# SPDX-License-Identifier: MIT
"""A few X11 moves for driving the real program under Xvfb: find windows by title, click,
press and hold keys, ask a window to close as a window manager would, and run a real window
manager (openbox) and read where it framed a window."""
import subprocess
import time

from Xlib import X, XK, display, protocol
from Xlib.ext import xtest

# Seconds, only against a hang.
HANG = 60.0


class Screen:
    def __init__(self):
        self.d = display.Display()
        self.root = self.d.screen().root
        self.wm_delete = self.d.intern_atom("WM_DELETE_WINDOW")
        self.wm_protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.net_wm_name = self.d.intern_atom("_NET_WM_NAME")
        self.utf8 = self.d.intern_atom("UTF8_STRING")
        self.client_list = self.d.intern_atom("_NET_CLIENT_LIST")
        self.frame_extents = self.d.intern_atom("_NET_FRAME_EXTENTS")
        self.wm_check = self.d.intern_atom("_NET_SUPPORTING_WM_CHECK")

    def _title(self, w):
        try:
            p = w.get_full_property(self.net_wm_name, self.utf8)
            if p:
                return p.value.decode("utf-8", "replace")
            name = w.get_wm_name()
            return name if isinstance(name, str) else (name or b"").decode("latin-1")
        except Exception:
            return None

    def windows(self):
        """Mapped top-level windows as (window, title): the clients a window manager lists, or
        the root's children where none runs."""
        result = []
        managed = self.root.get_full_property(self.client_list, X.AnyPropertyType)
        candidates = ([self.d.create_resource_object("window", w) for w in managed.value]
                      if managed else self.root.query_tree().children)
        for w in candidates:
            try:
                if w.get_attributes().map_state != X.IsViewable:
                    continue
            except Exception:
                continue
            title = self._title(w)
            if title is not None:
                result.append((w, title))
        return result

    def titles(self):
        return sorted(t for _, t in self.windows())

    def wait_for(self, title, present=True, timeout=HANG):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = [w for w, t in self.windows() if t == title]
            if present and found:
                return found[0]
            if not present and not found:
                return None
            time.sleep(0.05)
        raise AssertionError(f"window {title!r} {'never came' if present else 'never went'}; "
                             f"windows: {self.titles()}")

    def _within(self, inner, outer):
        """Whether inner is outer or lies inside it (a window manager's frame, a client's own
        child windows)."""
        while inner is not None and inner.id != self.root.id:
            if inner.id == outer.id:
                return True
            inner = inner.query_tree().parent
        return False

    def has_focus(self, window):
        """Whether the X server sends the keyboard to the window, or to a window inside it."""
        focus = self.d.get_input_focus().focus
        if focus == X.PointerRoot:  # no window manager: the keys go where the pointer is
            focus = self.root.query_pointer().child
        return not isinstance(focus, int) and self._within(focus, window)

    def wait_active(self, window, timeout=HANG):
        """Waits until the window, mapped, holds the keyboard: the window manager has mapped and
        focused it, and every key sent from now on reaches it (the client gets the focus before
        the keys, on one connection, in order)."""
        end = time.monotonic() + timeout
        while not self.has_focus(window):
            if time.monotonic() > end:
                raise AssertionError(f"window {self._title(window)!r} never took the keyboard; "
                                     f"windows: {self.titles()}")
            time.sleep(0.02)
        return window

    def click(self, window, x, y):
        pos = window.translate_coords(self.root, 0, 0)
        rx, ry = -pos.x + x, -pos.y + y
        xtest.fake_input(self.d, X.MotionNotify, x=rx, y=ry)
        self.d.sync()
        time.sleep(0.1)
        xtest.fake_input(self.d, X.ButtonPress, 1)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()

    def _code(self, name):
        return self.d.keysym_to_keycode(XK.string_to_keysym(name))

    def key(self, name):
        """A tap: pressed and let go, never repeated. Without a repeat of its own the tap would
        come out as several wherever the press and the release are more than the server's
        auto-repeat delay apart, as they can be on a loaded machine (a Tab that moves twice)."""
        code = self._code(name)
        self.d.change_keyboard_control(key=code, auto_repeat_mode=X.AutoRepeatModeOff)
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        self.d.change_keyboard_control(key=code, auto_repeat_mode=X.AutoRepeatModeDefault)
        self.d.sync()

    def key_down(self, name):
        """Held until key_up: the server repeats it after its auto-repeat delay (660 ms)."""
        xtest.fake_input(self.d, X.KeyPress, self._code(name))
        self.d.sync()

    def key_up(self, name):
        xtest.fake_input(self.d, X.KeyRelease, self._code(name))
        self.d.sync()

    def window_manager(self):
        """Starts openbox and returns its process once it manages the screen."""
        manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        end = time.monotonic() + 20
        while self.root.get_full_property(self.wm_check, X.AnyPropertyType) is None:
            assert manager.poll() is None and time.monotonic() < end, "openbox never came up"
            time.sleep(0.05)
        return manager

    def client(self, window):
        """The window's own area on the screen as (x, y, width, height)."""
        origin = window.translate_coords(self.root, 0, 0)
        size = window.get_geometry()
        return (-origin.x, -origin.y, size.width, size.height)

    def frame(self, window):
        """Where the window manager's frame around the window lies, as (left, top, right,
        bottom) on the screen, the right and bottom exclusive; None before it is framed."""
        extents = window.get_full_property(self.frame_extents, X.AnyPropertyType)
        if extents is None:
            return None
        left, right, top, bottom = extents.value
        x, y, width, height = self.client(window)
        return (x - left, y - top, x + width + right, y + height + bottom)

    def answer(self, box, *keys):
        """Presses the keys in a box once it holds the keyboard, with the pointer (and so the
        focus, where no window manager gives it) taken into it first."""
        self.click(box, 1, 1)
        self.wait_active(box)
        for key in keys:
            self.key(key)

    def close(self, window):
        event = protocol.event.ClientMessage(
            window=window, client_type=self.wm_protocols,
            data=(32, [self.wm_delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.d.sync()
