#!/usr/bin/env bash
# The tuner's whole pipeline from its one command, on a handful of quick
# games: every file it promises is there, the positions are labelled, the
# personality file has its 43 entries, the engine takes the table file, and
# a second run over the same folder picks the fit up from its state.
# The build folder is the caller's, already built: nothing is compiled.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: tune_pipeline.sh BUILD_FOLDER}" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$root/tools/tune/make_data.sh" -g 4 -c 2 -t 0.4+0.01 -o "$out" -b "$build" > "$out/run.log" 2>&1 || {
  cat "$out/run.log" >&2
  exit 1
}
for f in openings.txt games.pgn positions.epd tuned.ini tuned.tables zar_tune.state tune.log wdl.log; do
  if [ ! -s "$out/$f" ]; then
    echo "missing or empty: $f" >&2
    cat "$out/run.log" >&2
    exit 1
  fi
done
[ "$(grep -c '^\[Result ' "$out/games.pgn")" -eq 4 ] || { echo "not 4 games" >&2; exit 1; }
if grep -qv ' c9 "\(1-0\|0-1\|1/2-1/2\)";$' "$out/positions.epd"; then
  echo "an unlabelled position line" >&2
  exit 1
fi
[ "$(wc -l < "$out/tuned.ini")" -eq 43 ] || { echo "tuned.ini has not 43 entries" >&2; exit 1; }
grep -q '^error after: training ' "$out/tune.log" || { echo "no error figures" >&2; exit 1; }
# The engine reads the table file without a complaint.
reply=$(cd "$out" && printf 'eval\nquit\n' | "$build/zar" tuned.tables)
if grep -q 'table file' <<<"$reply"; then
  echo "the engine refused tuned.tables: $reply" >&2
  exit 1
fi
# Run again: the games and positions stand, the fit resumes from its state.
"$root/tools/tune/make_data.sh" -g 4 -c 2 -t 0.4+0.01 -o "$out" -b "$build" > "$out/again.log" 2>&1
grep -q '^resuming: ' "$out/again.log" || { cat "$out/again.log" >&2; exit 1; }
if grep -q 'playing' "$out/again.log"; then
  echo "the games were played again" >&2
  exit 1
fi
echo "1 passed, 0 failed"
