#!/usr/bin/env bash
# Builds and runs the contact list benchmark: the window's first screen and a search by name on
# COUNT contacts (default 100,000), beside the sqlite3 shell running the same selects.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-100000}
"$top/scripts/build.sh"
build=${PELMARK_BUILD_DIR:-$top/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$top/../shared/data/make_contacts.py" "$count" --encoding utf-8 --out "$work/contacts-utf8.csv"
"$build/bench/contacts_list_bench" "$work/contacts-utf8.csv"
