#!/usr/bin/env bash
# How the contact list's first screen and its name searches grow with the number of contacts:
# runs contacts_list_bench on 10,000, 100,000 and 1,000,000 contacts (or the counts given) and
# prints one row per count. Expects a built tree (bench/run.sh or scripts/build.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PELMARK_BUILD_DIR:-$top/build}
[ $# -gt 0 ] || set -- 10000 100000 1000000
# shared/ lies beside the clone (beside the worktrees' folder for a worktree).
generator=$top/../shared/data/make_contacts.py
[ -f "$generator" ] || generator=$top/../../shared/data/make_contacts.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%10s %14s %14s %14s %16s\n' contacts "first screen" "sqlite3 first" "name search" "pinyin search"
for count in "$@"; do
  python3 "$generator" "$count" --encoding utf-8 --out "$work/contacts.csv"
  "$build/bench/contacts_list_bench" "$work/contacts.csv" >"$work/out.txt"
  # The seconds of a line of the bench's output, in milliseconds.
  ms() { grep -m1 "^$1" "$work/out.txt" | awk '{printf "%.0f ms", $(NF-1) * 1000}'; }
  printf '%10s %14s %14s %14s %16s\n' "$count" "$(ms 'first screen')" "$(ms 'sqlite3: its first')" \
    "$(ms 'search by name (')" "$(ms 'search by name or pinyin')"
  rm -f "$work/contacts.csv"
done
