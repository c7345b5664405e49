#!/usr/bin/env bash
# A sequential probability ratio test between two UCI engines, for instance
# two builds of ZAR, through the project's match runner:
#
#   tools/sprt.sh NEW BASE TIME-CONTROL ELO0 ELO1 [zar_match arguments...]
#   tools/sprt.sh ./zar-new ./zar-base 10+0.1 0 5 --concurrency 4
#
# NEW is engine 1: the test asks whether it is ELO1 rather than ELO0 Elo
# stronger than BASE. Games are played until the test decides (alpha = beta
# = 0.05 unless given) or 20000 games have been played. ZAR_MATCH names
# the runner; by default build/release/zar_match, built when missing.
set -euo pipefail

if [ $# -lt 5 ]; then
  sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
runner=${ZAR_MATCH:-$root/build/release/zar_match}
if [ ! -x "$runner" ]; then
  make -C "$root" build >&2
fi
new=$1 base=$2 tc=$3 elo0=$4 elo1=$5
shift 5
exec "$runner" --engine1 "$new" --engine2 "$base" --tc "$tc" --elo0 "$elo0" --elo1 "$elo1" \
  --games 20000 "$@"
