# SPDX-License-Identifier: MIT
"""The real game's listener: it takes a peer's text before anything is clicked, and a second
copy, finding the port taken, shows the error box captioned with the title and ends with 0."""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

from own_session import kill_running
from x11 import HANG, Screen

binary, pictures = sys.argv[1], sys.argv[2]
title = os.path.basename(binary).split(".")[0]
title = title[:1] + title[1:].lower()
work = tempfile.mkdtemp()
for name in ("Kamien.bmp", "Papier.bmp", "Nozyce.bmp"):
    shutil.copy(os.path.join(pictures, name), work)



def text_read():
    """Every byte sent to the game's port has reached it and been read: nothing unacknowledged
    on a peer's side, nothing unread on the game's."""
    with open("/proc/net/tcp") as table:
        for row in list(table)[1:]:
            fields = row.split()
            local, remote, state = fields[1], fields[2], fields[3]
            unsent, unread = (int(n, 16) for n in fields[4].split(":"))
            if state == "01" and ((remote.endswith(":115C") and unsent)
                                  or (local.endswith(":115C") and unread)):
                return False
    return True


first = subprocess.Popen([binary], cwd=work)
second = None
try:
    screen = Screen()
    menu = screen.wait_for("Form2")

    peer = socket.create_connection(("127.0.0.1", 4444), timeout=5)
    peer.sendall("Cześć, jest tu kto?".encode("cp1250"))
    end = time.monotonic() + HANG
    while not text_read():
        assert first.poll() is None, "the game ended after a peer's text"
        assert time.monotonic() < end, "the game never read the peer's text"
        time.sleep(0.05)

    second = subprocess.Popen([binary], cwd=work)
    box = screen.wait_for(title)
    assert first.poll() is None, "the game ended after a peer's text"
    assert [t for t in screen.titles() if t == "Form2"] == ["Form2"], screen.titles()
    screen.close(box)
    assert second.wait(timeout=HANG) == 0
    assert screen.titles().count("Form2") == 1, screen.titles()

    peer.close()
    screen.close(menu)
    assert first.wait(timeout=HANG) == 0
    print("listener before any click, second copy stops with the bind error: ok")
finally:
    kill_running(first, second)
    shutil.rmtree(work, ignore_errors=True)
