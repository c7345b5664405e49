#!/usr/bin/env bash
# The tuner's whole pipeline from one command: self-play games of zar at a
# fast control from random openings (zar_match, PGN), their quiet positions
# labelled with the results (zar_tune extract), the fit (zar_tune tune) and
# the win/draw/loss model (zar_tune wdl). Everything lands in the output
# folder; a step whose output is there already is not run again, so a run
# that was stopped goes on where it stood (the fit with --resume).
#
#   tools/tune/make_data.sh [-g GAMES] [-c CONCURRENCY] [-t TC] [-p PARAMS]
#                           [-o FOLDER] [-b BUILD]
#
# Defaults: 40000 games, one a core, 2+0.02, the 28 weights, folder tuning/.
set -euo pipefail

games=40000
concurrency=$(nproc)
tc=2+0.02
params=weights
out=tuning
build=build/release
while getopts "g:c:t:p:o:b:" opt; do
    case $opt in
        g) games=$OPTARG ;;
        c) concurrency=$OPTARG ;;
        t) tc=$OPTARG ;;
        p) params=$OPTARG ;;
        o) out=$OPTARG ;;
        b) build=$OPTARG ;;
        *) sed -n '2,14p' "$0"; exit 2 ;;
    esac
done

for tool in zar zar_match zar_tune; do
    if [[ ! -x $build/$tool ]]; then
        echo "make_data.sh: $build/$tool is missing (build first: make build)" >&2
        exit 1
    fi
done
mkdir -p "$out"
build=$(cd "$build" && pwd)
cd "$out"

log() { echo "$(date -u +%H:%M:%S) $*"; }

if [[ ! -s openings.txt ]]; then
    # One opening a pair of games: each is played once with either colour.
    "$build/zar_tune" openings $(((games + 1) / 2)) --plies 8 --seed 1 > openings.txt
fi
if [[ ! -s games.done ]]; then
    log "playing $games games at $tc, $concurrency at a time"
    rm -f games.pgn
    start=$(date +%s)
    "$build/zar_match" --engine1 "$build/zar" --engine2 "$build/zar" --tc "$tc" \
        --games "$games" --concurrency "$concurrency" --nosprt --openings openings.txt \
        --pgn games.pgn > match.log
    echo "$games games in $(($(date +%s) - start)) s" > games.done
    log "$(cat games.done)"
fi
if [[ ! -s positions.epd ]]; then
    log "keeping the quiet positions"
    "$build/zar_tune" extract games.pgn positions.epd | tee extract.log
fi
log "fitting $params"
resume=()
[[ -s zar_tune.state ]] && resume=(--resume)
"$build/zar_tune" tune --data positions.epd --params "$params" --threads "$concurrency" \
    --state zar_tune.state --out-personality tuned.ini --out-tables tuned.tables "${resume[@]}" |
    tee tune.log
log "fitting the win/draw/loss model"
"$build/zar_tune" wdl --data positions.epd --threads "$concurrency" | tee wdl.log
log "done: $out/tuned.ini and $out/tuned.tables"
