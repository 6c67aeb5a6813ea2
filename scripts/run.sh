#!/usr/bin/env bash
# The README's first command: installs what is missing, builds, and starts Pelmark
# on the embedded database.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/setup-odbc.sh"
"$top/scripts/build.sh"
build=${PELMARK_BUILD_DIR:-$top/build}
# Pelmark creates Sandrel by its class id: register the built library for this user.
"$top/scripts/register-sandrel.sh"
if [ -x "$build/app/pelmark" ]; then
  exec "$build/app/pelmark" "$@"
fi
echo "Build finished. The program has no window yet; nothing to start."
