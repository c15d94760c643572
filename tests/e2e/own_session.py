# SPDX-License-Identifier: MIT
"""Runs one end-to-end test in a session of its own, so that tests running side by side (two
build folders, two suites) never meet: a home and a runtime folder of its own (the accessibility
bus, speech and Qt keep their sockets and files there; with none set, every run falls back to
the same shared folders), made here and removed afterwards; optionally an X server on a display
number whose lock it took (two `xvfb-run -a` started at once can pick the same number, and one
fails), and a D-Bus session of its own. What the desktop around the run says of
itself (its name, its theme, its buses) is left out: each test sets what it means to test.

  own_session.py [--x-server XVFB] [--session-bus DBUS_RUN_SESSION] -- COMMAND...

The tests import kill_running() from here for their own clean-up.
"""
import argparse
import os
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


def kill_running(*processes):
    """A test's clean-up: kills each process that still runs (the game, a window manager) and
    reaps it; None stands for one never started."""
    for process in processes:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()


def start_x_server(xvfb, env, log):
    """Xvfb on the first display number whose lock it can take, from 99 up; returns the process
    and the display's name once it takes clients (an X server started with SIGUSR1 ignored
    tells its parent so with that signal). One left to pick its own number (-displayfd) takes
    no lock and binds the sockets it can: in a network namespace of its own every abstract
    socket is free, and it would take the socket file of a server in another namespace."""
    told = {signal.SIGUSR1, signal.SIGCHLD}
    # Told again each time the server resets, when its last client has gone.
    signal.signal(signal.SIGUSR1, lambda *_: None)
    signal.pthread_sigmask(signal.SIG_BLOCK, told)

    def ignore_usr1():
        signal.signal(signal.SIGUSR1, signal.SIG_IGN)
        signal.pthread_sigmask(signal.SIG_UNBLOCK, told)

    try:
        for number in range(99, 999):
            server = subprocess.Popen([xvfb, f":{number}", "-screen", "0", SCREEN, "-nolisten",
                                       "tcp"], preexec_fn=ignore_usr1, env=env,
                                      stdout=subprocess.DEVNULL, stderr=log)
            end = time.monotonic() + SERVER_HANG
            while server.poll() is None and time.monotonic() < end:
                came = signal.sigtimedwait(told, 0.1)
                if came is not None and came.si_signo == signal.SIGUSR1:
                    return server, f":{number}"
            if server.poll() is None:
                server.terminate()
                server.wait()
                raise SystemExit(f"the X server on :{number} never came up")
            # It ended at once: the number is taken, its lock another server's.
        raise SystemExit("no display number free")
    finally:
        signal.pthread_sigmask(signal.SIG_UNBLOCK, told)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--x-server")
    parser.add_argument("--session-bus")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command

    # CTest's timeout and an interrupt end the test, and then everything here.
    test = None

    def end(number, _):
        if test is None:
            raise SystemExit(128 + number)
        test.send_signal(number)

    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, end)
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
