#!/bin/sh
# Runs a command on a private virtual X display with a window manager, as a
# desktop shows plug-in windows: Xvfb on a free display number, openbox on
# it, then the command with DISPLAY set and TARN_TEST_DISPLAY=1. Both are
# stopped afterwards; the command's exit code is the script's.
#
#   scripts/with-test-display.sh build/tarn_tests_window
set -eu

work=$(mktemp -d "${TMPDIR:-/tmp}/tarn-display.XXXXXX")
xvfb=""
wm=""

cleanup() {
    [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    [ -z "$wm" ] || wait "$wm" 2>/dev/null || true
    [ -z "$xvfb" ] || wait "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Waits up to ten seconds for a condition (a shell command) to hold.
wait_for() {
    tries=0
    until eval "$1"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ]; then
            echo "with-test-display: timed out waiting for: $2" >&2
            return 1
        fi
        sleep 0.05
    done
}

# Xvfb picks a free display number and writes it to fd 3 once it accepts clients.
# -noreset: the server must not reset when a short-lived client (xprop below) is
# the last to leave, or openbox may find it in the middle of a reset.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wait_for '[ -s "$work/display" ]' "the X server" || { cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' "the window manager" \
    || { cat "$work/openbox.log" "$work/xvfb.log" >&2; echo "display: $DISPLAY" >&2; exit 1; }

status=0
TARN_TEST_DISPLAY=1 "$@" || status=$?
exit "$status"
