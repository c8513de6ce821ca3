#!/usr/bin/env python3
"""Measures varnok-term in tmux, in one run, against a minimal raw-mode program as its floor.

For the floor (tools/TermFloor.cpp) and for varnok-term in 256-colour mode (TERM=xterm-256color),
24-bit mode (COLORTERM=truecolor) and 16-colour mode (TERM=xterm), each in a 100 x 34 pane of a
tmux server of its own, it reports:

  - bytes per step: what the program writes in answer to one step of the player (the median over
    --steps steps, walking back and forth between two floor cells; where a creature stands in the
    way the walk turns to another floor cell beside the player, and only keys that moved the
    player count as steps), and for a full redraw (the
    screen after the pane is shrunk and grown back);
  - key latency: from the moment a key is handed to tmux to the first byte, and to the last byte,
    of the answer (medians);
  - idle CPU and wake-ups: while the program waits for a key, the share of one core it uses and
    how often it is run (from /proc/PID/schedstat);
  - for the game, the time from the Escape key to the first byte of the help screen closing.

A game is measured twice: as it starts ("moving": colour effects on, the dancing colours of the
first room's water in view, so the wait moves them in frames of 34 ms and a step's answer is the
burst of output that its first byte starts), and on a still screen ("still": after colour effects
are switched off with the backslash key, nothing on the screen moves).

The bytes are read through a tmux control-mode client (%output notifications carry the raw bytes
the program wrote), which also types the keys, so both ends of a latency are seen by this script.

With --compare-colors it compares, cell by cell, the screens of the 256-colour and 16-colour
games with the 24-bit one (same seed, same keys, captured with tmux capture-pane -e as the game
started and again on the still screen after the walk, colours taken as xterm shows them): the
CIE 1976 colour difference of every background and of every visible character's foreground,
over the cells that show more than a black blank, and how much lighter the screen is on average
(mean L* difference). --captures keeps the captures. --dump keeps, for each game, all it wrote
(NAME.out) and the span of each still step's answer in it (NAME.steps, one "start end" a line),
so that a step's bytes can be decoded and told apart.

    tools/term-measure.py --program build/varnok-term --floor build/varnok-term-floor
"""
import argparse
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

COLUMNS, ROWS = 100, 34
MAP_LEFT, MAP_TOP, MAP_RIGHT, MAP_BOTTOM = 21, 3, 99, 31
OPPOSITE = {"h": "l", "l": "h", "j": "k", "k": "j", "y": "n", "n": "y", "u": "b", "b": "u"}
STEP_OF_KEY = {"h": (-1, 0), "l": (1, 0), "j": (0, 1), "k": (0, -1), "y": (-1, -1),
               "u": (1, -1), "b": (-1, 1), "n": (1, 1)}


class Pane:
    """One program in a tmux pane, watched and driven through a control-mode client."""

    def __init__(self, command, directory):
        self.server = "varnok-measure-%d-%d" % (os.getpid(), id(self))
        self.chunks = []  # (time, bytes) of the program's output
        self.replies = []
        self.lock = threading.Condition()
        self.closed = False
        # The pane waits for the control client before starting the program, so that no output
        # is missed.
        start = "tmux -L %s wait-for go; cd %s && exec %s" % (self.server, directory, command)
        self.tmux("new-session", "-d", "-s", "m", "-x", str(COLUMNS), "-y", str(ROWS), start)
        self.tmux("set-option", "-g", "remain-on-exit", "off")
        self.client = subprocess.Popen(
            ["tmux", "-L", self.server, "-C", "attach", "-t", "m"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.reader = threading.Thread(target=self.read_client, daemon=True)
        self.reader.start()
        self.command("refresh-client -C %d,%d" % (COLUMNS, ROWS))
        self.command("wait-for -S go")
        self.pid = None

    def tmux(self, *arguments):
        env = dict(os.environ)
        env.pop("TMUX", None)
        return subprocess.run(["tmux", "-L", self.server, "-f", "/dev/null"] + list(arguments),
                              check=True, capture_output=True, env=env).stdout.decode()

    def read_client(self):
        pending = b""
        block = None
        while True:
            data = os.read(self.client.stdout.fileno(), 65536)
            now = time.monotonic()
            if not data:
                break
            pending += data
            while b"\n" in pending:
                line, pending = pending.split(b"\n", 1)
                if block is not None:
                    if line.startswith(b"%end") or line.startswith(b"%error"):
                        with self.lock:
                            self.replies.append(block)
                            self.lock.notify_all()
                        block = None
                    else:
                        block.append(line.decode(errors="replace"))
                elif line.startswith(b"%begin"):
                    block = []
                elif line.startswith(b"%output "):
                    payload = line.split(b" ", 2)[2] if line.count(b" ") >= 2 else b""
                    with self.lock:
                        self.chunks.append((now, decode_output(payload)))
                        self.lock.notify_all()
        with self.lock:
            self.closed = True
            self.lock.notify_all()

    def command(self, text):
        """Runs a tmux command through the control client; its output lines."""
        with self.lock:
            count = len(self.replies)
        self.client.stdin.write((text + "\n").encode())
        with self.lock:
            while len(self.replies) <= count and not self.closed:
                self.lock.wait(5)
            return self.replies[count] if len(self.replies) > count else []

    def send_key(self, key):
        """Types a key; the moment it was handed to tmux."""
        sent = time.monotonic()
        self.client.stdin.write(("send-keys -t m -- %s\n" % key).encode())
        return sent

    def screen(self, escapes=False):
        return self.command("capture-pane -p %s-t m" % ("-e " if escapes else ""))

    def output_since(self, moment):
        with self.lock:
            return [(t, c) for t, c in self.chunks if t >= moment]

    def wait_quiet(self, since, quiet=0.15, limit=3.0):
        """Waits until no output has come for `quiet` seconds (at most `limit` after since)."""
        while True:
            now = time.monotonic()
            with self.lock:
                last = self.chunks[-1][0] if self.chunks else since
            if now - max(last, since) >= quiet or now - since >= limit:
                return
            time.sleep(0.01)

    def wait_for_screen(self, text, limit=20.0):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            if any(text in line for line in self.screen()):
                return True
            time.sleep(0.05)
        return False

    def program_pid(self, name):
        pane_pid = int(self.command("display-message -p -t m '#{pane_pid}'")[0])
        candidates = [pane_pid] + descendants(pane_pid)
        for pid in candidates:
            try:
                if os.path.basename(os.readlink("/proc/%d/exe" % pid)) == name:
                    return pid
            except OSError:
                pass
        return pane_pid

    def close(self):
        try:
            self.tmux("kill-server")
        except subprocess.CalledProcessError:
            pass
        self.client.wait(5)


def descendants(pid):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
            if parent == pid:
                found.append(int(entry))
                found += descendants(int(entry))
    return found


def decode_output(payload):
    return re.sub(rb"\\([0-7]{3})", lambda m: bytes([int(m.group(1), 8)]), payload)


def schedstat(pid):
    """CPU nanoseconds and number of times run, summed over the threads of pid."""
    cpu = runs = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/schedstat" % (pid, task)) as stat:
            fields = stat.read().split()
            cpu += int(fields[0])
            runs += int(fields[2])
    return cpu, runs


# Walking.


def find_player(lines):
    for y in range(MAP_TOP, min(MAP_BOTTOM + 1, len(lines))):
        x = lines[y].find("@", MAP_LEFT)
        if x >= 0:
            return x, y
    return None


def cell(lines, x, y):
    if MAP_LEFT <= x <= MAP_RIGHT and MAP_TOP <= y <= MAP_BOTTOM and y < len(lines) \
            and x < len(lines[y]):
        return lines[y][x]
    return None


def walking_keys(lines, preferred=None):
    """Two keys that step from the player to a floor cell and back: the preferred key where its
    cell is floor, else the first of the straight and then the diagonal steps to one."""
    player = find_player(lines)
    if player is None:
        return None
    px, py = player
    for key in ([preferred] if preferred else []) + list("hljkyubn"):
        dx, dy = STEP_OF_KEY[key]
        if cell(lines, px + dx, py + dy) == ".":
            return key, OPPOSITE[key]
    return None


# The answer to a key is the burst of output that starts with its first byte; output later than
# BURST_MS after that is the next frame of an animation (dancing colours move every 34 ms).
BURST_MS = 10


def answer(pane, sent):
    """Bytes, first-byte and last-byte latency (ms) of the answer to a key sent at `sent`."""
    out = pane.output_since(sent)
    if not out:
        return 0, None, None
    burst = [(t, c) for t, c in out if t - out[0][0] <= BURST_MS / 1000]
    return (sum(len(c) for _, c in burst), (burst[0][0] - sent) * 1000,
            (burst[-1][0] - sent) * 1000)


def answer_span(pane, sent):
    """Where the answer to a key sent at `sent` lies in all the program wrote: the offsets of its
    first byte and of the byte after its last."""
    with pane.lock:
        chunks = list(pane.chunks)
    offset = 0
    start = end = None
    for t, c in chunks:
        if t >= sent and start is None:
            start = offset
            first = t
        if start is not None and t - first <= BURST_MS / 1000:
            end = offset + len(c)
        offset += len(c)
    return (start, end) if start is not None else (offset, offset)


def creature_beside(lines):
    """The key that attacks a creature beside the player, or None."""
    player = find_player(lines)
    if player is None:
        return None
    for key, (dx, dy) in STEP_OF_KEY.items():
        c = cell(lines, player[0] + dx, player[1] + dy)
        if c is not None and c.isalpha():
            return key
    return None


def take_steps(pane, keys, steps, game, spans=None):
    """Steps back and forth with the two keys. In a game a step is one the player takes: where
    a creature (or anything) stands in the way, the walk turns to another floor cell beside the
    player, and a key the player does not move on is not counted (nor taken again). A creature
    beside the player is fought first (so that the walk does not end in the player's death);
    the blows are not steps. Where spans is a list, the span of each step's answer in all the
    program wrote is added to it."""
    results = []
    lines = pane.screen() if game else None
    tries = 0
    while len(results) < steps and tries < 3 * steps:
        tries += 1
        key = keys[len(results) % 2] if not game else keys[0]
        if game:
            enemy = creature_beside(lines)
            if enemy is not None:
                sent = pane.send_key(enemy)
                pane.wait_quiet(sent, quiet=0.15, limit=0.4)
                lines = pane.screen()
                continue
            turn = walking_keys(lines, key)
            if turn is None:
                break
            key = turn[0]
            before = find_player(lines)
        sent = pane.send_key(key)
        pane.wait_quiet(sent, quiet=0.15, limit=0.4)
        if game:
            lines = pane.screen()
            if find_player(lines) == before:
                continue
            keys = (OPPOSITE[key], key)
        results.append(answer(pane, sent))
        if spans is not None:
            spans.append(answer_span(pane, sent))
    return results


def idle(pane, pid, seconds):
    """Share of a core (percent) and wake-ups per second while the program waits."""
    time.sleep(1.0)
    cpu0, runs0 = schedstat(pid)
    begun = time.monotonic()
    time.sleep(seconds)
    cpu1, runs1 = schedstat(pid)
    elapsed = time.monotonic() - begun
    return (cpu1 - cpu0) / 1e9 / elapsed * 100, (runs1 - runs0) / elapsed


def escape_latency(pane, times=5):
    """Median time from the Escape key to the first byte of the help screen closing."""
    latencies = []
    for _ in range(times):
        sent = pane.send_key("?")
        pane.wait_quiet(sent, quiet=0.3, limit=2)
        sent = pane.send_key("Escape")
        pane.wait_quiet(sent, quiet=1.5, limit=4)
        _, first, _ = answer(pane, sent)
        if first is not None:
            latencies.append(first)
    return statistics.median(latencies) if latencies else float("nan")


def summary(steps):
    sizes = [s for s, _, _ in steps]
    firsts = [f for _, f, _ in steps if f is not None]
    lasts = [l for _, _, l in steps if l is not None]
    if not sizes:
        return {"steps": 0, "bytes": float("nan"), "max": 0, "silent": 0,
                "first ms": float("nan"), "last ms": float("nan")}
    return {
        "steps": len(sizes),
        "bytes": statistics.median(sizes),
        "max": max(sizes),
        "silent": sum(1 for s in sizes if s == 0),
        "first ms": statistics.median(firsts) if firsts else float("nan"),
        "last ms": statistics.median(lasts) if lasts else float("nan"),
    }


def measure(label, command, name, directory, args, ready_text=None, keys=None, game=True):
    """Steps, a full redraw and idle waits of one program. A game is measured as it starts
    (colour effects on: the dancing colours of the level's water move while it waits) and again
    on a still screen, after colour effects are switched off with the backslash key."""
    pane = Pane(command, directory)
    try:
        if ready_text and not pane.wait_for_screen(ready_text):
            print("%s: never showed %r" % (label, ready_text), file=sys.stderr)
            print("\n".join(pane.screen()), file=sys.stderr)
            return None
        pane.wait_quiet(time.monotonic(), quiet=0.5, limit=3)
        keys = keys or walking_keys(pane.screen())
        if keys is None:
            print("%s: no floor next to the player" % label, file=sys.stderr)
            return None
        pid = pane.program_pid(name)
        result = {"label": label, "moving": None, "redraw bytes": None, "moving idle": None}
        if game:
            result["moving"] = summary(take_steps(pane, keys, args.steps, game))
            # A full redraw: shrink the pane (the program shows its minimum-size screen), then
            # grow it back.
            pane.command("resize-window -t m -x %d -y %d" % (COLUMNS, ROWS - 1))
            pane.wait_quiet(time.monotonic(), quiet=0.5, limit=2)
            grown = time.monotonic()
            pane.command("resize-window -t m -x %d -y %d" % (COLUMNS, ROWS))
            pane.wait_quiet(grown, quiet=0.5, limit=2)
            result["redraw bytes"] = answer(pane, grown)[0]
            result["screen"] = pane.screen(escapes=True)
            result["moving idle"] = idle(pane, pid, args.idle_seconds)
            sent = pane.send_key("'\\'")
            pane.wait_quiet(sent, quiet=0.5, limit=2)
        spans = [] if args.dump else None
        result["still"] = summary(take_steps(pane, keys, args.steps, game, spans))
        if args.dump and game:
            # All the program wrote, and where in it the answer to each still step lies.
            name = os.path.join(args.dump, label.replace(" ", "-"))
            with pane.lock:
                written = b"".join(c for _, c in pane.chunks)
            with open(name + ".out", "wb") as stream:
                stream.write(written)
            with open(name + ".steps", "w") as steps_file:
                steps_file.write("".join("%d %d\n" % span for span in spans))
        if game:
            result["still screen"] = pane.screen(escapes=True)
        result["still idle"] = idle(pane, pid, args.idle_seconds)
        if game:
            result["escape ms"] = escape_latency(pane)
        return result
    finally:
        pane.close()


# Comparing the colours of two captures.

SGR = re.compile(r"\x1b\[([0-9;:]*)m")
XTERM16 = [(0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0), (0, 0, 238), (205, 0, 205),
           (0, 205, 205), (229, 229, 229), (127, 127, 127), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (92, 92, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
CUBE = [0, 95, 135, 175, 215, 255]


def rgb_of_index(n):
    if n < 16:
        return XTERM16[n]
    if n < 232:
        n -= 16
        return CUBE[n // 36], CUBE[n // 6 % 6], CUBE[n % 6]
    v = 8 + 10 * (n - 232)
    return v, v, v


def parse_capture(lines):
    """Cells (character, foreground, background) of a capture with escapes; colours as RGB."""
    cells = []
    fg, bg, bold = (229, 229, 229), (0, 0, 0), False
    for line in lines:
        row = []
        at = 0
        while at < len(line):
            m = SGR.match(line, at)
            if m:
                codes = [int(c) if c else 0 for c in re.split("[;:]", m.group(1))] or [0]
                i = 0
                while i < len(codes):
                    c = codes[i]
                    if c == 0:
                        fg, bg, bold = (229, 229, 229), (0, 0, 0), False
                    elif c == 1:
                        bold = True
                    elif c == 22:
                        bold = False
                    elif 30 <= c <= 37:
                        fg = XTERM16[c - 30 + (8 if bold else 0)]
                    elif 90 <= c <= 97:
                        fg = XTERM16[c - 90 + 8]
                    elif 40 <= c <= 47:
                        bg = XTERM16[c - 40]
                    elif 100 <= c <= 107:
                        bg = XTERM16[c - 100 + 8]
                    elif c == 39:
                        fg = (229, 229, 229)
                    elif c == 49:
                        bg = (0, 0, 0)
                    elif c in (38, 48) and i + 1 < len(codes):
                        if codes[i + 1] == 5 and i + 2 < len(codes):
                            colour = rgb_of_index(codes[i + 2])
                            i += 2
                        elif codes[i + 1] == 2 and i + 4 < len(codes):
                            colour = tuple(codes[i + 2:i + 5])
                            i += 4
                        else:
                            colour = None
                        if colour is not None:
                            if c == 38:
                                fg = colour
                            else:
                                bg = colour
                    i += 1
                at = m.end()
                continue
            row.append((line[at], fg, bg))
            at += 1
        # tmux leaves out the blanks at the end of a line that have the default colours.
        while len(row) < COLUMNS:
            row.append((" ", (229, 229, 229), (0, 0, 0)))
        cells.append(row)
    return cells


def lab(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (linear(c) for c in rgb)
    xyz = (0.4124 * r + 0.3576 * g + 0.1805 * b, 0.2126 * r + 0.7152 * g + 0.0722 * b,
           0.0193 * r + 0.1192 * g + 0.9505 * b)
    white = (0.9505, 1.0, 1.089)

    def f(t):
        return t ** (1 / 3) if t > 0.008856451679035631 else 7.787037037037037 * t + 16 / 116

    fx, fy, fz = (f(v / w) for v, w in zip(xyz, white))
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def delta_e(a, b):
    return math.dist(lab(a), lab(b))


def compare_colors(reference, other):
    """Per-cell colour differences of other against reference (both parsed captures), over the
    cells where the reference shows something other than a black blank."""
    back, fore, lightness = [], [], []
    same_text = 0
    for y in range(min(len(reference), len(other), ROWS)):
        for x in range(COLUMNS):
            rc, rf, rb = reference[y][x]
            oc, of, ob = other[y][x]
            same_text += rc == oc
            if rc == " " and rb == (0, 0, 0):
                continue  # nothing drawn there: the black of unexplored cells
            back.append(delta_e(rb, ob))
            lightness.append(lab(ob)[0] - lab(rb)[0])
            if rc != " " and oc != " ":
                fore.append(delta_e(rf, of))
                lightness.append(lab(of)[0] - lab(rf)[0])

    def pct(values, p):
        values = sorted(values)
        return values[min(len(values) - 1, int(p / 100 * len(values)))] if values else 0

    return {
        "cells with the same character": same_text,
        "cells compared (not plain black)": len(back),
        "background dE median/p90/max": (pct(back, 50), pct(back, 90), max(back)),
        "foreground dE median/p90/max": (pct(fore, 50), pct(fore, 90), max(fore) if fore else 0),
        "mean L* difference": statistics.mean(lightness),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--program", default=os.path.join(here, "..", "build", "varnok-term"))
    parser.add_argument("--floor", default=os.path.join(here, "..", "build", "varnok-term-floor"))
    parser.add_argument("--seed", default="1")
    parser.add_argument("--steps", type=int, default=80)
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    parser.add_argument("--modes", default="256,24,16", help="colour modes of varnok-term")
    parser.add_argument("--compare-colors", action="store_true")
    parser.add_argument("--captures", help="a directory to keep each program's last screen in, "
                        "with its colours (capture-pane -e)")
    parser.add_argument("--dump", help="a directory to keep, for each game, all it wrote and "
                        "where the answer to each still step lies in it")
    args = parser.parse_args()
    if args.dump:
        os.makedirs(args.dump, exist_ok=True)
    if shutil.which("tmux") is None:
        sys.exit("tmux is needed")
    program = os.path.abspath(args.program)
    floor = os.path.abspath(args.floor)
    for path, target in ((program, "varnok-term"), (floor, "varnok-term-floor")):
        if not os.access(path, os.X_OK):
            sys.exit("%s is not a program (build it with: cmake --build build --target %s)"
                     % (path, target))
    environments = {
        "256": "TERM=xterm-256color",
        "24": "TERM=xterm-256color COLORTERM=truecolor",
        "16": "TERM=xterm",
    }
    results = []
    with tempfile.TemporaryDirectory() as directory:
        results.append(measure("floor", "env -u COLORTERM TERM=xterm-256color " + floor,
                               os.path.basename(floor), directory, args, keys=("h", "l"),
                               game=False))
        for mode in args.modes.split(","):
            game_dir = os.path.join(directory, mode)
            os.mkdir(game_dir)
            command = "env -u COLORTERM %s %s -s %s" % (environments[mode], program, args.seed)
            results.append(measure("varnok-term %s" % mode, command, os.path.basename(program),
                                   game_dir, args, ready_text="welcome"))
    results = [r for r in results if r]
    if args.captures:
        os.makedirs(args.captures, exist_ok=True)
        for r in results:
            for screen, suffix in (("screen", ""), ("still screen", "-still")):
                if r.get(screen):
                    name = r["label"].replace(" ", "-") + suffix + ".txt"
                    with open(os.path.join(args.captures, name), "w") as capture:
                        capture.write("\n".join(r[screen]) + "\n")
    print("Bytes are medians over %d steps; latencies are medians from the key handed to tmux to"
          " the first and the last byte of its answer." % args.steps)
    print("Still: colour effects switched off (nothing moves); moving: as the game starts, with "
          "the dancing colours in view.\n")
    header = ("program", "steps", "step B", "max", "step ms", "last ms", "idle cpu", "wakeups/s",
              "steps", "moving step B", "max", "redraw B", "moving cpu", "wakeups/s")
    print("%-16s %5s %7s %6s %8s %8s %9s %9s | %5s %13s %6s %9s %10s %9s" % header)
    for r in results:
        still, moving = r["still"], r["moving"]
        line = "%-16s %5d %7.0f %6d %8.2f %8.2f %8.3f%% %9.2f |" % (
            r["label"], still["steps"], still["bytes"], still["max"], still["first ms"], still["last ms"],
            r["still idle"][0], r["still idle"][1])
        if moving:
            line += " %5d %13.0f %6d %9d %9.3f%% %9.2f" % (
                moving["steps"], moving["bytes"], moving["max"], r["redraw bytes"], r["moving idle"][0],
                r["moving idle"][1])
        print(line)
    print()
    for r in results:
        if "escape ms" in r:
            print("%-16s Escape closes the help after %.1f ms" % (r["label"], r["escape ms"]))
    if args.compare_colors:
        by_label = {r["label"]: r for r in results}
        reference = by_label.get("varnok-term 24")
        if reference is None:
            sys.exit("--compare-colors needs mode 24")
        for label, screen in ((l, s) for l in ("varnok-term 256", "varnok-term 16")
                              for s in ("screen", "still screen")):
            if label in by_label:
                comparison = compare_colors(parse_capture(reference[screen]),
                                            parse_capture(by_label[label][screen]))
                print("\n%s against 24-bit, cell by cell (CIE 1976 dE), %s:" % (
                    label, "as the game starts" if screen == "screen"
                    else "after the walk, colour effects off"))
                for key, value in comparison.items():
                    if isinstance(value, tuple):
                        value = " / ".join("%.1f" % v for v in value)
                    elif isinstance(value, float):
                        value = "%.1f" % value
                    print("  %-32s %s" % (key, value))


if __name__ == "__main__":
    main()
