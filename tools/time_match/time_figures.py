#!/usr/bin/env python3
"""How ZAR spent its clock in the games run_games.sh played.

For each of ZAR's moves: the clock xboard sent before it, the wall time from
the last line xboard sent to ZAR to ZAR's move (xboard's debug file stamps
every line in milliseconds), and the target ZAR gave itself (reg_time in its
log; book moves have none and come first). Prints the results, the time
forfeits, the moves started with under 5% of the control's time (and how
many of them came when the opponent had under 5% too), and the moves that
took more than 3 times their target, and the time left at each control's
end (the clock before the control's last move less what that move took).

    time_figures.py OUTDIR GAMES [CONTROL_MS]
"""
import re
import sys
from pathlib import Path

out, games = Path(sys.argv[1]), int(sys.argv[2])
control_ms = int(sys.argv[3]) if len(sys.argv) > 3 else 20000
low_ms = control_ms * 5 // 100

line_re = re.compile(r"^(\d+) ([<>])(first|second)\s*: (.*)$")
score = {"zar": 0.0, "games": 0}
forfeits, low_starts, scrambles, over3, searched, moves_total = [], [], 0, [], 0, 0
ratios, unfinished = [], []
left_at_control = []  # ms on ZAR's clock when each control came

for i in range(games):
    d = out / f"game{i}"
    me = "first" if i % 2 == 0 else "second"
    pgn = (d / "game.pgn").read_text(errors="replace") if (d / "game.pgn").exists() else ""
    m = re.search(r'\[Result "([^"]+)"\]', pgn)
    if not m or m.group(1) == "*":
        unfinished.append(i)
        continue
    result = m.group(1)
    zar_white = i % 2 == 0
    pts = {"1-0": 1.0, "0-1": 0.0}.get(result, 0.5)
    score["zar"] += pts if zar_white else 1 - pts
    score["games"] += 1
    if re.search(r"on time|time forfeit|flag", pgn, re.I):
        forfeits.append((i, re.findall(r"\{[^}]*(?:time|flag)[^}]*\}", pgn, re.I)))

    clock = otim = None
    start = None
    spent = []  # (clock_ms, opponent_ms, spent_ms)
    for raw in (d / "debug.txt").read_text(errors="replace").splitlines():
        lm = line_re.match(raw)
        if not lm or lm.group(3) != me:
            continue
        ts, way, text = int(lm.group(1)), lm.group(2), lm.group(4).strip()
        if way == ">":
            if text.startswith("time "):
                clock = int(text.split()[1]) * 10
            elif text.startswith("otim "):
                otim = int(text.split()[1]) * 10
            start = ts
        elif text.startswith("move ") and start is not None and clock is not None:
            spent.append((clock, otim if otim is not None else clock, ts - start))
            start = None
    log = (d / "zar" / "log.txt").read_text(errors="replace") if (d / "zar" / "log.txt").exists() else ""
    targets = [int(x) // 1000 for x in re.findall(r"reg_time = (\d+)", log)]
    book = max(0, len(spent) - len(targets))
    moves_total += len(spent)
    for k in range(len(spent) - 1):
        # The clock grew by more than half a control: one came after move k.
        if spent[k + 1][0] > spent[k][0] + control_ms // 2:
            left_at_control.append(spent[k][0] - spent[k][2])
    for k, (c, o, s) in enumerate(spent):
        if c < low_ms:
            low_starts.append((i, k + 1, c, o))
            if o < low_ms:
                scrambles += 1
        if k < book:
            continue
        t = targets[k - book]
        searched += 1
        if t > 0:
            ratios.append(s / t)
        if s > 3 * max(t, 1) and s > 3 * t + 20:
            over3.append((i, k + 1, c, t, s))

print(f"games: {score['games']} finished, ZAR scored {score['zar']:.1f}; unfinished: {unfinished}")
print(f"ZAR moves: {moves_total}, searched (with a target): {searched}")
print(f"time forfeits: {len(forfeits)} {forfeits}")
print(f"moves started with under {low_ms} ms: {len(low_starts)}, of them with the opponent"
      f" under it too: {scrambles}")
for x in low_starts[:20]:
    print(f"  game {x[0]} move {x[1]}: clock {x[2]} ms, opponent {x[3]} ms")
print(f"moves over 3x their target (and 20 ms): {len(over3)}")
for x in over3[:20]:
    print(f"  game {x[0]} move {x[1]}: clock {x[2]} ms, target {x[3]} ms, took {x[4]} ms")
if left_at_control:
    lc = sorted(left_at_control)
    print("left at a control's end (ms): %d controls, median %d, min %d, max %d"
          % (len(lc), lc[len(lc) // 2], lc[0], lc[-1]))
if ratios:
    ratios.sort()
    print("time taken / target: median %.2f, 99th %.2f, max %.2f"
          % (ratios[len(ratios) // 2], ratios[int(len(ratios) * 0.99)], ratios[-1]))
