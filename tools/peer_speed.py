#!/usr/bin/env python3
"""Nodes per second of ZAR and of the classical engines found on this machine.

Every engine searches the bench positions for the same fixed time, one
thread, a 16 MB table, no book, each search in a fresh process. An engine's
rate for a position is the node count of its last report that also gives the
time, over that time, so process start-up and table clearing never count.
The engines take turns position by position, so a change in the machine's
load falls on all of them alike. See tools/peer_speed.sh for the usage.
"""

import argparse
import os
import queue
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"
HASH_MB = 16


def read_positions(source):
    """The FENs of the bench position table, in order."""
    with open(source, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"positions_table\[\]\s*=\s*\{(.*?)\};", text, re.S)
    if not m:
        sys.exit(f"peer_speed: no position table in {source}")
    fens = []
    for item in re.finditer(r'StartFen|"([^"]*)"', m.group(1)):
        fens.append(START_FEN if item.group(0) == "StartFen" else item.group(1))
    if not fens:
        sys.exit(f"peer_speed: the position table of {source} is empty")
    return fens


def full_fen(fen):
    """Four-field FENs get a half-move clock and a move number, which some
    engines insist on."""
    fields = fen.split()
    if len(fields) == 4:
        fields += ["0", "1"]
    return " ".join(fields)


class Process:
    """An engine on pipes, its output read on a thread so that every wait
    has a timeout."""

    def __init__(self, argv, workdir):
        self.proc = subprocess.Popen(
            argv, cwd=workdir, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._pump, daemon=True).start()

    def _pump(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def send(self, text):
        try:
            self.proc.stdin.write(text + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            pass

    def wait_for(self, pattern, timeout, seen=None):
        """Reads lines until one matches pattern (returns it) or the time is
        up or the engine has gone (returns None); every line read goes to
        seen."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                return None
            if line is None:
                return None
            if seen is not None:
                seen(line)
            if pattern is not None and re.search(pattern, line):
                return line

    def close(self, quit_command):
        self.send(quit_command)
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            self.proc.wait(timeout=3)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


UCI_NODES = re.compile(r"\bnodes (\d+)")
UCI_TIME = re.compile(r"\btime (\d+)")
# depth [mark] score time-in-centiseconds nodes ...
XB_THINKING = re.compile(r"^\s*(\d+)[.&?!]?\s+(-?\d+)\s+(\d+)\s+(\d+)(\s|$)")


def uci_search(engine, fen, seconds, workdir):
    """(nodes, seconds) of the last report giving both, or None."""
    p = Process(engine["argv"], workdir)
    last = None

    def note(line):
        nonlocal last
        if line.startswith("info"):
            n, t = UCI_NODES.search(line), UCI_TIME.search(line)
            if n and t and int(t.group(1)) > 0:
                last = (int(n.group(1)), int(t.group(1)) / 1000.0)

    try:
        p.send("uci")
        if p.wait_for(r"^uciok", 10) is None:
            return None
        for name, value in engine["options"]:
            p.send(f"setoption name {name} value {value}")
        p.send("ucinewgame")
        p.send("isready")
        if p.wait_for(r"^readyok", 30) is None:
            return None
        p.send(f"position fen {full_fen(fen)}")
        p.send(f"go movetime {int(seconds * 1000)}")
        if p.wait_for(r"^bestmove", seconds + 10, note) is None:
            p.send("stop")
            p.wait_for(r"^bestmove", 3, note)
    finally:
        p.close("quit")
    return last


def edit_commands(fen):
    """XBoard's edit mode for engines without setboard: the board only; the
    castling rights follow from the kings' and rooks' squares and an en
    passant square is lost (the bench positions have none)."""
    board, side = fen.split()[0], fen.split()[1]
    pieces = {"w": [], "b": []}
    for rank_index, row in enumerate(board.split("/")):
        file_index = 0
        for c in row:
            if c.isdigit():
                file_index += int(c)
                continue
            square = "abcdefgh"[file_index] + str(8 - rank_index)
            pieces["w" if c.isupper() else "b"].append(c.upper() + square)
            file_index += 1
    # edit keeps the side to move; a first move hands it to black.
    commands = ["a2a3"] if side == "b" else []
    commands += ["edit", "#"] + pieces["w"] + ["c"] + pieces["b"] + ["."]
    return commands


def xboard_search(engine, fen, seconds, workdir):
    """Analysis for exactly the given time, then exit: neither XBoard peer
    keeps to st (both end such a search far short of it) and not every one
    moves on '?'. (nodes, seconds) of the last thinking line, or None."""
    p = Process(engine["argv"], workdir)
    last = None

    def note(line):
        nonlocal last
        m = XB_THINKING.match(line)
        if m and int(m.group(3)) > 0:
            last = (int(m.group(4)), int(m.group(3)) / 100.0)

    try:
        p.send("xboard")
        p.send("protover 2")
        if p.wait_for(r"feature.*\bdone=1", 5) is None:
            return None
        p.send(f"memory {HASH_MB}")
        p.send("new")
        p.send("force")
        if engine.get("setboard", True):
            p.send(f"setboard {full_fen(fen)}")
        else:
            for command in edit_commands(fen):
                p.send(command)
        p.send("post")
        p.send("analyze")
        p.wait_for(None, seconds, note)
        p.send("exit")
        p.wait_for(None, 0.5, note)
    finally:
        p.close("quit")
    return last


def find(program):
    return shutil.which(program) or shutil.which(os.path.join("/usr/games", program))


def engines(zar):
    """ZAR first, then every peer this machine has."""
    found = [{
        "name": "ZAR", "argv": [zar, "uci"], "protocol": "uci",
        "options": [("Threads", 1), ("Hash", HASH_MB), ("OwnBook", "false"),
                    ("Move Overhead", 0)],
    }]
    peers = [
        ("Fairy-Max", "fairymax", [], "xboard", {"setboard": False}),
        ("Stockfish (classical)", "stockfish", [], "uci",
         {"options": [("Use NNUE", "false"), ("Threads", 1), ("Hash", HASH_MB)]}),
        ("Toga II", "toga2", [], "uci",
         {"options": [("Number of Threads", 1), ("Hash", HASH_MB), ("OwnBook", "false")]}),
        ("Ethereal", "ethereal-chess", [], "uci",
         {"options": [("Threads", 1), ("Hash", HASH_MB)]}),
        # No book, no learning file, the table in KB.
        ("Phalanx", "phalanx", ["-b-", "-l-", "-t", str(HASH_MB * 1024)], "xboard", {}),
    ]
    for name, program, args, protocol, extra in peers:
        path = find(program)
        if not path:
            print(f"peer_speed: {name} ({program}) is not installed here, skipped "
                  f"(apt-get install {program})", file=sys.stderr)
            continue
        engine = {"name": name, "argv": [path] + args, "protocol": protocol, "options": []}
        engine.update(extra)
        found.append(engine)
    return found


def main():
    parser = argparse.ArgumentParser(description="Nodes per second of ZAR and its peers.")
    parser.add_argument("zar", help="the zar binary")
    parser.add_argument("-t", "--time", type=float, default=3.0,
                        help="seconds a search (default 3)")
    parser.add_argument("-n", "--positions", type=int, default=0,
                        help="search only the first N positions (default all)")
    parser.add_argument("-o", "--only", default="",
                        help="comma-separated names of the peers to run (default all)")
    parser.add_argument("-v", "--verbose", action="store_true",
                        help="print every search as it ends")
    parser.add_argument("--positions-from", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "suites", "bench_signature.cpp"))
    args = parser.parse_args()

    zar = os.path.abspath(args.zar)
    if not os.access(zar, os.X_OK):
        sys.exit(f"peer_speed: {args.zar} is not an executable")
    fens = read_positions(args.positions_from)
    if args.positions > 0:
        fens = fens[:args.positions]
    field = engines(zar)
    if args.only:
        wanted = [w.strip().lower() for w in args.only.split(",")]
        field = [e for e in field
                 if e["name"] == "ZAR" or any(w in e["name"].lower() for w in wanted)]

    results = {e["name"]: [] for e in field}
    failures = {e["name"]: 0 for e in field}
    load_before = os.getloadavg()[0]
    started = time.monotonic()
    for i, fen in enumerate(fens):
        # Turns rotate, so no engine always searches right after the same one.
        order = field[i % len(field):] + field[:i % len(field)]
        for engine in order:
            with tempfile.TemporaryDirectory(prefix="peer_speed.") as workdir:
                search = uci_search if engine["protocol"] == "uci" else xboard_search
                got = search(engine, fen, args.time, workdir)
            if got is None:
                failures[engine["name"]] += 1
                print(f"peer_speed: {engine['name']} gave no node count for position "
                      f"{i + 1} ({fen})", file=sys.stderr)
                continue
            results[engine["name"]].append(got)
            if args.verbose:
                nodes, seconds = got
                print(f"{i + 1:2d} {engine['name']:22s} {nodes:11d} nodes {seconds:7.3f} s "
                      f"{nodes / seconds:11.0f} nps", file=sys.stderr, flush=True)
    load_after = os.getloadavg()[0]

    zar_median = None
    print(f"{len(fens)} positions, {args.time:g} s each, one thread, {HASH_MB} MB table; "
          f"load average {load_before:.1f} before, {load_after:.1f} after; "
          f"{time.monotonic() - started:.0f} s in all")
    print()
    print("| engine | protocol | positions | median nodes/s | total nodes | total time | "
          "total nodes/s | ZAR median / this median |")
    print("|---|---|---|---|---|---|---|---|")
    for engine in field:
        runs = results[engine["name"]]
        if not runs:
            print(f"| {engine['name']} | {engine['protocol']} | 0 | - | - | - | - | - |")
            continue
        median = statistics.median(n / s for n, s in runs)
        nodes = sum(n for n, _ in runs)
        seconds = sum(s for _, s in runs)
        if engine["name"] == "ZAR":
            zar_median = median
        ratio = f"{zar_median / median:.2f}x" if zar_median else "-"
        counted = f"{len(runs)}" + (f" ({failures[engine['name']]} failed)"
                                    if failures[engine["name"]] else "")
        print(f"| {engine['name']} | {engine['protocol']} | {counted} | {median / 1e6:.3f} M | "
              f"{nodes} | {seconds:.1f} s | {nodes / seconds / 1e6:.3f} M | {ratio} |")
    return 0 if not any(failures.values()) else 1


if __name__ == "__main__":
    sys.exit(main())
