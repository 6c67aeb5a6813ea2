#!/usr/bin/env bash
# The program's start-up with a large office's data: CONTACTS contacts (default 1,000,000) and
# CALLS logged calls (default 500,000), one a minute or all at one time (a log imported with dates
# alone), beside the same contacts with an empty call log. Each start logs the administrator in
# unattended (--login, --close-after), opens the first windows (the contact list and the call
# log), shows the main window and closes it a few seconds later; the processor time and peak
# memory of the process, the median of RUNS starts (default 5), all pinned to one CPU. Processor
# time, as the wait for the close is idle: a start that freezes works all the while.
# Goal: at most 1.5 times the start-up with an empty log and at most 20 MiB more. Exits non-zero
# when a start fails or a goal is missed.
# Usage: bench/calllog_startup.sh [CONTACTS [CALLS [RUNS]]]   (expects a built tree)
set -euo pipefail
shopt -s inherit_errexit
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/build-dir.sh"
contacts=${1:-1000000}
calls=${2:-500000}
runs=${3:-5}
generator=$top/bench/make_contacts.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpu=$(awk '{print $39}' /proc/self/stat)

# Sandrel registered in a class registry of the run's own; the program stops without it.
export PELMARK_COM_REGISTRY=$work/com-classes
"$build/platform/com/sandrel-register" "$build/service-client/libsandrel.so" >/dev/null
export PELMARK_ADMIN_PASSWORD=bench PELMARK_LOGIN_PASSWORD=bench QT_QPA_PLATFORM=offscreen

# One unattended start on the data folder; prints "seconds kilobytes" of the process. The first
# windows open before the main window's close is due: a close during the opening would cut it short.
start() {
  if ! PELMARK_HOME=$1 /usr/bin/time -f '%U %S %M' -o "$work/time" taskset -c "$cpu" \
    "$build/app/pelmark" --login admin --close-after 4000 >"$work/start.log" 2>&1; then
    echo "the start on $1 failed:" >&2
    cat "$work/start.log" >&2
    exit 1
  fi
  awk '{printf "%.2f %d\n", $1 + $2, $3}' "$work/time"
}

# The first start makes the database; the contacts go in through the shell.
mkdir "$work/empty"
start "$work/empty" >/dev/null
python3 "$generator" "$contacts" --encoding utf-8 --out "$work/contacts.csv"
columns="姓名,性别,单位,部门,职务,移动电话1,移动电话2,固定电话1,传真,电子邮件地址,地址,邮编,生日,备注"
values="姓名,性别,单位,部门,职务,移动电话1,移动电话2,固定电话1,传真,电子邮件地址,地址,邮编,nullif(生日,''),备注"
sqlite3 "$work/empty/PELMARK.db" <<SQL
.import --csv $work/contacts.csv contacts_csv
insert into addrbook ($columns,分组编号,UserId,选择,客户记录日期)
  select $values,3,'admin',0,'2026-01-02 10:00:00' from contacts_csv;
drop table contacts_csv;
SQL
rm "$work/contacts.csv"

# The calls as the call log bench logs them: every third unrecorded, every fourth without a note.
log_calls() {
  cp -r "$work/empty" "$work/$1"
  sqlite3 "$work/$1/PELMARK.db" <<SQL
with recursive n(i) as (select 1 union all select i+1 from n where i<$calls)
insert into CallLog (ID, CallId, CallType, State, StartTime, TimeLen, RecFile, NT, UserId, Name, CorpName, ShowRec)
select printf('%032d', i), '13' || printf('%09d', i % 40000), 1 + i % 2, i % 3, $2, i % 600,
  case when i % 3 = 0 then '' else 'D:\rec\' || i || '.wav' end,
  case when i % 4 = 0 then null else '回电话' || (i % 100) end, 'admin', '客户' || (i % 5000), '公司' || (i % 700),
  i % 2 from n;
SQL
}
log_calls distinct "datetime('2025-12-01', '+' || i || ' minutes')"
log_calls one-time "'2025-12-01 00:00:00'"

# The median seconds and kilobytes of the starts on the data folder, after one start unmeasured.
median() {
  start "$work/$1" >/dev/null
  for _ in $(seq "$runs"); do start "$work/$1"; done >"$work/starts"
  n=$(( (runs + 1) / 2 ))
  echo "$(cut -d' ' -f1 "$work/starts" | sort -n | sed -n "${n}p") $(cut -d' ' -f2 "$work/starts" | sort -n | sed -n "${n}p")"
}
empty=$(median empty)
read -r empty_s empty_kb <<<"$empty"
grep -q "main window shown with \[.*通话记录" "$work/start.log" || { echo "the main window did not show the call log:" >&2; cat "$work/start.log" >&2; exit 1; }
echo "$contacts contacts, $calls calls, median of $runs starts on CPU $cpu (load $(cut -d' ' -f1 /proc/loadavg))"
printf '  %-24s %6.2f s %7.1f MiB   (%s)\n' "empty call log" "$empty_s" "$(echo "$empty_kb / 1024" | bc -l)" \
  "$(sed -n 's/.*main window shown with \[\(.*\)\].*/\1/p' "$work/start.log")"
status=0
for shape in distinct one-time; do
  figures=$(median "$shape")
  read -r s kb <<<"$figures"
  awk -v s="$s" -v kb="$kb" -v es="$empty_s" -v ekb="$empty_kb" -v shape="$shape" 'BEGIN {
    ratio = es > 0 ? s / es : 1e9; extra = (kb - ekb) / 1024; met = ratio <= 1.5 && extra <= 20
    printf "  %-24s %6.2f s %7.1f MiB   %.2fx, %+.1f MiB (goal: at most 1.5x and +20 MiB): %s\n",
      "calls " shape, s, kb / 1024, ratio, extra, met ? "met" : "missed"
    exit !met }' || status=1
done
exit "$status"
