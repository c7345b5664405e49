#!/usr/bin/env bash
# Measures ZAR's playing levels against Stockfish's own UCI_LimitStrength
# scale: at each level both engines get UCI_LimitStrength and the same
# UCI_Elo, and the project's match runner plays the games. Run by hand; its
# table goes into docs/testing.md.
#
#   tools/calibrate_levels.sh [-g GAMES] [-t TIME-CONTROL] [-p PARALLEL] LEVEL...
#   tools/calibrate_levels.sh -g 40 -t 40/20 -p 2 1350 1600 1800
#
# Every level runs at once, each with PARALLEL games at a time (so LEVELS x
# PARALLEL engines pairs play together: keep it to the cores you may use).
# A level at or above the engine's top plays the full engine. ZAR is the
# build's zar (ZAR names another), Stockfish /usr/games/stockfish (STOCKFISH
# names another); ZAR_MATCH names the runner. Logs go to a fresh directory
# under /tmp, named at the start.
set -euo pipefail

games=40 tc=40/20 parallel=2
while getopts g:t:p: flag; do
  case $flag in
    g) games=$OPTARG ;;
    t) tc=$OPTARG ;;
    p) parallel=$OPTARG ;;
    *) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -lt 1 ]; then
  sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
zar=${ZAR:-$root/build/release/zar}
runner=${ZAR_MATCH:-$root/build/release/zar_match}
stockfish=${STOCKFISH:-/usr/games/stockfish}
if [ ! -x "$zar" ] || [ ! -x "$runner" ]; then make -C "$root" build >&2; fi
if [ ! -x "$stockfish" ]; then
  echo "calibrate_levels: no Stockfish at $stockfish (Debian's package stockfish)" >&2
  exit 1
fi
logs=$(mktemp -d /tmp/zar-levels.XXXXXX)
echo "logs in $logs" >&2

for level in "$@"; do
  mkdir -p "$logs/$level"
  "$runner" --engine1 "$zar" --name1 zar --dir1 "$logs/$level" --engine2 "$stockfish" \
    --name2 stockfish --option UCI_LimitStrength=true --option "UCI_Elo=$level" \
    --tc "$tc" --games "$games" --concurrency "$parallel" --nosprt >"$logs/$level.txt" 2>&1 &
done
wait

printf '| level | score | Elo difference | games |\n|---|---|---|---|\n'
for level in "$@"; do
  score=$(grep 'Score of' "$logs/$level.txt" | tail -1 | sed 's/.*: \(.*\)  \[\(.*\)\] \(.*\)/\1 (\2)/')
  elo=$(grep '^Elo:' "$logs/$level.txt" | tail -1 | sed 's/^Elo: \([^(]*\) (.*/\1/')
  played=$(grep -c '^Game ' "$logs/$level.txt" || true)
  printf '| %s | %s | %s | %s |\n' "$level" "$score" "$elo" "$played"
done
