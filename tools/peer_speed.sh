#!/usr/bin/env bash
# Nodes per second of ZAR beside the classical engines installed here
# (Fairy-Max, Stockfish with its classical evaluation, Toga II, Ethereal,
# Phalanx; the Debian packages fairymax, stockfish, toga2, ethereal-chess,
# phalanx). A missing one is skipped with a message.
#
#   tools/peer_speed.sh ZAR-BINARY [-t SECONDS] [-n POSITIONS] [-o PEERS] [-v]
#   tools/peer_speed.sh build/release/zar -t 3
#
# Each engine searches every bench position for SECONDS (3 unless given) at
# one thread with a 16 MB table and no book, UCI engines by `go movetime`,
# XBoard engines in analysis for that time; the engines take turns position
# by position. Prints a table of the median nodes per second over the
# positions and the total nodes over the total time. A measurement, not a
# test: it takes the engines' count of nodes as each reports it.
set -euo pipefail

if [ $# -lt 1 ] || [ "$1" = "-h" ] || [ "$1" = "--help" ]; then
  sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
exec python3 "$(dirname "$0")/peer_speed.py" "$@"
