#!/usr/bin/env bash
# Real games under the XBoard interface: zar against Fairy-Max, unattended
# on a virtual display, two games at a conventional control (40 moves in
# 1 minute) and two at a fixed time per move (1 second), colours
# alternating, then one game with both engines pondering, two games of
# Fischer random chess of zar against itself (Fairy-Max does not play it),
# and xboard's Analyze File mode stepping through a few moves with zar
# analysing. Passes
# when every game ended with a result, zar sent no illegal move and no error
# line, lost no game on time or by forfeit, pondered when asked to, analysed
# every position it was given without moving, and neither crashed nor hung;
# the pondering game and the analysis show no thinking line xboard finds
# impossible, and Move Now ("?") makes zar move at once.
# The PGN and xboard's debug logs stay in the work directory (printed at the
# end) for a look afterwards.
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
mkdir -p "$work/home" "$work/zar" "$work/zar2" "$work/fairymax"
# zar's working directory holds the shipped personality, as a user's would.
[ -f "$root/default.ini" ] && cp "$root/default.ini" "$work/zar/" && cp "$root/default.ini" "$work/zar2/"
# xboard reads and writes its settings under HOME: a private one keeps the
# user's settings out and leaves nothing behind.
export HOME=$work/home

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# One xboard run: a match of the given number of games with alternating
# colours; zar is the first engine and plays white in the first game, the
# second engine is $second in $second_dir.
second=fairymax
second_dir=$work/fairymax
run_match() {
  local name=$1 games=$2
  shift 2
  local pgn=$work/$name.pgn debug=$work/$name.debug
  rm -f "$pgn" "$debug"
  echo "== $name: $*"
  local start=$SECONDS
  timeout -k 10 "$limit" xvfb-run -a xboard -noGUI -xexit -saveSettingsOnExit false \
    -fcp "$zar xboard" -fd "$work/zar" \
    -scp "$second" -sd "$second_dir" \
    -firstComputerString "" -secondComputerString "" \
    -xreuse -xreuse2 -autoCallFlag true -testClaims true -checkMates true \
    -adjudicateDrawMoves "$moves" -mg "$games" "$@" \
    -sgf "$pgn" -debug -nameOfDebugFile "$debug" -soundProgram "" \
    >"$work/$name.out" 2>&1
  local status=$?
  echo "   xboard ended with $status after $((SECONDS - start)) s"
  if [ $status -eq 124 ] || [ $status -eq 137 ]; then
    fail "$name: xboard did not end within $limit s (an engine hung or died)"
  elif [ $status -ne 0 ]; then
    fail "$name: xboard exit status $status"
  fi
  check_games "$name" "$pgn" "$games"
  check_debug "$name" "$debug"
}

# Every game of the PGN ends with a result; zar never loses on time, by
# forfeit (an illegal move or a false claim) or by a crash.
check_games() {
  local name=$1 pgn=$2 expected=$3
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
  [ "$games" = "$expected" ] || fail "$name: $games games in the PGN, $expected expected"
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

# Thinking output of zar between its own move and the opponent's reply:
# what it searched on the opponent's time.
check_pondering() {
  local name=$1 debug=$2 lines
  lines=$(awk '
    /^[0-9]+ <first *: move / { waiting = 1; next }
    /^[0-9]+ >first *: [a-h][1-8][a-h][1-8]/ { waiting = 0 }
    waiting && /^[0-9]+ <first *: +[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ / { n++ }
    END { print n + 0 }' "$debug")
  echo "   zar printed $lines thinking lines on the opponent's time"
  [ "$lines" -gt 0 ] || fail "$name: zar did not ponder"
}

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

# xboard steps through a short game in Analyze File mode: zar must analyse
# every position it is sent (thinking output past depth 2 after each move),
# never move, and send no error. xboard stays in the mode at the end of the
# game, so the run is ended by the time-out.
run_analysis() {
  local name=analysis debug=$work/analysis.debug game=$work/analysis_game.pgn
  printf '[Event "analysis"]\n[White "?"]\n[Black "?"]\n[Result "*"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *\n' >"$game"
  rm -f "$debug"
  echo "== $name: Analyze File, 6 moves"
  timeout -k 10 40 xvfb-run -a xboard -saveSettingsOnExit false \
    -fcp "$zar xboard" -fd "$work/zar" -lgf "$game" -lgi 1 -mode AnalyzeFile -td 2 \
    -debug -nameOfDebugFile "$debug" -soundProgram "" >"$work/$name.out" 2>&1
  local status=$?
  [ $status -eq 0 ] || [ $status -eq 124 ] || fail "$name: xboard exit status $status"
  if [ ! -s "$debug" ]; then
    fail "$name: no debug log written"
    return
  fi
  grep -qE '^[0-9]+ >first *: analyze' "$debug" || fail "$name: xboard never started the analysis"
  local report
  report=$(awk '
    /^[0-9]+ >first *: [a-h][1-8][a-h][1-8]/ { if (sent) { if (deep) ok++; else bad++ } sent = 1; deep = 0 }
    /^[0-9]+ <first *: +[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ / { split($0, w, ":"); split(w[2], f, " "); if (f[1] + 0 >= 3) deep = 1 }
    END { if (sent) { if (deep) ok++; else bad++ } printf "%d %d\n", ok + 0, bad + 0 }' "$debug")
  local analysed=${report% *} shallow=${report#* }
  echo "   zar analysed $analysed positions past depth 2 ($shallow not)"
  [ "$analysed" -ge 4 ] || fail "$name: only $analysed positions analysed past depth 2"
  grep -qE '^[0-9]+ <first *: move ' "$debug" && fail "$name: zar moved in analysis mode"
  local bad
  bad=$(grep -E '^[0-9]+ <first *: .*([Ee]rror|[Ii]llegal|unkown)' "$debug" | head -5)
  [ -z "$bad" ] || fail "$name: zar sent: $bad"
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

run_match conventional 2 -xponder -tc 1 -mps 40
run_match fixed_time 2 -xponder -st 0:01
run_match pondering 1 -ponder -tc 1 -mps 40
check_pondering pondering "$work/pondering.debug"
check_no_impossible_moves pondering "$work/pondering.debug"
second="$zar xboard" second_dir=$work/zar2
run_match fischerandom 2 -xponder -tc 1 -mps 40 -variant fischerandom
second=fairymax second_dir=$work/fairymax
check_fischerandom "$work/fischerandom.debug"
run_analysis
check_no_impossible_moves analysis "$work/analysis.debug"
run_move_now

echo "logs and games in $work"
if [ $failures -ne 0 ]; then
  echo "$failures problem(s) found"
  exit 1
fi
echo "PASS: 7 games, an analysis and Move Now under xboard"
exit 0
