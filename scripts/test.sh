#!/usr/bin/env bash
# The README's test command: installs what is missing, builds, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/prepare.sh"
. "$top/scripts/build-dir.sh"
# A unity batch hides a source that forgets an include: each changed source compiles alone too.
python3 "$top/scripts/compile-alone.py" "$build"
export QT_QPA_PLATFORM=offscreen
cd "$build"
exec "$top/scripts/run-ctest.sh" -j "$jobs" --timeout 600
