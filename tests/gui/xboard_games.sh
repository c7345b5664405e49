#!/usr/bin/env bash
# Real games under the XBoard interface: zar against Fairy-Max, unattended
# on a virtual display, in parts: two games at a conventional control (40
# moves in 1 minute), two at a fixed time per move (1 second), colours
# alternating, one game with both engines pondering, two games of Fischer
# random chess of zar against itself (Fairy-Max does not play it),
# xboard's Analyze File mode stepping through a few moves with zar
# analysing, and Move Now. Passes when every game ended with a result, zar
# sent no illegal move and no error line, lost no game on time or by
# forfeit, pondered when asked to, analysed every position it was given
# without moving, and neither crashed nor hung; the pondering game and the
# analysis show no thinking line xboard finds impossible, and Move Now
# ("?") makes zar move at once. The PGN and xboard's debug logs stay in the
# work directory (printed at the end) for a look afterwards.
#
#   tests/gui/xboard_games.sh [ZAR_BINARY [PART...]]
#
# PART is one of conventional, fixed_time, pondering, fischerandom,
# analysis, move_now; without one, every part is played in turn. The
# environment and exit codes are those of xboard_session.sh.
set -u

SESSION_TOOLS=(xboard fairymax xvfb-run xauth)
SESSION_NAME=xboard
SESSION_MODE=xboard
SESSION_FLAGS=()
PARTS=(conventional fixed_time pondering fischerandom analysis move_now)
DISPLAY_BASE=100
source "$(dirname "$0")/xboard_session.sh"

# Both engines were told the variant, and neither sent an error line or a
# move xboard refused; castling moves are counted (a game need not castle).
check_fischerandom() {
  local debug=$1
  [ -s "$debug" ] || return
  grep -qE '^[0-9]+ >first *: variant fischerandom' "$debug" || fail "fischerandom: the first zar was not told the variant"
  grep -qE '^[0-9]+ >second *: variant fischerandom' "$debug" || fail "fischerandom: the second zar was not told the variant"
  local bad
  bad=$(grep -E '^[0-9]+ <second *: .*([Ee]rror|[Ii]llegal)' "$debug" | head -5)
  [ -z "$bad" ] || fail "fischerandom: the second zar sent: $bad"
  bad=$(grep -E 'Illegal move .*from second|second chess program .*exited unexpectedly' "$debug" | head -5)
  [ -z "$bad" ] || fail "fischerandom: xboard says: $bad"
  echo "   castling moves sent: $(grep -cE '^[0-9]+ <(first|second) *: move O-O' "$debug")"
}

# xboard logs "Impossible move" for a thinking line whose moves do not fit
# the board it shows: a ponder line that leaves out the pondered move without
# a hint first, or a fail mark read as a move. A line that left zar before it
# read xboard's last command (received within CROSSING_MS of it: the two
# crossed in the pipes) is about the position before that command, which no
# engine can help; those are counted apart and pass.
CROSSING_MS=50
check_no_impossible_moves() {
  local name=$1 debug=$2 counts count crossed
  [ -s "$debug" ] || return
  counts=$(awk -v limit=$CROSSING_MS '
    $2 ~ /^>/ && $1 ~ /^[0-9]+$/ { sent = $1 }
    $2 ~ /^</ && $1 ~ /^[0-9]+$/ { received = $1 }
    /Impossible move/ { if (received - sent <= limit) crossed++; else faults++ }
    END { print faults + 0, crossed + 0 }' "$debug")
  count=${counts% *}
  crossed=${counts#* }
  echo "   xboard found $count impossible moves in the thinking output ($crossed more in lines that crossed its last command)"
  [ "$count" -eq 0 ] || fail "$name: xboard logged $count impossible moves, first: $(grep -m1 -B2 'Impossible move' "$debug" | tr '\n' '|')"
}

# Move Now as xboard sends it: "?" two seconds into a thirty-second move
# makes zar move at once, with no reply to the "?" itself.
run_move_now() {
  local name=move_now out=$work/move_now.out
  echo "== $name: ? during a 30 s search"
  local start=$SECONDS
  (
    printf 'xboard\nprotover 2\nnew\npost\nst 30\n'
    printf 'setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -\ngo\n'
    sleep 2
    printf '?\nping 1\n'
    sleep 3
    printf 'quit\n'
  ) | (cd "$work/zar" && timeout 40 "$zar" xboard) >"$out" 2>&1
  local took=$((SECONDS - start))
  echo "   done after $took s"
  grep -q '^move ' "$out" || fail "$name: zar did not move"
  grep -q '^pong 1' "$out" || fail "$name: no pong after the move"
  grep -q 'unkown command' "$out" && fail "$name: zar answered the ? as an unknown command"
  [ "$took" -lt 20 ] || fail "$name: the move came after $took s, not at once"
}

part_conventional() { run_match conventional 2 -xponder -tc 1 -mps 40; }
part_fixed_time() { run_match fixed_time 2 -xponder -st 0:01; }
part_pondering() {
  run_match pondering 1 -ponder -tc 1 -mps 40
  check_pondering pondering "$work/pondering.debug"
  check_no_impossible_moves pondering "$work/pondering.debug"
}
part_fischerandom() {
  second="$zar xboard" second_dir=$work/zar2
  run_match fischerandom 2 -xponder -tc 1 -mps 40 -variant fischerandom
  second=fairymax second_dir=$work/fairymax
  check_fischerandom "$work/fischerandom.debug"
}
part_analysis() {
  run_analysis
  check_no_impossible_moves analysis "$work/analysis.debug"
}
part_move_now() { run_move_now; }

run_parts "${@:2}"
