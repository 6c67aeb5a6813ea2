#!/usr/bin/env bash
# Runs ctest in the current build folder with the output of failed tests, then names each skipped
# test with the reason it gave (ctest shows the output of failed tests only). Further arguments go
# to ctest; the exit status is ctest's.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
results=$(mktemp)
trap 'rm -f "$results"' EXIT
ctest --output-on-failure --output-junit "$results" "$@"
status=$?
python3 "$top/scripts/skip-reasons.py" "$results"
exit "$status"
