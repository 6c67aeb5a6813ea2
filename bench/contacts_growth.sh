#!/usr/bin/env bash
# How what a contact-list user waits for grows with the number of contacts: runs
# contacts_list_bench and contacts_import_bench on 10,000, 100,000 and 1,000,000 contacts (or the
# counts given) and prints each figure beside the sqlite3 shell doing the same work on the same
# file in the same run, with its ratio; the first screen also beside its figure at the first count.
# Expects a built tree (bench/run.sh or scripts/build.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/build-dir.sh"
[ $# -gt 0 ] || set -- 10000 100000 1000000
generator=$top/bench/make_contacts.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "load before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
# A figure of the bench's output: its seconds, the shell's and their ratio ("what" is the line's start).
figure() {
  grep -m1 "^$1" "$2" | awk '{
    for (i = 1; i <= NF; i++) if ($i == "s" && !ours) { ours = $(i-1) * 1000 }
    n = split($0, part, "sqlite3"); if (n > 1) { split(part[2], t, " "); shell = t[1] * 1000 }
    if (shell > 0) printf "%.0f ms / %.0f ms = %.2fx", ours, shell, ours / shell; else printf "%.1f ms", ours }'
}
first10k=
for count in "$@"; do
  python3 "$generator" "$count" --encoding utf-8 --out "$work/contacts-utf8.csv"
  python3 "$generator" "$count" --encoding gbk --out "$work/contacts-gbk.csv"
  "$build/bench/contacts_list_bench" "$work/contacts-utf8.csv" >"$work/list.txt"
  "$build/bench/contacts_import_bench" "$work/contacts-gbk.csv" "$work/contacts-utf8.csv" >"$work/import.txt"
  first=$(grep -m1 "^first screen" "$work/list.txt" | awk '{for (i = 1; i <= NF; i++) if ($i == "s") {print $(i-1); exit}}')
  [ -n "$first10k" ] || first10k=$first
  echo "== $count contacts (load $(cut -d' ' -f1 /proc/loadavg))"
  printf '  %-38s %s\n' "first screen (beside first page + count)" "$(figure 'first screen' "$work/list.txt")"
  printf '  %-38s %s\n' "first screen beside the first count's" \
    "$(awk -v a="$first" -v b="$first10k" 'BEGIN {printf "%.0f ms / %.0f ms = %.2fx", a * 1000, b * 1000, a / b}')"
  printf '  %-38s %s\n' "name search (beside one scan)" "$(figure 'search by name' "$work/list.txt")"
  printf '  %-38s %s\n' "pinyin search (beside one scan)" "$(figure 'search by pinyin' "$work/list.txt")"
  printf '  %-38s %s\n' "group of a tenth (beside page + count)" "$(figure 'switch to a group' "$work/list.txt")"
  printf '  %-38s %s\n' "name search, sorted (beside one scan)" "$(figure 'search by name, sorted' "$work/list.txt")"
  printf '  %-38s %s\n' "click, 500,000 calls logged" "$(figure 'click on a contact' "$work/list.txt")"
  printf '  %-38s %s\n' "of the click, the calls' look-up" "$(figure "of the click" "$work/list.txt")"
  printf '  %-38s %s\n' "marks cleared at exit" "$(figure 'marks cleared' "$work/list.txt")"
  printf '  %-38s %s\n' "import (beside sqlite3 .import)" "$(figure 'import through' "$work/import.txt")"
  printf '  %-38s %s\n' "export (beside sqlite3 -csv)" "$(figure 'export to CSV' "$work/import.txt")"
  grep -E "^(the shell's first rows|pages of|bench and shell on)" "$work/list.txt" | sed 's/^/  /'
  rm -f "$work"/contacts-*.csv
done
