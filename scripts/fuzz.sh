#!/usr/bin/env bash
# scripts/fuzz.sh <target> [seconds] [libFuzzer options...]
# Builds one target of fuzz/ with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/ (or $PELMARK_FUZZ_BUILD_DIR) and runs it for the given time (default 300 s)
# on its corpus in build-fuzz/corpus/<target>, seeded from fuzz/seeds/<target> when that exists.
# Findings are written to build-fuzz/findings/. `scripts/fuzz.sh list` names the targets;
# `scripts/fuzz.sh all [seconds]` runs every target in turn (default 60 s each) and fails when one
# does not build or finds a fault.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: scripts/fuzz.sh <target>|list|all [seconds] [libFuzzer options...]}
if [ "$target" = list ]; then
  sed -n 's/^pelmark_fuzz_target(\([a-z_]*\).*/\1/p' "$top/fuzz/CMakeLists.txt"
  exit 0
fi
if [ "$target" = all ]; then
  failed=()
  for each in $("$0" list); do
    echo "== $each"
    "$0" "$each" "${2:-60}" "${@:3}" || failed+=("$each")
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "failed: ${failed[*]}" >&2
    exit 1
  fi
  exit 0
fi
seconds=${2:-300}
shift $(( $# >= 2 ? 2 : 1 ))
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/pelmark-ccache}
mkdir -p "$CCACHE_DIR"
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
build=${PELMARK_FUZZ_BUILD_DIR:-$top/build-fuzz}
# What the targets compile is instrumented for coverage and the sanitizers; only the targets
# themselves link libFuzzer's main.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -gline-tables-only"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMARK_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build" -j "${PELMARK_JOBS:-$(nproc)}" --target "$target"

corpus=$build/corpus/$target
findings=$build/findings
mkdir -p "$corpus" "$findings"
seeds=()
[ -d "$top/fuzz/seeds/$target" ] && seeds=("$top/fuzz/seeds/$target")
export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen
cd "$findings"
exec "$build/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=30 -rss_limit_mb=4096 \
  -artifact_prefix="$findings/$target-" "$@" "$corpus" "${seeds[@]}"
