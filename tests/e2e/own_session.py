# SPDX-License-Identifier: MIT
"""Runs one end-to-end test in a session of its own, so that tests running side by side (two
build folders, two suites) never meet: a home and a runtime folder of its own (the accessibility
bus, speech and Qt keep their sockets and files there; with none set, every run falls back to
the same shared folders), made here and removed afterwards; optionally an X server on a display
number that the server itself takes (-displayfd: no two servers can pick the same one, as
`xvfb-run -a` can), and a D-Bus session of its own. What the desktop around the run says of
itself (its name, its theme, its buses) is left out: each test sets what it means to test.

  own_session.py [--x-server XVFB] [--session-bus DBUS_RUN_SESSION] -- COMMAND...
"""
import argparse
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SCREEN = "1280x1024x24"
# Seconds, only against a hang.
SERVER_HANG = 60.0
# The desktop's own session: its buses, its display, its name and theme, its folders.
LEFT_OUT = ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
            "AT_SPI_BUS_ADDRESS", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
            "XDG_SESSION_TYPE", "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION",
            "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
            "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR")


def start_x_server(xvfb, env, log):
    """Xvfb on the first free display number, which it writes to the pipe once it takes
    clients; returns the process and the display's name."""
    read, write = os.pipe()
    server = subprocess.Popen([xvfb, "-displayfd", str(write), "-screen", "0", SCREEN,
                               "-nolisten", "tcp"], pass_fds=(write,), env=env,
                              stdout=subprocess.DEVNULL, stderr=log)
    os.close(write)
    number = b""
    end = time.monotonic() + SERVER_HANG
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read], [], [], max(0.0, end - time.monotonic()))
        chunk = os.read(read, 16) if ready else b""
        if not chunk:
            os.close(read)
            server.kill()
            server.wait()
            raise SystemExit("the X server never came up")
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--x-server")
    parser.add_argument("--session-bus")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command

    top = tempfile.mkdtemp(prefix="tralikon-e2e-")
    server = None
    try:
        env = {k: v for k, v in os.environ.items() if k not in LEFT_OUT}
        env["HOME"] = os.path.join(top, "home")
        env["XDG_RUNTIME_DIR"] = os.path.join(top, "runtime")
        os.mkdir(env["HOME"], 0o700)
        os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
        if args.x_server:
            with open(os.path.join(top, "xvfb.log"), "w") as log:
                try:
                    server, env["DISPLAY"] = start_x_server(args.x_server, env, log)
                except SystemExit:
                    with open(log.name) as said:
                        sys.stderr.write(said.read())
                    raise
        if args.session_bus:
            command = [args.session_bus, "--"] + command
        test = subprocess.Popen(command, env=env)
        # CTest's timeout and an interrupt end the test, and then everything here.
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(sig, lambda number, _: test.send_signal(number))
        status = test.wait()
    finally:
        if server is not None:
            server.terminate()
            try:
                server.wait(timeout=SERVER_HANG)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()
        shutil.rmtree(top, ignore_errors=True)
    sys.exit(status if status >= 0 else 128 - status)


if __name__ == "__main__":
    main()
