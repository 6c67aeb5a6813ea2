#!/usr/bin/env bash
# Builds and runs the contact benchmark: COUNT contacts (default 100,000) parsed, inserted and
# read back through TCommon, beside the sqlite3 shell importing the same contacts into the same
# schema; then the contact list window's first screen and its name searches on them, beside
# sqlite3 selecting the same first rows and count; the call windows' caller look-up and the call
# log window on 500,000 calls (one a minute, and all at one time) beside the least work through the
# sqlite3 C API; numbers pasted into the composers' typed-number boxes, 1,000 beside 16,000; the
# held question answered 否 in the composers with 10,000 and 100,000 held recipients;
# Sandrel's SMS batches to a loopback fake service beside curl; a personalised mail run to a
# loopback SMTP server beside smtplib over one connection, and receiving mail from a loopback POP3
# server beside curl; last the program's start-up with 1,000,000 contacts and 500,000 calls beside
# the same with an empty call log.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-100000}
"$top/scripts/build.sh"
. "$top/scripts/build-dir.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
generator=$top/bench/make_contacts.py
# Every benchmark runs; the run fails at the end when one of them failed (a missed goal or a
# failed anchor).
failed=()
bench() {
  "$@" || failed+=("$(basename "$1")")
}
python3 "$generator" "$count" --encoding gbk --out "$work/contacts-gbk.csv"
python3 "$generator" "$count" --encoding utf-8 --out "$work/contacts-utf8.csv"
bench "$build/bench/contacts_bench" "$work/contacts-gbk.csv" "$work/contacts-utf8.csv"
bench "$build/bench/contacts_list_bench" "$work/contacts-utf8.csv"
bench "$build/bench/contacts_search_bench" "$work/contacts-utf8.csv"
python3 "$generator" 8000 --encoding utf-8 --out "$work/contacts-8000.csv"
bench "$build/bench/send_queue_bench" "$work/contacts-8000.csv"
bench "$build/bench/number_paste_bench"
bench "$build/bench/held_answer_bench"
bench "$build/bench/contacts_marks_bench" "$work/contacts-utf8.csv"
bench "$build/bench/contacts_import_bench" "$work/contacts-gbk.csv" "$work/contacts-utf8.csv"
bench "$build/bench/caller_lookup_bench" "$work/contacts-utf8.csv"
bench "$build/bench/calllog_bench" 500000 distinct
bench "$build/bench/calllog_bench" 500000 one-time
bench "$build/bench/orders_list_bench" "$count"
bench "$build/bench/sandrel_send"
bench "$build/bench/mail_send_bench"
bench "$build/bench/mail_receive_bench"
bench "$build/bench/lunar_conversion_bench"
bench "$build/bench/record_pictures_bench"
PELMARK_BUILD_DIR=$build bench "$top/bench/calllog_startup.sh"
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
