#!/usr/bin/env python3
"""The depth a UCI engine completes in a fixed time on eight middlegames.

    tools/search_depth.py ENGINE [MILLISECONDS] [--option "NAME value VALUE"]...

Each position is searched by a fresh process with "go movetime"; the depth
of the last completed iteration (an info line with a principal variation
and no bound) is taken. Prints the depths and their median.
"""
import argparse
import statistics
import subprocess

# Middlegames of the bench positions: kiwipete, the Najdorf, the Queen's
# Gambit, the French, the Dragon, two Italian positions, the Ruy Lopez.
POSITIONS = [
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbqkb1r/1p2pppp/p2p1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 0 1",
    "rnbqk2r/ppp1bppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR w KQkq - 0 1",
    "rnbqk1nr/pp3ppp/4p3/2ppP3/1b1P4/2N5/PPP2PPP/R1BQKBNR w KQkq - 0 1",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 0 1",
    "2kr3r/ppp2ppp/2n1b3/2bqp3/8/2NP1N2/PPP1BPPP/R2Q1RK1 w - - 0 1",
    "r1bq1rk1/pp1nbppp/2p1p3/3pP3/3P4/2PB1N2/PP3PPP/RNBQ1RK1 w - - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 1",
]


def depth_of(engine, fen, milliseconds, options):
    p = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                         bufsize=1)

    def send(line):
        p.stdin.write(line + "\n")
        p.stdin.flush()

    send("uci")
    for o in options:
        send("setoption name " + o)
    send("position fen " + fen)
    send("go movetime %d" % milliseconds)
    depth = 0
    for line in p.stdout:
        words = line.split()
        if line.startswith("info depth") and " pv " in line and "bound" not in words:
            depth = int(words[2])
        if line.startswith("bestmove"):
            break
    send("quit")
    p.wait()
    return depth


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("engine")
    parser.add_argument("milliseconds", nargs="?", type=int, default=5000)
    parser.add_argument("--option", action="append", default=["OwnBook value false"])
    args = parser.parse_args()
    depths = [depth_of(args.engine, f, args.milliseconds, args.option) for f in POSITIONS]
    print(" ".join(str(d) for d in depths), "median", statistics.median(depths))


if __name__ == "__main__":
    main()
