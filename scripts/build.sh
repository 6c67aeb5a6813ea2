#!/usr/bin/env bash
# Configures and builds into build/<build type>/ with ccache (cache kept outside the clone): every
# target, or only the targets named as arguments (and what they need).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/pelmark-ccache}
mkdir -p "$CCACHE_DIR"
# Paths inside the clone hash relative to it, so several checkouts share one cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# CI builds without debug information; a developer's build keeps it.
. "$top/scripts/build-dir.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$build" -j "$jobs" --target "$@"
else
  cmake --build "$build" -j "$jobs"
fi
