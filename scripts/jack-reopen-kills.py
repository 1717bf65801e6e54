#!/usr/bin/env python3
"""Kills the application's JACK server again and again and checks that the
program neither crashes nor freezes, then that SIGTERM still ends it.

usage: jack-reopen-kills.py [build folder] [--aimed N] [--ordinary N]

Starts `jackd -n <name of its own> -d dummy` and the application (under
xvfb-run, on a temporary home whose settings choose the JACK device
"system"), then
  aimed kills (N, 200 by default): the server starts, and 0-100 ms after the
      application's client registers with it (the device reopening), the
      server is killed (SIGTERM and SIGKILL by turns);
  ordinary deaths (N, 500 by default): the server starts and is killed at a
      random moment 0-3 s after the application's client registers, many
      after the device has joined the server and plays.
After every death the program must still run (no crash) and register a
client with the next server within 30 s (the reopening runs on the message
thread, so a frozen message thread shows here: no freeze). At the end the
server comes back, the program must play again, and SIGTERM must end it;
prints the counts and how long SIGTERM took. A measurement, not a test.
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from xml.sax.saxutils import quoteattr

REGISTER_BOUND = 30.0
APP_CLIENT = "JUCEJack"


class Server:
    def __init__(self, name, log):
        self.name = name
        self.log = log
        self.process = None

    def start(self):
        self.process = subprocess.Popen(["jackd", "--no-realtime", "-t", "200", "-n", self.name, "-d", "dummy",
                                         "-r", "48000", "-p", "256"], stdout=self.log, stderr=self.log)

    def kill(self, how):
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(how)
        if self.process is not None:
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                # A server that hangs in its own end.
                self.process.kill()
                self.process.wait()
        self.process = None


class Registrations:
    """jack_evmon on the running server: when the application's client
    registered."""

    def __init__(self, environment):
        self.environment = environment
        self.monitor = None
        self.at = None
        self.seen = threading.Event()

    def start(self):
        self.at = None
        self.seen.clear()
        self.monitor = subprocess.Popen(["stdbuf", "-oL", "jack_evmon"], env=self.environment,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        threading.Thread(target=self.read, args=(self.monitor,), daemon=True).start()

    def read(self, monitor):
        for line in monitor.stdout:
            if line.startswith(f"Client {APP_CLIENT} registered") and not self.seen.is_set():
                self.at = time.monotonic()
                self.seen.set()

    def stop(self):
        if self.monitor is not None and self.monitor.poll() is None:
            self.monitor.kill()
        if self.monitor is not None:
            self.monitor.wait()
        self.monitor = None


def jack_lsp(environment, *flags):
    try:
        done = subprocess.run(["jack_lsp", *flags], env=environment, capture_output=True, text=True, timeout=10)
    except subprocess.TimeoutExpired:
        return ""
    return done.stdout if done.returncode == 0 else ""


def main():
    build = "build"
    counts = {"aimed": 200, "ordinary": 500}
    args = sys.argv[1:]
    while args:
        word = args.pop(0)
        if word in ("--aimed", "--ordinary"):
            counts[word[2:]] = int(args.pop(0))
        else:
            build = word
    program = os.path.realpath(os.path.join(build, "src/AudioProcessor/App/MIVO AMP 2"))
    home = tempfile.mkdtemp(prefix="jack-kills-")
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700)
    server_name = f"mivo-kills-{os.getpid()}"
    environment = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime, JACK_DEFAULT_SERVER=server_name,
                       **{f"XDG_{kind}_HOME": os.path.join(home, kind.lower())
                          for kind in ("CONFIG", "DATA", "STATE", "CACHE")})
    settings = os.path.join(home, "config", "Velmora")
    os.makedirs(settings)
    setup = '<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>'
    with open(os.path.join(settings, "MIVO_Amp2.settings"), "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
                  f'  <VALUE name="audioSetup" val={quoteattr(setup)}/>\n</PROPERTIES>\n')
    server_log = open(os.path.join(home, "jackd.log"), "w")
    app_log = open(os.path.join(home, "app.log"), "w")
    server = Server(server_name, server_log)
    registrations = Registrations(environment)
    failures = []

    def ready_server():
        while True:
            server.start()
            deadline = time.monotonic() + REGISTER_BOUND
            while time.monotonic() < deadline and "system:" not in jack_lsp(environment):
                time.sleep(0.05)
            if time.monotonic() < deadline:
                return
            # jackd itself stuck in its start: another one.
            server.kill(signal.SIGKILL)

    try:
        return run(build, counts, program, home, environment, server, registrations, app_log, failures, ready_server)
    finally:
        registrations.stop()
        server.kill(signal.SIGTERM)


def run(build, counts, program, home, environment, server, registrations, app_log, failures, ready_server):
    ready_server()
    app = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", program], env=environment,
                           stdout=app_log, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        return measure(counts, program, home, environment, server, registrations, app_log, failures,
                       ready_server, app)
    finally:
        if app.poll() is None:
            os.killpg(app.pid, signal.SIGKILL)
            app.wait()


def measure(counts, program, home, environment, server, registrations, app_log, failures, ready_server, app):

    def app_pid():
        for entry in os.listdir("/proc"):
            try:
                if entry.isdigit() and os.path.realpath(f"/proc/{entry}/exe") == program:
                    with open(f"/proc/{entry}/environ", "rb") as env:
                        if f"HOME={home}".encode() in env.read().split(b"\0"):
                            return int(entry)
            except OSError:
                pass
        return None

    def alive(pid):
        try:
            with open(f"/proc/{pid}/stat") as stat:
                return stat.read().split(") ")[1][0] not in "ZX"
        except OSError:
            return False

    deadline = time.monotonic() + 120
    pid = None
    while time.monotonic() < deadline and (pid is None or f"{APP_CLIENT}:" not in jack_lsp(environment)):
        pid = pid or app_pid()
        time.sleep(0.2)
    if pid is None or f"{APP_CLIENT}:" not in jack_lsp(environment):
        print("the application never joined the server; its output:", open(app_log.name).read())
        return 2
    print(f"the application (pid {pid}) plays through {server.name}")
    started = time.monotonic()
    crashes = freezes = 0
    missed = 0
    server.kill(signal.SIGTERM)
    for kind in ("aimed", "ordinary"):
        done = 0
        while done < counts[kind] and crashes == 0 and missed < counts[kind]:
            ready_server()
            registrations.start()
            # The monitor has joined by now, mostly; a client that registered
            # before it cannot be aimed at.
            time.sleep(0.1)
            if not registrations.seen.is_set() and f"{APP_CLIENT}:" in jack_lsp(environment):
                missed += 1
                registrations.stop()
                server.kill(signal.SIGTERM)
                continue
            if not registrations.seen.wait(REGISTER_BOUND):
                registrations.stop()
                if not alive(pid):
                    crashes += 1
                    failures.append(f"{kind} {done}: the application ended")
                    break
                freezes += 1
                failures.append(f"{kind} {done}: the application registered no client within "
                                f"{REGISTER_BOUND:.0f} s")
                server.kill(signal.SIGTERM)
                done += 1
                continue
            delay = random.uniform(0.0, 0.1) if kind == "aimed" else random.uniform(0.0, 3.0)
            time.sleep(max(0.0, registrations.at + delay - time.monotonic()))
            server.kill(signal.SIGTERM if done % 2 == 0 else signal.SIGKILL)
            registrations.stop()
            done += 1
            if not alive(pid):
                crashes += 1
                failures.append(f"{kind} {done}: the application ended {delay * 1000:.0f} ms after it registered")
                break
            if done % 50 == 0:
                print(f"{kind}: {done} deaths, {time.monotonic() - started:.0f} s", flush=True)
    played = False
    if crashes == 0:
        ready_server()
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and not played:
            played = f"{APP_CLIENT}:out_1\n   system:playback_1" in jack_lsp(environment, "-c")
            time.sleep(0.2)
        if not played:
            failures.append("the application did not play again after the last death")
    term_seconds = None
    if alive(pid):
        began = time.monotonic()
        os.kill(pid, signal.SIGTERM)
        while alive(pid) and time.monotonic() - began < 30:
            time.sleep(0.02)
        term_seconds = time.monotonic() - began
        if alive(pid):
            failures.append(f"SIGTERM did not end the application in {term_seconds:.1f} s")
            os.kill(pid, signal.SIGKILL)
    try:
        os.killpg(app.pid, signal.SIGTERM)
    except OSError:
        pass
    app.wait(timeout=60)
    server.kill(signal.SIGTERM)
    print(f"aimed kills: {counts['aimed']}, ordinary deaths: {counts['ordinary']}, in "
          f"{time.monotonic() - started:.0f} s ({missed} registrations missed, not counted); "
          f"crashes: {crashes}; freezes: {freezes}; "
          f"played again at the end: {'yes' if played else 'no'}; SIGTERM ended it in "
          + (f"{term_seconds:.2f} s" if term_seconds is not None else "-"))
    for failure in failures:
        print("  " + failure)
    if failures:
        print(f"the application's output and the server's are kept in {home}")
        return 1
    shutil.rmtree(home, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
