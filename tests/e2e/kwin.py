# SPDX-License-Identifier: MIT
"""KWin's Wayland session for the end-to-end tests: kwin_wayland on a virtual output, its own
window list (read through KWin's scripting, which reports back over the session bus), and a
player's pointer and keys through KWin's fake-input protocol (the fakeinput client)."""
import errno
import json
import os
import shutil
import subprocess

from gi.repository import Gio, GLib

from atspi import until, wait

# Only against a hang, in seconds.
HANG = 60.0
# The evdev codes (linux/input-event-codes.h) of the keys the tests press.
KEYS = {"Tab": 15, "Return": 28}
for row, first in (("qwertyuiop", 16), ("asdfghjkl", 30), ("zxcvbnm", 44)):
    KEYS.update({letter: first + i for i, letter in enumerate(row)})

REPORT_INTERFACE = """
<node><interface name="org.tralikon.Report">
  <method name="Report"><arg type="s" direction="in"/></method>
</interface></node>"""

# What KWin's scripts see of every window, the same on KWin 5 (clientList) and KWin 6
# (windowList); geometry as the compositor has it: the frame, decorations and all, and the
# window's own area (clientGeometry on KWin 6; KWin 5 names it bufferGeometry).
WINDOWS_SCRIPT = """
function rect(r) { return [r.x, r.y, r.width, r.height]; }
const all = typeof workspace.windowList === "function" ? workspace.windowList()
                                                       : workspace.clientList();
report(all.map(w => ({
    id: String(w.internalId), caption: w.caption, pid: w.pid,
    frame: rect(w.frameGeometry), client: rect(w.clientGeometry || w.bufferGeometry),
    parent: w.transientFor ? String(w.transientFor.internalId) : null,
    active: w.active, stacked: w.stackingOrder})));
"""


class Window:
    def __init__(self, row):
        self.__dict__.update(row)

    def centre(self):
        x, y, width, height = self.frame
        return (x + width / 2, y + height / 2)

    def __repr__(self):
        return (f"{self.caption!r} framed at {self.frame}, its own area at {self.client}"
                f"{', active' if self.active else ''}")


def unprivileged(binary, folder):
    """The program as it starts here: where the kernel refuses the file capabilities it carries
    (a container that may not grant them says "Operation not permitted"), a copy without them in
    the folder. Returns the path and whether it is the copy."""
    try:
        subprocess.run([binary, "--version"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=HANG, check=False)
        return binary, False
    except PermissionError as refused:
        if refused.errno != errno.EPERM:
            raise
    copy = os.path.join(folder, os.path.basename(binary))
    shutil.copyfile(binary, copy)  # the bytes alone: no extended attributes, so no capabilities
    os.chmod(copy, 0o755)
    return copy, True


class Session:
    """kwin_wayland with a virtual output on a socket of its own, on the session bus the test
    runs in."""

    def __init__(self, env, socket, folder, width=1280, height=1024):
        binary = shutil.which("kwin_wayland")
        assert binary, "no kwin_wayland"
        self.binary, self.copied = unprivileged(binary, folder)
        offered = subprocess.run([self.binary, "--help"], capture_output=True, text=True,
                                 timeout=HANG).stdout
        command = [self.binary, "--virtual", f"--socket={socket}", f"--width={width}",
                   f"--height={height}", "--no-lockscreen", "--no-global-shortcuts"]
        # KWin 6 has no activities of its own to leave out.
        if "--no-kactivities" in offered:
            command.append("--no-kactivities")
        self.log = open(os.path.join(folder, "kwin.log"), "w")
        self.process = subprocess.Popen(command, env=env, stdout=self.log, stderr=self.log)
        self.socket = os.path.join(env["XDG_RUNTIME_DIR"], socket)
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        self._reports = []
        self._registration = self.bus.register_object(
            "/", Gio.DBusNodeInfo.new_for_xml(REPORT_INTERFACE).interfaces[0],
            self._called, None, None)
        self._scripts = 0
        until("kwin_wayland's socket and its scripting on the session bus",
              lambda: self.process.poll() is not None
              or (os.path.exists(self.socket) and self._has_scripting()), HANG)
        assert self.process.poll() is None, self.said(f"kwin_wayland ended with "
                                                      f"{self.process.returncode}")
        self.version = subprocess.run([self.binary, "--version"], capture_output=True,
                                      text=True, timeout=HANG).stdout.strip()

    def said(self, what):
        self.log.flush()
        with open(self.log.name, errors="replace") as f:
            return what + "; kwin_wayland said:\n" + "".join(f.readlines()[-30:])

    def _called(self, connection, sender, path, interface, method, parameters, invocation):
        self._reports.append(json.loads(parameters.unpack()[0]))
        invocation.return_value(None)

    def _has_scripting(self):
        try:
            owner = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "NameHasOwner",
                                       GLib.Variant("(s)", ("org.kde.KWin",)), None,
                                       Gio.DBusCallFlags.NONE, -1, None)
            return owner.unpack()[0]
        except GLib.Error:
            return False

    def _call(self, path, interface, method, arguments=None, reply=None):
        result = self.bus.call_sync("org.kde.KWin", path, interface, method, arguments,
                                    GLib.VariantType.new(reply) if reply else None,
                                    Gio.DBusCallFlags.NONE, int(HANG * 1000), None)
        values = result.unpack() if result is not None else ()
        return values[0] if values else None

    def run(self, body):
        """Runs a KWin script whose report(value) is what it returns here."""
        self._scripts += 1
        name = f"tralikon-{os.getpid()}-{self._scripts}"
        path = os.path.join(os.path.dirname(self.log.name), name + ".js")
        with open(path, "w") as f:
            f.write(f"function report(value) {{ callDBus({self.bus.get_unique_name()!r}, '/', "
                    f"'org.tralikon.Report', 'Report', JSON.stringify(value)); }}\n{body}")
        before = len(self._reports)
        number = self._call("/Scripting", "org.kde.kwin.Scripting", "loadScript",
                            GLib.Variant("(ss)", (path, name)))
        assert number is not None and number >= 0, f"KWin refused the script {name}"
        # KWin 6 names a script's object /Scripting/ScriptN, KWin 5 /N.
        for script in (f"/Scripting/Script{number}", f"/{number}"):
            try:
                self._call(script, "org.kde.kwin.Script", "run")
                break
            except GLib.Error:
                continue
        else:
            raise AssertionError(f"KWin's script {name} cannot be run")
        try:
            if not wait(lambda: len(self._reports) > before or self.process.poll() is not None):
                raise AssertionError(self.said(f"KWin's script {name} never reported"))
            assert self.process.poll() is None, self.said("kwin_wayland ended")
            return self._reports[before]
        finally:
            self._call("/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                       GLib.Variant("(s)", (name,)))

    def windows(self, pid=None):
        """KWin's own list of windows, of one process only where pid is given."""
        return [Window(row) for row in self.run(WINDOWS_SCRIPT)
                if pid is None or row["pid"] == pid]

    def move(self, window, x, y):
        """Moves the window's frame to x, y, as the user's own drag does."""
        self._each(window, f"const f = w.frameGeometry; w.frameGeometry = "
                           f"{{x: {x}, y: {y}, width: f.width, height: f.height}};")

    def _each(self, window, action):
        self.run("for (const w of (typeof workspace.windowList === 'function' ? "
                 "workspace.windowList() : workspace.clientList())) "
                 f"if (String(w.internalId) === {window.id!r}) {{ {action} }} report(0);")

    def close(self, window):
        """Asks the window to close, as its title bar's close button does."""
        self._each(window, "w.closeWindow();")

    def end(self):
        self.bus.unregister_object(self._registration)
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=HANG)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


class FakeInput:
    """A player's pointer and keys, each taken by the compositor before the call returns."""

    def __init__(self, client, env):
        self.process = subprocess.Popen([client], env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)

    def _send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        assert answer == "ok", f"fake input: {command!r} answered {answer!r} " \
                               f"(exit code {self.process.poll()})"

    def move(self, x, y):
        self._send(f"move {x} {y}")

    def click(self, x, y):
        self.move(x, y)
        self._send("click")

    def key(self, name):
        self._send(f"key {KEYS[name]}")

    def end(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=HANG)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
