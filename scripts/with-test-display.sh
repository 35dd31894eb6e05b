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

# Xvfb on the first free display number from 100 up. Never :0: JUCE opens
# ":0.0" when DISPLAY is unset, so headless test programs running beside this
# one would connect to a server there and die when it stops. -noreset: the
# server must not reset when a short-lived client (xprop below) is the last to
# leave, or openbox may find it in the middle of a reset.
number=100
while :; do
    if [ "$number" -ge 200 ]; then
        echo "with-test-display: no free display number" >&2
        exit 1
    fi
    if [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ]; then
        Xvfb ":$number" -screen 0 1920x1200x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
        xvfb=$!
        # Ready once a client connects; gone when another server took the number first.
        wait_for '! kill -0 "$xvfb" 2>/dev/null || xprop -display ":$number" -root >/dev/null 2>&1' "the X server"
        if kill -0 "$xvfb" 2>/dev/null; then
            break
        fi
        wait "$xvfb" 2>/dev/null || true
        xvfb=""
    fi
    number=$((number + 1))
done
DISPLAY=":$number"
export DISPLAY

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' "the window manager" \
    || { cat "$work/openbox.log" "$work/xvfb.log" >&2; echo "display: $DISPLAY" >&2; exit 1; }

status=0
TARN_TEST_DISPLAY=1 "$@" || status=$?
exit "$status"
