#!/usr/bin/env bash
# The CPU-seconds (user + system) of a clean build of the whole tree: a fresh configure into a
# temporary folder, no ccache, then `cmake --build` under /usr/bin/time. Watch this figure grow
# with the code; wall time depends on the machine's load, which is printed beside it.
#
# Usage: bench/build-cpu.sh [JOBS]   (CMAKE_BUILD_TYPE as for scripts/build.sh; default RelWithDebInfo)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-$(nproc)}
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} >/dev/null
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
/usr/bin/time -f '%U %S %e' -o "$build/time.txt" cmake --build "$build" -j "$jobs" >"$build/build.log" ||
  { tail -20 "$build/build.log"; exit 1; }
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
read -r user sys wall <"$build/time.txt"
steps=$(grep -c '^\[' "$build/build.log" || true)
awk -v u="$user" -v s="$sys" -v w="$wall" -v j="$jobs" -v n="$steps" -v t="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" 'BEGIN {
  printf "clean build (%s, -j%s, %d steps): %.0f CPU-seconds (user %.0f, system %.0f), wall %.0f s\n", t, j, n, u + s, u, s, w }'
