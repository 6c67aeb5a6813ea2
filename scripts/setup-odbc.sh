#!/usr/bin/env bash
# Registers the FreeTDS ODBC driver under the name "FreeTDS", the driver the program's SQL
# Server connection asks for, unless it is registered already. Idempotent.
set -euo pipefail
if odbcinst -q -d -n FreeTDS >/dev/null 2>&1; then
  exit 0
fi
driver=$(find /usr/lib -name libtdsodbc.so -print -quit 2>/dev/null || true)
if [ -z "$driver" ]; then
  echo "setup-odbc: libtdsodbc.so not found (Debian package tdsodbc)" >&2
  exit 1
fi
template=$(mktemp)
trap 'rm -f "$template"' EXIT
printf '[FreeTDS]\nDescription=FreeTDS driver (SQL Server)\nDriver=%s\n' "$driver" >"$template"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" odbcinst -i -d -f "$template" >/dev/null
echo "setup-odbc: FreeTDS registered ($driver)"
