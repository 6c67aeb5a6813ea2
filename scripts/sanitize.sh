#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer into a build folder of
# its own (build-sanitize/, or $PELMARK_SANITIZE_BUILD_DIR) and runs every test with them.
# PELMARK_JOBS limits the build jobs and the tests run at once; further arguments go to ctest
# (for example -R tst_utils). CI keeps the plain build of scripts/test.sh. Tests bind fixed ports:
# run it inside a network namespace of its own when others test on the same machine
# (unshare -n bash -c 'ip link set lo up && scripts/sanitize.sh').
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/setup-odbc.sh"
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/pelmark-ccache}
mkdir -p "$CCACHE_DIR"
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
build=${PELMARK_SANITIZE_BUILD_DIR:-$top/build-sanitize}
jobs=${PELMARK_JOBS:-$(nproc)}
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS="-O1 $sanitize" -DCMAKE_CXX_FLAGS="-O1 $sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build" -j "$jobs"

# LeakSanitizer runs too (ASan's default on Linux): a leak fails its test, except the system
# libraries' own listed in lsan-suppressions.txt; asan-suppressions.txt lists the system
# libraries whose calls of an intercepted function ASan reports wrongly. The few tests that need
# an option of their own get it from their CMake test properties.
export ASAN_OPTIONS="detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:suppressions=$top/scripts/asan-suppressions.txt${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$top/scripts/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen
cd "$build"
exec "$top/scripts/run-ctest.sh" -j "$jobs" --timeout 1200 "$@"
