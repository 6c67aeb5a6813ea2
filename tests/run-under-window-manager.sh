#!/bin/sh
# Runs a test program on an X server of its own (Xvfb, on a free display) with openbox managing
# its windows, so the program meets activation and focus as a desktop gives them. Exits 77, which
# CTest counts as skipped, when Xvfb, openbox or xprop is missing or the server does not start.
skip() { echo "skipped: $1"; exit 77; }
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

work=$(mktemp -d) || exit 1
xvfb=; wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The server picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
wait_for() { # condition, what: polls for up to 20 s
  i=0
  while ! eval "$1"; do
    kill -0 "$xvfb" 2>/dev/null || skip "$2 (the X server ended)"
    i=$((i + 1)); [ "$i" -gt 200 ] && skip "$2"
    sleep 0.1
  done
}
wait_for '[ -s "$work/display" ]' "no X server started"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' "openbox did not start"

QT_QPA_PLATFORM=xcb "$@"
status=$?
exit "$status"
