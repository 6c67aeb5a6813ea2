#!/usr/bin/env bash
# The README's first command: installs what is missing, builds, and starts Pelmark
# on the embedded database.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# Only what the program needs: the program itself (its branding file with it), Sandrel and the
# tool that registers it; the tests and benchmarks are built by scripts/test.sh and bench/run.sh.
"$top/scripts/prepare.sh" pelmark sandrel sandrel-register
. "$top/scripts/build-dir.sh"
# Pelmark creates Sandrel by its class id: register the built library for this user.
"$top/scripts/register-sandrel.sh"
# Without a display (a server, CI), the program runs inside a virtual X server.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: Pelmark runs inside a virtual X server (xvfb-run)." >&2
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$build/app/pelmark" "$@"
fi
exec "$build/app/pelmark" "$@"
