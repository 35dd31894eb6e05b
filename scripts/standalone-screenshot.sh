#!/bin/sh
# Screenshots of the real Standalone app on a virtual X display with a window
# manager: the whole screen and the app's window cut out of it.
#
#   scripts/standalone-screenshot.sh [build folder] [output folder]
#
# Defaults: build and build/gallery. The app runs with a temporary HOME, so
# its settings never touch the user's own.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
out=${2:-$build/gallery}
app="$build/TarnZivider_artefacts/Release/Standalone/Tarn Zivider"

if [ ! -x "$app" ]; then
    echo "standalone-screenshot: $app is not built (cmake --build $build --target TarnZivider_Standalone)" >&2
    exit 1
fi
mkdir -p "$out"

home=$(mktemp -d "${TMPDIR:-/tmp}/tarn-standalone-home.XXXXXX")
trap 'rm -rf "$home"' EXIT

APP="$app" OUT="$out" HOME="$home" XDG_CONFIG_HOME="$home/.config" "$here/with-test-display.sh" sh -c '
    set -eu
    "$APP" >/dev/null 2>&1 &
    app=$!
    trap "kill $app 2>/dev/null || true" EXIT
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Tarn Zivider\$" | head -n 1)
    sleep 2 # the window wakes and settles
    import -window root "$OUT/standalone_screen.png"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    convert "$OUT/standalone_screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$OUT/standalone_window.png"
    echo "$OUT/standalone_screen.png"
    echo "$OUT/standalone_window.png"
'
