#!/usr/bin/env bash
# The CPU-seconds (user + system) of scripts/compile-alone.py over every source, as a machine with
# no stamps for them pays it: once the old way (each source parses Qt's headers itself) and once
# with the precompiled Qt headers (made anew, and counted). Set it beside bench/build-cpu.sh's
# figure: the pass is to cost no more than the build itself.
#
# Usage: bench/compile-alone-cpu.sh [BUILD] [JOBS] [SOURCE ...]   (BUILD: a built folder, default
# build/; sources: only these, default every one)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
jobs=${2:-$(nproc)}
shift $(($# < 2 ? $# : 2))
stamps=$(mktemp -d)
trap 'rm -rf "$stamps"' EXIT

measure() {
  local label=$1 pch=$2
  shift 2
  rm -rf "$stamps"/* "$build/compile-alone"
  # A stamp folder that is not empty: every source is checked, none taken as checked by age.
  touch "$stamps/every-source"
  echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
  PELMARK_COMPILE_ALONE_PCH=$pch PELMARK_COMPILE_ALONE_CACHE=$stamps PELMARK_JOBS=$jobs \
    /usr/bin/time -f '%U %S %e' -o "$stamps/time.txt" python3 "$top/scripts/compile-alone.py" "$build" "$@" \
    >"$stamps/out.txt" 2>/dev/null || true  # a source that fails still counts
  read -r user sys wall <"$stamps/time.txt"
  awk -v l="$label" -v u="$user" -v s="$sys" -v w="$wall" -v j="$jobs" -v o="$(tail -1 "$stamps/out.txt")" 'BEGIN {
    printf "%-28s %6.0f CPU-seconds (user %.0f, system %.0f), wall %.0f s at -j%s: %s\n", l, u + s, u, s, w, j, o }'
}

measure "each source alone:" 0 "$@"
measure "with precompiled Qt headers:" 1 "$@"
