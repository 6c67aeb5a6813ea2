#!/usr/bin/env bash
# Installs what is missing (Debian packages, the ODBC driver entry) and builds into build/<build type>/:
# everything, or the targets named as arguments.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/setup-odbc.sh"
"$top/scripts/build.sh" "$@"
