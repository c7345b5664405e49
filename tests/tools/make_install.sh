#!/usr/bin/env bash
# `make install` with DESTDIR and PREFIX puts an engine that runs on PATH and
# its manual page under the staging folder, and nowhere else; `make
# uninstall` takes both away.
# The build folder is the caller's, already built: nothing is compiled.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: make_install.sh BUILD_FOLDER}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

make -s -C "$root" install RELEASE="$build" DESTDIR="$stage" PREFIX=/opt/zar-test JOBS=1 >/dev/null
bin=$stage/opt/zar-test/bin/zar
page=$stage/opt/zar-test/share/man/man6/zar.6
installed=$(find "$stage" -type f | sort)
if [ "$installed" != "$(printf '%s\n' "$bin" "$page" | sort)" ] || [ ! -x "$bin" ]; then
  echo "installed: ${installed:-nothing}" >&2
  exit 1
fi
# The page renders without a complaint from the formatter.
if command -v man >/dev/null 2>&1; then
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ] || ! MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '^SYNOPSIS'; then
    echo "zar.6 does not render cleanly: $warnings" >&2
    exit 1
  fi
else
  echo "man not found (apt-get install man-db): the page is not rendered"
fi
work=$(mktemp -d -p "$stage")
line=$(cd "$work" && PATH="$stage/opt/zar-test/bin:$PATH" zar bench 1 | tail -n 1)
if [[ ! "$line" =~ ^[0-9]+\ nodes\ [0-9]+\ nps$ ]]; then
  echo "zar on PATH answered: $line" >&2
  exit 1
fi
make -s -C "$root" uninstall DESTDIR="$stage" PREFIX=/opt/zar-test
left=$(find "$stage" -type f -not -path "$work/*")
if [ -n "$left" ]; then
  echo "uninstall left: $left" >&2
  exit 1
fi
echo "installed, ran and removed under $stage"
