#!/usr/bin/env bash
# What the README's commands promise of their scripts: each build type builds into a folder of its
# own, PELMARK_JOBS reaches the build and the tests, and the benchmarks need nothing outside the clone.
set -u
top=$1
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

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
