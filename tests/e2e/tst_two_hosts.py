# SPDX-License-Identifier: MIT
"""Two copies of the network window on two hosts: each in a network namespace of its own, the
two joined by a veth pair. Text flows from the copy that pressed "Połącz" last to the other one.
The namespaces live exactly as long as the two processes, so nothing is left to clean up."""
import os
import subprocess
import sys
import time
import uuid

peer_binary = sys.argv[1]
tag = uuid.uuid4().hex[:6]


def sh(*args):
    subprocess.run(args, check=True)


class Peer:
    def __init__(self, address, device):
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        self.address = address
        self.device = device
        self.p = subprocess.Popen(
            ["unshare", "--net", "--", "sh", "-c", 'ip link set lo up && exec "$0"', peer_binary],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, encoding="utf-8", env=env)

    def inside(self, *args):
        sh("nsenter", "--net", "--target", str(self.p.pid), *args)

    def do(self, command):
        self.p.stdin.write(command + "\n")
        self.p.stdin.flush()

    def show(self):
        self.do("show")
        lines, boxes, enabled, self.connected = [], [], None, False
        for row in self.p.stdout:
            row = row.rstrip("\n")
            if row == "end":
                return lines, boxes, enabled
            kind, _, value = row.partition(" ")
            if kind == "line":
                lines.append(value)
            elif kind == "box":
                boxes.append(value)
            elif kind == "connect-enabled":
                enabled = value == "1"
            elif kind == "connected":
                self.connected = value == "1"
        raise AssertionError("the peer ended")

    def wait_until(self, check, what, timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            state = self.show()
            if check(*state):
                return state
            time.sleep(0.05)
        raise AssertionError(f"{what}; last state {state}")

    def stop(self):
        self.p.stdin.close()
        self.p.wait(timeout=10)


def join(a, b):
    sh("ip", "link", "add", a.device, "type", "veth", "peer", "name", b.device)
    for peer in (a, b):
        sh("ip", "link", "set", peer.device, "netns", str(peer.p.pid))
        peer.inside("ip", "addr", "add", peer.address + "/24", "dev", peer.device)
        peer.inside("ip", "link", "set", peer.device, "up")


a = b = None
try:
    a, b = Peer("10.77.0.1", "tk-a-" + tag), Peer("10.77.0.2", "tk-b-" + tag)
    ia, ib = a.address, b.address
    a.wait_until(lambda l, x, e: e is True, "A never came up")
    b.wait_until(lambda l, x, e: e is True, "B never came up")
    join(a, b)

    # 1. A calls B: A's two clients connect, A's listener is reopened on 4444.
    a.do(f"connect {ib} 4444")
    a.wait_until(lambda l, x, e: e is False and a.connected, "A's clients never connected")
    # 2. A chat line: "ty: " here, A's address there.
    a.do("say Cześć, tu A")
    b.wait_until(lambda l, x, e: f"{ia}: Cześć, tu A" in l, "B never got A's line")
    assert a.show()[0] == ["ty: Cześć, tu A"], a.show()
    # 3. A's "START": the invitation is an ordinary line on B, from the same address.
    a.do("start")
    b.wait_until(lambda l, x, e: f"{ia}: Czy chcesz rozpocząc grę ?" in l, "no invitation on B")
    # 4. B calls A: B's listener is reopened, which closes A's connections to B.
    b.do(f"connect {ia} 4444")
    a.wait_until(lambda l, x, e: e is True, "A's Połącz never came back")
    b.wait_until(lambda l, x, e: b.connected, "B's clients never connected")
    b.do("say Hej A")
    a.wait_until(lambda l, x, e: f"{ib}: Hej A" in l, "A never got B's line")
    # A's text now goes nowhere until A calls again.
    a.do("say nikt tego nie zobaczy")
    time.sleep(0.5)
    assert not any("nikt" in line for line in b.show()[0]), b.show()
    assert a.show()[0][-1] == "ty: nikt tego nie zobaczy"
    assert a.show()[1] == [] and b.show()[1] == [], (a.show(), b.show())
    print("two hosts: text flows one way at a time, as the last Połącz decides: ok")
finally:
    for peer in (a, b):
        if peer:
            try:
                peer.stop()
            except Exception:
                peer.p.kill()
