#!/usr/bin/env bash
# Real games under the XBoard interface: zar against Fairy-Max, unattended
# on a virtual display, two games at a conventional control (40 moves in
# 1 minute) and two at a fixed time per move (1 second), colours
# alternating. Passes when every game ended with a result, zar sent no
# illegal move and no error line, lost no game on time or by forfeit, and
# neither crashed nor hung. The PGN and xboard's debug logs stay in the work
# directory (printed at the end) for a look afterwards.
#
#   tests/gui/xboard_games.sh [ZAR_BINARY]
#
# Environment: XBOARD_GAME_MOVES (moves before a game is adjudicated a draw,
# default 15), XBOARD_GAMES_DIR (work directory, default a fresh temporary
# one), XBOARD_GAMES_LIMIT (seconds one xboard run may take, default 420).
# Exit codes: 0 passed, 1 failed, 77 skipped (xboard, fairymax or the
# virtual display missing).
set -u

export PATH="$PATH:/usr/games"

missing=()
for tool in xboard fairymax xvfb-run xauth; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: ${missing[*]} not found; install with: apt-get install -y xboard xvfb xauth fairymax"
  exit 77
fi

root=$(cd "$(dirname "$0")/../.." && pwd)
zar=${1:-${ZAR_BINARY:-$root/build/release/zar}}
if [ ! -x "$zar" ]; then
  echo "FAIL: no zar program at $zar (build it first or pass its path)"
  exit 1
fi
zar=$(cd "$(dirname "$zar")" && pwd)/$(basename "$zar")

moves=${XBOARD_GAME_MOVES:-15}
limit=${XBOARD_GAMES_LIMIT:-420}
work=${XBOARD_GAMES_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/zar_xboard_XXXXXX")}
mkdir -p "$work/home" "$work/zar" "$work/fairymax"
# zar's working directory holds the shipped personality, as a user's would.
[ -f "$root/default.ini" ] && cp "$root/default.ini" "$work/zar/"
# xboard reads and writes its settings under HOME: a private one keeps the
# user's settings out and leaves nothing behind.
export HOME=$work/home

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# One xboard run: a two-game match with alternating colours; zar is the
# first engine and plays white in the first game.
run_match() {
  local name=$1
  shift
  local pgn=$work/$name.pgn debug=$work/$name.debug
  rm -f "$pgn" "$debug"
  echo "== $name: $*"
  local start=$SECONDS
  timeout -k 10 "$limit" xvfb-run -a xboard -noGUI -xexit -saveSettingsOnExit false \
    -fcp "$zar xboard" -fd "$work/zar" \
    -scp fairymax -sd "$work/fairymax" \
    -firstComputerString "" -secondComputerString "" \
    -xreuse -xreuse2 -xponder -autoCallFlag true -testClaims true -checkMates true \
    -adjudicateDrawMoves "$moves" -mg 2 "$@" \
    -sgf "$pgn" -debug -nameOfDebugFile "$debug" -soundProgram "" \
    >"$work/$name.out" 2>&1
  local status=$?
  echo "   xboard ended with $status after $((SECONDS - start)) s"
  if [ $status -eq 124 ] || [ $status -eq 137 ]; then
    fail "$name: xboard did not end within $limit s (an engine hung or died)"
  elif [ $status -ne 0 ]; then
    fail "$name: xboard exit status $status"
  fi
  check_games "$name" "$pgn"
  check_debug "$name" "$debug"
}

# Every game of the PGN ends with a result; zar never loses on time, by
# forfeit (an illegal move or a false claim) or by a crash.
check_games() {
  local name=$1 pgn=$2
  if [ ! -s "$pgn" ]; then
    fail "$name: no PGN written"
    return
  fi
  local report
  report=$(awk '
    function finish() {
      if (white == "" && black == "") return
      games++
      zar_side = (white ~ /[Zz][Aa][Rr]/) ? "white" : (black ~ /[Zz][Aa][Rr]/) ? "black" : "none"
      printf "   game %d: %s - %s %s %s\n", games, white, black, result, reason
      if (result !~ /^(1-0|0-1|1\/2-1\/2)$/) printf "BAD game %d has no result (%s)\n", games, result
      if (zar_side == "none") printf "BAD game %d: zar is not a player\n", games
      lost = (zar_side == "white" && result == "0-1") || (zar_side == "black" && result == "1-0")
      if (reason ~ /[Ff]orfeit|[Ff]alse|[Ii]llegal|exited|unexpected|disconnect|crash/) {
        if (lost || reason ~ /[Zz][Aa][Rr]/) printf "BAD game %d: %s\n", games, reason
      }
      if (lost && reason ~ /on time|flag fell/) printf "BAD game %d: zar lost on time (%s)\n", games, reason
      white = black = result = reason = ""
    }
    /^\[Event / { finish() }
    /^\[White "/ { white = $0; sub(/^\[White "/, "", white); sub(/"\]$/, "", white) }
    /^\[Black "/ { black = $0; sub(/^\[Black "/, "", black); sub(/"\]$/, "", black) }
    /^\[Result "/ { result = $0; sub(/^\[Result "/, "", result); sub(/"\]$/, "", result) }
    /^[^[]/ { line = $0
      # The last comment of the movetext says how the game ended.
      while (match(line, /\{[^}]*\}/)) { reason = substr(line, RSTART, RLENGTH); line = substr(line, RSTART + RLENGTH) }
    }
    END { finish(); printf "GAMES %d\n", games }
  ' "$pgn")
  echo "$report" | grep -vE '^(GAMES|BAD)'
  local games
  games=$(echo "$report" | sed -n 's/^GAMES //p')
  [ "$games" = 2 ] || fail "$name: $games games in the PGN, 2 expected"
  while IFS= read -r bad; do
    fail "$name: ${bad#BAD }"
  done < <(echo "$report" | grep '^BAD')
}

# What zar sent, as xboard's debug log shows it: no error or illegal-move
# line, and xboard found none of its moves illegal.
check_debug() {
  local name=$1 debug=$2
  if [ ! -s "$debug" ]; then
    fail "$name: no debug log written"
    return
  fi
  local bad
  bad=$(grep -E '^[0-9]+ <first *: .*([Ee]rror|[Ii]llegal)' "$debug" | head -5)
  [ -z "$bad" ] || fail "$name: zar sent: $bad"
  bad=$(grep -E 'Illegal move .*from first|Forfeit due to|False (win|draw|illegal-move) claim|first chess program .*exited unexpectedly' "$debug" | head -5)
  [ -z "$bad" ] || fail "$name: xboard says: $bad"
  local zar_moves
  zar_moves=$(grep -cE '^[0-9]+ <first *: move ' "$debug")
  echo "   zar played $zar_moves moves"
  [ "$zar_moves" -gt 0 ] || fail "$name: zar played no move"
}

run_match conventional -tc 1 -mps 40
run_match fixed_time -st 0:01

echo "logs and games in $work"
if [ $failures -ne 0 ]; then
  echo "$failures problem(s) found"
  exit 1
fi
echo "PASS: 4 games under xboard"
exit 0
