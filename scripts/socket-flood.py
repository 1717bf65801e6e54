#!/usr/bin/env python3
"""Floods the command socket of a running page host and measures what the page
and the memory feel.

usage: socket-flood.py [build folder] [--requests] [--frames] [--trickle] [--idle] [--half-frames] [--app]

Starts <build>/tools/pagehost/mivo_page_host (or $MIVO_PAGE_HOST) on a
temporary home (with --app, the application itself under xvfb-run, for
--frames only: a page command cannot be timed there), then
  --requests: 20 clients each pipeline 300 "AppModel.serializeToJson" while a
      page command ("Native.Is64bitCpuArch" over the host's /host/command, which
      runs on the message thread as the page's commands do) is timed again and
      again; prints its usual time, its longest during the flood and whether
      every client got every answer;
  --frames: 128 connections each send one 16 MiB frame to the server's pipe,
      first bytes that are no JSON, then a JSON object with one long string;
      prints the host's resident size before, its highest during the flood and
      10 s after the clients left, and the longest page command meanwhile;
  --trickle: 16 connections each send the header of a 16 MiB frame and then
      its body a little at a time (starting again when the server cuts one
      off) while one open session sends requests one after the other;
      prints how long its answers took (usual, median, longest; the mark is
      250 ms) and the host's resident size before, at the highest and 10 s
      after the tricklers left;
  --idle: 200 connections to the server's pipe (which has 128 places) send
      nothing, each opened again as soon as the server closes it, while new
      clients open sessions one after the other for 15 s, each asking one
      request on its session; prints how many the server closed (and with
      which reason), and how many new sessions opened and were answered
      within 5 s (their median and longest time; each failure's reason);
  --half-frames: the same with 64 and then 100 connections that each send
      the header of a 16 MiB frame and half its body, then nothing, and
      start again after 3 s; also the host's resident size before, at the
      highest and 5 s after.
All five when none is given. A measurement, not a test: the figures depend on
the machine.
"""
import glob
import json
import os
import select
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import uuid

MAGIC = 0xF2B49E2C
SERVER_PIPE = "Mivo Amp Standalone"
CLIENTS = 20
REQUESTS_EACH = 300
FRAME_PEERS = 128
FRAME_BYTES = 16 * 1024 * 1024
TRICKLERS = 16
TRICKLE_SECONDS = 15
TRICKLE_STEP = 4096
TRICKLE_PAUSE = 0.05


def frame(text):
    body = text if isinstance(text, bytes) else text.encode()
    return struct.pack("<II", MAGIC, len(body)) + body


def read_exact(sock, size):
    data = bytearray()
    while len(data) < size:
        chunk = sock.recv(size - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return bytes(data)


def read_frame(sock):
    magic, size = struct.unpack("<II", read_exact(sock, 8))
    if magic != MAGIC:
        raise ValueError("bad magic")
    return json.loads(read_exact(sock, size))


def page_command(port):
    """Seconds one page command takes, round trip through the message thread."""
    start = time.monotonic()
    request = urllib.request.Request(f"http://127.0.0.1:{port}/host/command?name=Native.Is64bitCpuArch",
                                     data=b"", method="POST")
    with urllib.request.urlopen(request, timeout=120) as answer:
        answer.read()
    return time.monotonic() - start


class PageTimer:
    """Times page commands one after the other in a process of its own (the
    flooding clients' threads share one interpreter lock, which would delay a
    timer among them), until stopped; answers every time taken."""

    def __init__(self, port):
        self.process = subprocess.Popen([sys.executable, __file__, "--page-timer", str(port)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def stop(self):
        output, _ = self.process.communicate("", timeout=180)
        return [float(line) for line in output.split()]


def time_page_commands(port):
    while not select.select([sys.stdin], [], [], 0)[0]:
        print(page_command(port), flush=True)
        time.sleep(0.005)


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Host:
    def __init__(self, build):
        self.tmp = tempfile.mkdtemp(prefix="socket-flood-")
        environment = dict(os.environ, TMPDIR=self.tmp)
        program = os.environ.get("MIVO_PAGE_HOST", os.path.join(build, "tools/pagehost/mivo_page_host"))
        resources = os.path.join(build, "src/AudioProcessor/App/Resources")
        shim = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../tools/pagehost/shim/bridge-shim.js")
        self.process = subprocess.Popen([program, resources, shim], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=environment,
                                        text=True)
        line = self.process.stdout.readline()
        if not line.startswith("port "):
            raise RuntimeError("the page host did not start: " + line)
        self.port = int(line.split()[1])
        folders = glob.glob(os.path.join(self.tmp, "mivo-run-*", "MIVO_Amp2"))
        if not folders:
            raise RuntimeError("no socket folder")
        self.folder = folders[0]

    def page_command(self):
        return page_command(self.port)

    def resident_mb(self):
        return resident_kib(self.process.pid) / 1024

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=60)
        subprocess.run(["rm", "-rf", self.tmp])


class AppHost:
    """The application under a virtual display on a temporary home; its
    resident size is the program's own (the page runs in its web processes)."""

    port = None

    def __init__(self, build):
        self.tmp = tempfile.mkdtemp(prefix="socket-flood-app-")
        runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(runtime, mode=0o700)
        environment = dict(os.environ, HOME=self.tmp, XDG_RUNTIME_DIR=runtime,
                           **{f"XDG_{kind}_HOME": os.path.join(self.tmp, kind.lower())
                              for kind in ("CONFIG", "DATA", "STATE", "CACHE")})
        program = os.path.realpath(os.path.join(build, "src/AudioProcessor/App/MIVO AMP 2"))
        self.process = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", program],
                                        env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.folder = os.path.join(runtime, "MIVO_Amp2")
        for _ in range(240):
            if os.path.exists(os.path.join(self.folder, SERVER_PIPE)):
                break
            time.sleep(0.5)
        else:
            raise RuntimeError("the application made no command socket")
        self.pid = self.find(program)
        # The page loads and the first amp is set up before the size is taken.
        time.sleep(10)

    def find(self, program):
        """The application's process: the one of `program` whose HOME is ours."""
        for entry in os.listdir("/proc"):
            try:
                if entry.isdigit() and os.path.realpath(f"/proc/{entry}/exe") == program:
                    with open(f"/proc/{entry}/environ", "rb") as environ:
                        if f"HOME={self.tmp}".encode() in environ.read().split(b"\0"):
                            return int(entry)
            except OSError:
                pass
        raise RuntimeError("the application's process was not found")

    def resident_mb(self):
        return resident_kib(self.pid) / 1024

    def stop(self):
        os.kill(self.pid, 15)
        self.process.wait(timeout=60)
        subprocess.run(["rm", "-rf", self.tmp])


class Client:
    """One session: listens on its own pipe, asks for a session, pipelines requests."""

    def __init__(self, host):
        self.host = host
        self.sid = uuid.uuid4().hex
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.path = os.path.join(host.folder, self.sid)
        self.listener.bind(self.path)
        self.listener.listen(1)
        request = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        request.connect(os.path.join(host.folder, SERVER_PIPE))
        request.sendall(frame(json.dumps({"SID": self.sid, "ClientPipeName": self.sid, "Command": "Req"})))
        request.close()
        self.session, _ = self.listener.accept()
        ack = read_frame(self.session)
        if ack.get("Command") != "Ack":
            raise RuntimeError("no Ack: " + json.dumps(ack))
        self.answers = 0

    def pipeline(self, count, text):
        reader = threading.Thread(target=self.read_answers, args=(count,))
        reader.start()
        message = frame(json.dumps({"SID": self.sid, "Msg": text}))
        self.session.sendall(message * count)
        reader.join()

    def read_answers(self, count):
        try:
            while self.answers < count:
                if "Msg" in read_frame(self.session):
                    self.answers += 1
        except (EOFError, OSError, ValueError):
            pass

    def ask(self, text):
        """Seconds one request takes to be answered."""
        start = time.monotonic()
        self.session.sendall(frame(json.dumps({"SID": self.sid, "Msg": text})))
        while "Msg" not in read_frame(self.session):
            pass
        return time.monotonic() - start

    def close(self):
        self.session.close()
        self.listener.close()
        os.unlink(self.path)


def requests(host):
    usual = sorted(host.page_command() for _ in range(20))[10]
    clients = [Client(host) for _ in range(CLIENTS)]
    text = json.dumps({"cmd": "AppModel.serializeToJson", "param": None})
    workers = [threading.Thread(target=c.pipeline, args=(REQUESTS_EACH, text)) for c in clients]
    start = time.monotonic()
    for worker in workers:
        worker.start()
    timer = PageTimer(host.port)
    for worker in workers:
        worker.join()
    took = time.monotonic() - start
    times = timer.stop()
    answered = [c.answers for c in clients]
    for c in clients:
        c.close()
    print(f"requests: {CLIENTS} clients x {REQUESTS_EACH} in {took:.1f} s; "
          f"answers {sum(answered)} of {CLIENTS * REQUESTS_EACH} (fewest for one client {min(answered)})")
    print(f"page command: usual {usual * 1000:.1f} ms, during the flood {len(times)} timed, "
          f"longest {max(times) * 1000:.1f} ms, median {sorted(times)[len(times) // 2] * 1000:.1f} ms")


def frames(host, kind):
    """128 peers each send one 16 MiB frame: bytes the parser refuses at once
    ("junk"), or a JSON object holding one long string that is read whole."""
    if host.port is not None:
        host.page_command()
    time.sleep(2)
    before = host.resident_mb()
    if kind == "json":
        body = b'{"SID": "flood", "Command": "Hello", "pad": "' + b"x" * (FRAME_BYTES - 48) + b'"}'
        body = body.ljust(FRAME_BYTES)
    else:
        body = b"x" * FRAME_BYTES
    message = frame(body)
    peak = [before]
    done = threading.Event()

    def sample():
        while not done.is_set():
            peak[0] = max(peak[0], host.resident_mb())
            time.sleep(0.02)

    def send():
        try:
            peer = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            peer.connect(os.path.join(host.folder, SERVER_PIPE))
            peer.sendall(message)
            # Stays until the server has read it all and closed or waits for more.
            peer.shutdown(socket.SHUT_WR)
            peer.recv(1)
            peer.close()
        except OSError:
            pass

    sampler = threading.Thread(target=sample)
    sampler.start()
    timer = PageTimer(host.port) if host.port is not None else None
    start = time.monotonic()
    peers = [threading.Thread(target=send) for _ in range(FRAME_PEERS)]
    for peer in peers:
        peer.start()
    for peer in peers:
        peer.join()
    took = time.monotonic() - start
    times = timer.stop() if timer is not None else []
    time.sleep(10)
    done.set()
    sampler.join()
    after = host.resident_mb()
    page = f"; longest page command meanwhile {max(times) * 1000:.1f} ms" if times else ""
    print(f"frames ({kind}): {FRAME_PEERS} x {FRAME_BYTES >> 20} MiB in {took:.1f} s; resident {before:.0f} MB "
          f"before, highest {peak[0]:.0f} MB, {after:.0f} MB 10 s after the clients left{page}")


class ResidentPeak:
    """The host's highest resident size until stopped."""

    def __init__(self, host):
        self.host = host
        self.highest = host.resident_mb()
        self.done = threading.Event()
        self.thread = threading.Thread(target=self.sample)
        self.thread.start()

    def sample(self):
        while not self.done.is_set():
            self.highest = max(self.highest, self.host.resident_mb())
            time.sleep(0.02)

    def stop(self):
        self.done.set()
        self.thread.join()
        return self.highest


def trickle(host):
    """16 connections hold 16 MiB frames open by sending their bodies slowly;
    an open session's requests must still be answered at once."""
    client = Client(host)
    text = json.dumps({"cmd": "AppModel.serializeToJson", "param": None})
    usual = sorted(client.ask(text) for _ in range(20))[10]
    time.sleep(2)
    before = host.resident_mb()
    peak = ResidentPeak(host)
    stop = threading.Event()
    cut = [0]

    def send_slowly():
        step = b"x" * TRICKLE_STEP
        while not stop.is_set():
            try:
                peer = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                peer.connect(os.path.join(host.folder, SERVER_PIPE))
                peer.sendall(struct.pack("<II", MAGIC, FRAME_BYTES))
                sent = 0
                while not stop.is_set() and sent + TRICKLE_STEP < FRAME_BYTES:
                    peer.sendall(step)
                    sent += TRICKLE_STEP
                    stop.wait(TRICKLE_PAUSE)
                peer.close()
            except OSError:
                cut[0] += 1
                stop.wait(TRICKLE_PAUSE)

    tricklers = [threading.Thread(target=send_slowly) for _ in range(TRICKLERS)]
    for trickler in tricklers:
        trickler.start()
    times = []
    end = time.monotonic() + TRICKLE_SECONDS
    while time.monotonic() < end:
        times.append(client.ask(text))
        time.sleep(0.05)
    stop.set()
    for trickler in tricklers:
        trickler.join()
    client.close()
    time.sleep(10)
    highest = peak.stop()
    after = host.resident_mb()
    times.sort()
    print(f"trickle: {TRICKLERS} connections sending 16 MiB frames {TRICKLE_STEP} bytes every "
          f"{TRICKLE_PAUSE * 1000:.0f} ms for {TRICKLE_SECONDS} s ({cut[0]} cut off and started again); "
          f"a session's request: usual {usual * 1000:.1f} ms, {len(times)} answered meanwhile, median "
          f"{times[len(times) // 2] * 1000:.1f} ms, longest {times[-1] * 1000:.1f} ms "
          f"({'within' if times[-1] <= 0.25 else 'past'} 250 ms); resident {before:.0f} MB before, highest "
          f"{highest:.0f} MB, {after:.0f} MB 10 s after")


OPEN_PATIENCE = 5.0
PLACES = 128
IDLE_PEERS = 200
HALF_PEERS = (64, 100)
# A half-frame sender gives up after this and starts again.
HALF_HOLD_SECONDS = 3
ATTACK_SECONDS = 15
ASK = json.dumps({"cmd": "Native.Is64bitCpuArch", "param": {}})


def open_session(host, patience=OPEN_PATIENCE):
    """Opens one session as a new client does and has one request answered on
    it: (seconds, None), or (None, why not: the server's reason when it gave
    one)."""
    start = time.monotonic()
    end = start + patience
    sid = uuid.uuid4().hex
    path = os.path.join(host.folder, sid)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(1)
    request = session = None
    try:
        request = connect_waiting(os.path.join(host.folder, SERVER_PIPE), patience)
        request.settimeout(max(0.01, end - time.monotonic()))
        try:
            request.sendall(frame(json.dumps({"SID": sid, "ClientPipeName": sid, "Command": "Req"})))
        except OSError:
            pass  # a refusal may have come before the request went out
        # The session comes on our own pipe; a refusal on the request's
        # connection. The server may also close that one quietly once it
        # has taken the request.
        watched = [listener, request]
        closed_quietly = False
        while True:
            left = end - time.monotonic()
            if left <= 0:
                quietly = "closed without a word; " if closed_quietly else ""
                return None, f"{quietly}no session after {patience:.0f} s"
            ready = select.select(watched, [], [], left)[0]
            if listener in ready:
                break
            if ready:
                try:
                    refusal = read_frame(request)
                    return None, "Bye: " + str(refusal.get("Error"))
                except (EOFError, OSError, ValueError):
                    watched = [listener]
                    closed_quietly = True
        session, _ = listener.accept()
        session.settimeout(max(0.01, end - time.monotonic()))
        ack = read_frame(session)
        if ack.get("Command") != "Ack":
            return None, "no Ack: " + json.dumps(ack)
        session.sendall(frame(json.dumps({"SID": sid, "Msg": ASK})))
        while "Msg" not in read_frame(session):
            pass
        return time.monotonic() - start, None
    except socket.timeout:
        return None, f"no session after {patience:.0f} s"
    except (EOFError, OSError, ValueError) as error:
        return None, f"{type(error).__name__}: {error}"
    finally:
        for sock in (session, request, listener):
            if sock is not None:
                sock.close()
        os.unlink(path)


def sessions_meanwhile(host, seconds):
    """New sessions one after the other for `seconds`: their open times and failures."""
    times, failures = [], {}
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        took, why = open_session(host)
        if why is None:
            times.append(took)
        else:
            failures[why] = failures.get(why, 0) + 1
        time.sleep(0.05)
    return times, failures


def sessions_summary(times, failures):
    opened = len(times)
    tried = opened + sum(failures.values())
    text = f"new sessions opened and answered {opened} of {tried}"
    if times:
        times = sorted(times)
        text += f" (median {times[len(times) // 2] * 1000:.1f} ms, longest {times[-1] * 1000:.1f} ms)"
    if failures:
        text += "; failed: " + "; ".join(f"{count} x {why}" for why, count in failures.items())
    else:
        text += ": every one opened"
    return text


def connect_waiting(path, seconds):
    """A connection to `path`; waits up to `seconds` while the listener's
    queue is full, as the library's client does (a socket with a Python
    time-out would fail at once)."""
    peer = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    peer.setsockopt(socket.SOL_SOCKET, socket.SO_SNDTIMEO,
                    struct.pack("ll", int(seconds), int(seconds % 1 * 1e6)))
    try:
        peer.connect(path)
    except OSError:
        peer.close()
        raise
    peer.setsockopt(socket.SOL_SOCKET, socket.SO_SNDTIMEO, struct.pack("ll", 0, 0))
    return peer


class PlaceHolders:
    """`count` connections to the server's pipe, each sending `opening` and
    then nothing (with `body_bytes`, then that much of the body as fast as
    the server takes it); each is opened again as soon as the server closes
    it, or (with `hold_seconds`) when it has held its place that long.
    Counts the closings and those told why."""

    def __init__(self, host, count, opening, body_bytes=0, hold_seconds=None):
        self.host = host
        self.opening = opening
        self.body_bytes = body_bytes
        self.hold_seconds = hold_seconds
        self.stop = threading.Event()
        self.lock = threading.Lock()
        self.closed = 0
        self.told = {}
        self.threads = [threading.Thread(target=self.hold) for _ in range(count)]
        for thread in self.threads:
            thread.start()

    def hold(self):
        body = b"x" * 65536
        while not self.stop.is_set():
            try:
                peer = connect_waiting(os.path.join(self.host.folder, SERVER_PIPE), 1.0)
            except OSError:
                self.stop.wait(0.01)
                continue
            until = time.monotonic() + (self.hold_seconds or 1e9)
            try:
                peer.sendall(self.opening)
                # As fast as the server reads, which may be never.
                peer.setblocking(False)
                sent = 0
                while sent < self.body_bytes and not self.stop.is_set():
                    if select.select([], [peer], [], 0.2)[1]:
                        try:
                            sent += peer.send(body[:self.body_bytes - sent])
                        except BlockingIOError:
                            pass
                # Silent from here: wait for the server to close it.
                while not self.stop.is_set() and time.monotonic() < until:
                    if select.select([peer], [], [], 0.2)[0]:
                        self.count_closing(peer)
                        break
            except OSError:
                self.count_closing(peer)
                self.stop.wait(0.01)
            finally:
                peer.close()

    def count_closing(self, peer):
        why = None
        try:
            peer.settimeout(0.5)
            why = str(read_frame(peer).get("Error"))
        except (EOFError, OSError, ValueError):
            pass
        with self.lock:
            self.closed += 1
            if why is not None:
                kind = why.split(":")[0]
                self.told[kind] = self.told.get(kind, 0) + 1

    def end(self):
        self.stop.set()
        for thread in self.threads:
            thread.join()
        told = ", ".join(f"{count} {kind}" for kind, count in self.told.items()) or "none"
        return f"the server closed {self.closed} (told why: {told})"


def idle(host):
    """More silent connections than the server's pipe has places, each opened
    again when closed, while new clients open sessions."""
    time.sleep(1)
    holders = PlaceHolders(host, IDLE_PEERS, b"")
    time.sleep(2)
    times, failures = sessions_meanwhile(host, ATTACK_SECONDS)
    closings = holders.end()
    print(f"idle: {IDLE_PEERS} connections sending nothing (the pipe has {PLACES} places) for {ATTACK_SECONDS} s, "
          f"{closings}; {sessions_summary(times, failures)}", flush=True)


def half_frames(host, count):
    """`count` connections each send the header of a 16 MiB frame and half
    its body, then nothing, each starting again when closed or after
    HALF_HOLD_SECONDS, while new clients open sessions."""
    time.sleep(1)
    before = host.resident_mb()
    peak = ResidentPeak(host)
    holders = PlaceHolders(host, count, struct.pack("<II", MAGIC, FRAME_BYTES), FRAME_BYTES // 2, HALF_HOLD_SECONDS)
    time.sleep(2)
    times, failures = sessions_meanwhile(host, ATTACK_SECONDS)
    closings = holders.end()
    time.sleep(5)
    highest = peak.stop()
    print(f"half frames: {count} connections each sending half a 16 MiB frame (again every "
          f"{HALF_HOLD_SECONDS} s) for {ATTACK_SECONDS} s, "
          f"{closings}; {sessions_summary(times, failures)}; resident {before:.0f} MB before, highest "
          f"{highest:.0f} MB, {host.resident_mb():.0f} MB 5 s after", flush=True)


def main():
    arguments = sys.argv[1:]
    if arguments[:1] == ["--page-timer"]:
        time_page_commands(int(arguments[1]))
        return
    build = next((a for a in arguments if not a.startswith("--")), "build")
    wanted = ([a for a in arguments if a.startswith("--") and a != "--app"]
              or ["--requests", "--frames", "--trickle", "--idle", "--half-frames"])
    if "--app" in arguments:
        host = AppHost(build)
        wanted = ["--frames"]
        print(f"application {host.pid}", flush=True)
    else:
        host = Host(build)
        print(f"page host {host.process.pid}", flush=True)
    try:
        if "--requests" in wanted:
            requests(host)
        if "--frames" in wanted:
            frames(host, "junk")
            frames(host, "json")
        if "--trickle" in wanted:
            trickle(host)
        if "--idle" in wanted:
            idle(host)
        if "--half-frames" in wanted:
            for count in HALF_PEERS:
                half_frames(host, count)
    finally:
        host.stop()


if __name__ == "__main__":
    main()
