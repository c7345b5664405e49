# What the games under xboard share, sourced by xboard_games.sh (zar
# speaking XBoard) and uci_games.sh (zar in UCI mode behind polyglot): the
# set-up of the work directory, one xboard match or Analyze File run on a
# virtual display of its own, the checks of the PGN and of xboard's debug
# log, and the running of the parts a script defines.
#
# The sourcing script sets, before it sources this file:
#   SESSION_TOOLS   the programs it needs (a missing one skips the run)
#   SESSION_NAME    its name, for the work directory and the messages
#   SESSION_MODE    the word zar is started with (xboard or uci)
#   SESSION_FLAGS   xboard's flags for the first engine beyond -fcp and -fd
#   PARTS           the parts it defines, in the order a full run plays them
#   DISPLAY_BASE    the first display number its parts start looking from
# and then calls run_parts "$@" with its own arguments after the binary.
#
# Environment: XBOARD_GAME_MOVES (moves before a game is adjudicated a draw,
# default 15), XBOARD_GAMES_DIR (work directory, default a fresh temporary
# one), XBOARD_GAMES_LIMIT (seconds one xboard run may take, default 420).
# Exit codes: 0 passed, 1 failed, 77 skipped (a program missing).

export PATH="$PATH:/usr/games"

missing=()
for tool in "${SESSION_TOOLS[@]}"; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  packages=${SESSION_TOOLS[*]}
  packages=${packages/xvfb-run/xvfb}
  echo "SKIP: ${missing[*]} not found; install with: apt-get install -y $packages"
  exit 77
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
zar=${1:-${ZAR_BINARY:-$root/build/release/zar}}
if [ ! -x "$zar" ]; then
  echo "FAIL: no zar program at $zar (build it first or pass its path)"
  exit 1
fi
zar=$(cd "$(dirname "$zar")" && pwd)/$(basename "$zar")
first=(-fcp "$zar $SESSION_MODE" "${SESSION_FLAGS[@]}")

moves=${XBOARD_GAME_MOVES:-15}
limit=${XBOARD_GAMES_LIMIT:-420}
work=${XBOARD_GAMES_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/zar_${SESSION_NAME}_XXXXXX")}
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

# Each xboard run has a virtual X server of its own: xvfb-run -a takes the
# first display number from XVFB_FIRST_DISPLAY on without a lock file, and
# the next when a server started beside it took that number first, so runs
# side by side each get their own display; run_parts gives each part its
# own first number.
XVFB_FIRST_DISPLAY=${XVFB_FIRST_DISPLAY:-99}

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
  timeout -k 10 "$limit" xvfb-run -n "$XVFB_FIRST_DISPLAY" -a xboard -noGUI -xexit -saveSettingsOnExit false \
    "${first[@]}" -fd "$work/zar" \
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

# The moves xboard sends the first engine: bare coordinates, or "usermove"
# through polyglot; polyglot also writes scores with a sign.
SENT_MOVE='^[0-9]+ >first *: (usermove|[a-h][1-8][a-h][1-8])'
THINKING='^[0-9]+ <first *: +[0-9]+ +[-+]?[0-9]+ +[0-9]+ +[0-9]+ '

# Thinking output of zar between its own move and the opponent's reply:
# what it searched on the opponent's time.
check_pondering() {
  local name=$1 debug=$2 lines
  lines=$(awk -v sent="$SENT_MOVE" -v thinking="$THINKING" '
    /^[0-9]+ <first *: move / { waiting = 1; next }
    $0 ~ sent { waiting = 0 }
    waiting && $0 ~ thinking { n++ }
    END { print n + 0 }' "$debug")
  echo "   zar printed $lines thinking lines on the opponent's time"
  [ "$lines" -gt 0 ] || fail "$name: zar did not ponder"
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
  timeout -k 10 40 xvfb-run -n "$XVFB_FIRST_DISPLAY" -a xboard -saveSettingsOnExit false \
    "${first[@]}" -fd "$work/zar" -lgf "$game" -lgi 1 -mode AnalyzeFile -td 2 \
    -debug -nameOfDebugFile "$debug" -soundProgram "" >"$work/$name.out" 2>&1
  local status=$?
  [ $status -eq 0 ] || [ $status -eq 124 ] || fail "$name: xboard exit status $status"
  if [ ! -s "$debug" ]; then
    fail "$name: no debug log written"
    return
  fi
  grep -qE '^[0-9]+ >first *: analyze' "$debug" || fail "$name: xboard never started the analysis"
  local report
  report=$(awk -v sent="$SENT_MOVE" -v thinking="$THINKING" '
    $0 ~ sent { if (seen) { if (deep) ok++; else bad++ } seen = 1; deep = 0 }
    $0 ~ thinking { split($0, w, ":"); split(w[2], f, " "); if (f[1] + 0 >= 3) deep = 1 }
    END { if (seen) { if (deep) ok++; else bad++ } printf "%d %d\n", ok + 0, bad + 0 }' "$debug")
  local analysed=${report% *} shallow=${report#* }
  echo "   zar analysed $analysed positions past depth 2 ($shallow not)"
  [ "$analysed" -ge 4 ] || fail "$name: only $analysed positions analysed past depth 2"
  grep -qE '^[0-9]+ <first *: move ' "$debug" && fail "$name: zar moved in analysis mode"
  local bad
  bad=$(grep -E '^[0-9]+ <first *: .*([Ee]rror|[Ii]llegal|unkown)' "$debug" | head -5)
  [ -z "$bad" ] || fail "$name: zar sent: $bad"
}

# Runs the parts named (every part of PARTS when none is), each a function
# part_NAME of the sourcing script, and ends the script with the verdict.
run_parts() {
  local parts=("$@") part
  [ ${#parts[@]} -gt 0 ] || parts=("${PARTS[@]}")
  for part in "${parts[@]}"; do
    if ! declare -F "part_$part" >/dev/null; then
      echo "FAIL: no part $part (the parts: ${PARTS[*]})"
      exit 1
    fi
  done
  for part in "${parts[@]}"; do
    local index
    for index in "${!PARTS[@]}"; do
      [ "${PARTS[$index]}" = "$part" ] && break
    done
    XVFB_FIRST_DISPLAY=$((DISPLAY_BASE + 4 * index)) "part_$part"
  done
  echo "logs and games in $work"
  if [ $failures -ne 0 ]; then
    echo "$failures problem(s) found"
    exit 1
  fi
  echo "PASS: ${parts[*]} ($SESSION_NAME)"
  exit 0
}
