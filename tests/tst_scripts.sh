#!/usr/bin/env bash
# What the README's commands promise of their scripts: each build type builds into a folder of its
# own, PELMARK_JOBS reaches the build and the tests, the run command builds only what the program
# needs, a skipped test is named with its reason, the benchmarks need nothing outside the clone and
# fail when an anchor or a goal fails, and no test writes into the build tree.
# Usage: tst_scripts.sh SOURCE_FOLDER BUILD_FOLDER
set -u
top=$1
build=$2
passed=0 failed=0
check() {
  if eval "$2"; then passed=$((passed + 1)); else echo "FAIL: $1"; failed=$((failed + 1)); fi
}
# The folder and jobs the scripts settle on in a clean environment plus the given variables.
settle() { env -i PATH="$PATH" "$@" bash -c 'top=$0; . "$top/scripts/build-dir.sh"; echo "$build_type $build $jobs"' "$top"; }

read -r ci_type ci_build _ <<<"$(settle CI=1)"
read -r dev_type dev_build _ <<<"$(settle)"
check "CI builds as CI" '[ "$ci_type" = CI ]'
check "a developer builds as RelWithDebInfo" '[ "$dev_type" = RelWithDebInfo ]'
check "CI and a developer build into different folders" '[ "$ci_build" != "$dev_build" ]'
check "both build folders lie in the clone's build/" '[ "${ci_build#"$top/build/"}" != "$ci_build" ] && [ "${dev_build#"$top/build/"}" != "$dev_build" ]'
read -r _ named _ <<<"$(settle CI=1 PELMARK_BUILD_DIR=/tmp/elsewhere)"
check "PELMARK_BUILD_DIR names the folder" '[ "$named" = /tmp/elsewhere ]'
read -r _ _ jobs <<<"$(settle PELMARK_JOBS=3)"
check "PELMARK_JOBS sets the jobs" '[ "$jobs" = 3 ]'
read -r _ _ jobs <<<"$(settle)"
check "every core by default" '[ "$jobs" = "$(nproc)" ]'
for script in build test; do
  check "scripts/$script.sh takes the settled folder and jobs" \
    'grep -q "build-dir.sh" "$top/scripts/$script.sh" && ! grep -q "nproc" "$top/scripts/$script.sh"'
done

# The benchmarks' contacts come from the clone itself.
for script in "$top"/bench/*.sh; do
  check "$(basename "$script") reads nothing beside the clone" '! grep -q "\$top/\.\." "$script"'
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check "the contacts generator is in the clone and writes contacts" \
  'python3 "$top/bench/make_contacts.py" 5 --encoding utf-8 --out "$work/c.csv" && head -1 "$work/c.csv" | grep -q "^姓名,"'

# The run command builds the program, Sandrel and its registering tool, and nothing else (no test
# or benchmark), before it starts the program: in a copy of the scripts with the installing steps
# and cmake standing in.
mkdir -p "$work/run/bin" "$work/run/clone" "$work/run/build/app" "$work/run/build/platform/com" "$work/run/build/service-client"
cp -r "$top/scripts" "$work/run/clone/"
for step in install-deps setup-odbc; do printf '#!/bin/sh\nexit 0\n' >"$work/run/clone/scripts/$step.sh"; done
printf '#!/bin/sh\necho "$*" >>"%s"\n' "$work/run/cmake.log" >"$work/run/bin/cmake"
printf '#!/bin/sh\necho registered\n' >"$work/run/build/platform/com/sandrel-register"
printf '#!/bin/sh\necho "started $*"\n' >"$work/run/build/app/pelmark"
touch "$work/run/build/service-client/libsandrel.so"
chmod +x "$work/run/bin/cmake" "$work/run/build/platform/com/sandrel-register" "$work/run/build/app/pelmark"
run_said=$(env -i PATH="$work/run/bin:$PATH" HOME="$work/run" DISPLAY=:99 PELMARK_BUILD_DIR="$work/run/build" \
  bash "$work/run/clone/scripts/run.sh" --login admin 2>&1)
check "the run command starts the program" '[[ "$run_said" == *"started --login admin"* ]]'
check "the run command builds only the program, Sandrel and its registering tool" \
  '[ "$(grep -c -- "--build" "$work/run/cmake.log")" = 1 ] && grep -- "--build" "$work/run/cmake.log" | grep -q -- "--target pelmark sandrel sandrel-register$"'

# A skipped test is named with the reason it gave, also where ctest shows the output of failed tests
# only.
mkdir -p "$work/skips"
cat >"$work/skips/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(skips NONE)
enable_testing()
add_test(NAME tst_skipping COMMAND sh -c "echo 'PASS   : T::a()'; echo 'SKIP   : T::b() no server here'; echo '   Loc: [t.cpp(9)]'; exit 77")
set_tests_properties(tst_skipping PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME tst_passing COMMAND sh -c "echo 'PASS   : T::a()'")
CMAKE
cmake -S "$work/skips" -B "$work/skips/build" >/dev/null 2>&1
skips_said=$(cd "$work/skips/build" && "$top/scripts/run-ctest.sh" 2>&1)
check "the test command names a skipped test and its reason" \
  '[[ "$skips_said" == *"tst_skipping:"*"SKIP   : T::b() no server here"*"Loc: [t.cpp(9)]"* ]] && [[ "$skips_said" != *"tst_passing:"* ]]'
check "the test command goes through the one that names skips" \
  'grep -q "scripts/run-ctest.sh" "$top/scripts/test.sh" && ! grep -q "^[^#]*ctest " "$top/scripts/test.sh"'

# A bench prints its verdicts through the one function that fails it on a missed goal, and waits
# for the sqlite3 shell as long as its database and input need.
check "no bench prints a verdict of its own" '! grep -l "\"missed\"" "$top"/bench/*.cpp "$top"/bench/*.h | grep -v BenchAnchor.h'
check "no bench gives the shell a fixed five minutes" '! grep -n "waitForFinished(300000)" "$top"/bench/*.cpp "$top"/bench/*.h'
# The call log bench on one call: the window cannot open within three times a count and a page of
# one row, so its goal is missed and it fails.
if [ -x "$build/bench/calllog_bench" ]; then
  "$build/bench/calllog_bench" 1 >"$work/calllog_bench.log" 2>&1
  bench_status=$?
  check "calllog_bench fails on a missed goal" \
    '[ "$bench_status" -ne 0 ] && grep -q "opening the window.*: missed" "$work/calllog_bench.log"'
else
  check "calllog_bench is built" false
fi
# The mail receive bench beside a curl that fails: the anchor compares nothing, the bench fails.
if [ -x "$build/bench/mail_receive_bench" ]; then
  mkdir -p "$work/failing-curl"
  printf '#!/bin/sh\nsleep 0.3\nexit 7\n' >"$work/failing-curl/curl"
  chmod +x "$work/failing-curl/curl"
  PATH="$work/failing-curl:$PATH" "$build/bench/mail_receive_bench" 3 >"$work/mail_receive.log" 2>&1
  bench_status=$?
  check "mail_receive_bench fails when curl fails" '[ "$bench_status" -ne 0 ] && grep -q "curl failed" "$work/mail_receive.log"'
else
  check "mail_receive_bench is built" false
fi
# The start-up bench beside a stand-in program that works longer with calls logged: the goal is
# missed and the script fails; with the same work it passes.
startup() {
  local fake=$work/startup-$1
  mkdir -p "$fake/app" "$fake/platform/com" "$fake/service-client"
  printf '#!/bin/sh\nexit 0\n' >"$fake/platform/com/sandrel-register"
  cat >"$fake/app/pelmark" <<FAKE
#!/bin/bash
db=\$PELMARK_HOME/PELMARK.db
[ -f "\$db" ] || sqlite3 "\$db" "create table addrbook (姓名,性别,单位,部门,职务,移动电话1,移动电话2,固定电话1,传真,电子邮件地址,地址,邮编,生日,备注,分组编号,UserId,选择,客户记录日期);
  create table CallLog (ID, CallId, CallType, State, StartTime, TimeLen, RecFile, NT, UserId, Name, CorpName, ShowRec);"
work=200000
[ "\$(sqlite3 "\$db" "select count(*) from CallLog")" = 0 ] || work=$2
for ((i = 0; i < work; i++)); do :; done
echo "main window shown with [客户资料, 通话记录]"
FAKE
  chmod +x "$fake/app/pelmark" "$fake/platform/com/sandrel-register"
  PELMARK_BUILD_DIR=$fake bash "$top/bench/calllog_startup.sh" 5 5 1 >"$work/startup-$1.log" 2>&1
}
startup slower 2000000
slower_status=$?
check "calllog_startup.sh fails on a missed goal" '[ "$slower_status" -ne 0 ] && grep -q "missed" "$work/startup-slower.log"'
startup same 200000
same_status=$?
check "calllog_startup.sh passes when the goal is met" '[ "$same_status" -eq 0 ] && ! grep -q "missed" "$work/startup-same.log"'

# No test writes into the build tree: the registering test, run as CTest runs it, leaves nothing
# there (ctest itself is not run here: it would write over the running suite's own records).
mkdir -p "$work/register-test"
cp "$build/tests/service-client/CTestTestfile.cmake" "$work/register-test/"
touch "$work/before-register"
register_said=$(cd "$work/register-test" && ctest --show-only=json-v1 -R '^sandrel_register$' 2>/dev/null | python3 -c '
import json, os, subprocess, sys
test = json.load(sys.stdin)["tests"][0]
environment = dict(os.environ)
directory = None
for entry in test.get("properties", []):
    if entry["name"] == "ENVIRONMENT":
        environment.update(item.split("=", 1) for item in entry["value"])
    if entry["name"] == "WORKING_DIRECTORY":
        directory = entry["value"]
run = subprocess.run(test["command"], env=environment, cwd=directory, capture_output=True, text=True)
print(run.stdout + run.stderr)
')
check "the registering test registers" '[[ "$register_said" == *"DllRegisterServer succeeded"* ]]'
check "the registering test writes nothing into the build tree" \
  '[ -z "$(find "$build" -newer "$work/before-register" -path "*com-classes*" -print -quit)" ]'

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
