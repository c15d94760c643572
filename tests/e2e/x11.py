# SPDX-License-Identifier: MIT
"""A few X11 moves for driving the real program under Xvfb: find windows by title, click,
press keys, and ask a window to close as a window manager would."""
import time

from Xlib import X, XK, display, protocol
from Xlib.ext import xtest


class Screen:
    def __init__(self):
        self.d = display.Display()
        self.root = self.d.screen().root
        self.wm_delete = self.d.intern_atom("WM_DELETE_WINDOW")
        self.wm_protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.net_wm_name = self.d.intern_atom("_NET_WM_NAME")
        self.utf8 = self.d.intern_atom("UTF8_STRING")
        self.client_list = self.d.intern_atom("_NET_CLIENT_LIST")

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

    def wait_for(self, title, present=True, timeout=20.0):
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

    def click(self, window, x, y):
        pos = window.translate_coords(self.root, 0, 0)
        rx, ry = -pos.x + x, -pos.y + y
        xtest.fake_input(self.d, X.MotionNotify, x=rx, y=ry)
        self.d.sync()
        time.sleep(0.1)
        xtest.fake_input(self.d, X.ButtonPress, 1)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()

    def key(self, name):
        code = self.d.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        self.d.sync()

    def close(self, window):
        event = protocol.event.ClientMessage(
            window=window, client_type=self.wm_protocols,
            data=(32, [self.wm_delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.d.sync()
