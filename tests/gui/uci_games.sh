#!/usr/bin/env bash
# Real games under the XBoard interface with zar in UCI mode behind
# Debian's polyglot adapter (xboard -fUCI), against Fairy-Max, unattended on
# a virtual display, in parts: two games at a conventional control (40
# moves in 1 minute), one at a fixed time per move (1 second), colours
# alternating, one game with both engines pondering, and xboard's Analyze
# File mode stepping through a few moves with zar analysing ("go infinite"
# and "stop" through the adapter). Passes when every game ended with a
# result, zar sent no illegal move and no error line, lost no game on time
# or by forfeit, pondered when asked to, analysed every position it was
# given without moving, and neither crashed nor hung. The PGN and xboard's
# debug logs stay in the work directory (printed at the end) for a look
# afterwards.
#
#   tests/gui/uci_games.sh [ZAR_BINARY [PART...]]
#
# PART is one of conventional, fixed_time, pondering, analysis; without
# one, every part is played in turn. The environment and exit codes are
# those of xboard_session.sh.
set -u

SESSION_TOOLS=(xboard polyglot fairymax xvfb-run xauth)
SESSION_NAME=uci
SESSION_MODE=uci
SESSION_FLAGS=(-fUCI)
PARTS=(conventional fixed_time pondering analysis)
DISPLAY_BASE=130
source "$(dirname "$0")/xboard_session.sh"

part_conventional() { run_match conventional 2 -xponder -tc 1 -mps 40; }
part_fixed_time() { run_match fixed_time 1 -xponder -st 0:01; }
part_pondering() {
  run_match pondering 1 -ponder -tc 1 -mps 40
  check_pondering pondering "$work/pondering.debug"
}
part_analysis() { run_analysis; }

run_parts "${@:2}"
