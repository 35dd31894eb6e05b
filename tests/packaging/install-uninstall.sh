#!/bin/sh
# `make install` and then `make uninstall` for one user, in a temporary home:
# everything lands where hosts and desktops look, and afterwards the home is
# as it was, the user's own files (presets, settings, other plug-ins, other
# menu entries) untouched. The plug-ins are taken from the given build's
# artefacts folder; nothing is built.
#
#   install-uninstall.sh <source folder> <artefacts folder> <tarn-render program>
set -eu

source_dir=$1
artefacts=$2
render=$3

home=$(mktemp -d "${TMPDIR:-/tmp}/tarn-install-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
export HOME="$home"
unset XDG_DATA_HOME XDG_CONFIG_HOME MAKEFLAGS MFLAGS

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# `-o plugins`: take the artefacts as they are, never configure or build.
run_make() {
    make -C "$source_dir" --no-print-directory -o plugins ARTEFACTS="$artefacts" RENDER="$render" "$@" >/dev/null
}

# Every path under the home with its type, mode, size, link target and contents.
snapshot() {
    (cd "$home" && find . -printf '%p %y %m %s %l\n' | LC_ALL=C sort &&
        find . -type f -exec md5sum {} + | LC_ALL=C sort)
}

check_round_trip() {
    what=$1
    before=$(snapshot)

    run_make install
    for path in ".vst3/Tarn Zivider.vst3/Contents/$(uname -m)-linux/Tarn Zivider.so" \
        ".lv2/Tarn Zivider.lv2/manifest.ttl" \
        ".lv2/Tarn Zivider.lv2/libTarn Zivider.so" \
        ".local/share/applications/audio.corvan.tarnzivider.desktop" \
        ".local/share/icons/hicolor/48x48/apps/audio.corvan.tarnzivider.png" \
        ".local/share/icons/hicolor/256x256/apps/audio.corvan.tarnzivider.png"; do
        [ -f "$home/$path" ] || fail "$what: make install did not put ~/$path"
    done
    [ -x "$home/.local/bin/Tarn Zivider" ] || fail "$what: the Standalone app is not installed as a program"
    [ -x "$home/.local/bin/tarn-render" ] || fail "$what: tarn-render is not installed beside the app"
    [ "$(readlink "$home/.local/bin/tarn-zivider")" = "Tarn Zivider" ] ||
        fail "$what: ~/.local/bin/tarn-zivider does not lead to the app"

    entry="$home/.local/share/applications/audio.corvan.tarnzivider.desktop"
    desktop-file-validate "$entry" || fail "$what: the desktop entry is not valid"
    grep -qx "Exec=\"$home/.local/bin/tarn-zivider\"" "$entry" ||
        fail "$what: the desktop entry does not start the installed app: $(grep '^Exec=' "$entry")"
    grep -qx "Categories=AudioVideo;Audio;" "$entry" || fail "$what: the desktop entry is not in the audio category"

    # Installing again over an installed copy (an update) is fine too.
    run_make install
    run_make uninstall

    after=$(snapshot)
    if [ "$before" != "$after" ]; then
        fail "$what: the home differs after make uninstall"
        printf '%s\n' "$before" >"$home.before"
        printf '%s\n' "$after" >"$home.after"
        diff "$home.before" "$home.after" >&2 || true
        rm -f "$home.before" "$home.after"
    fi

    # Removing again finds nothing to remove and changes nothing.
    run_make uninstall
    [ "$(snapshot)" = "$after" ] || fail "$what: a second make uninstall changed the home"
}

# A fresh home: afterwards not even the folders are left behind.
check_round_trip "an empty home"

# A home in use: the user's presets and settings, someone else's plug-ins,
# programs and menu entries in the very folders the product uses.
mkdir -p "$home/.local/share/Corvan Audio/Presets/Tarn Zivider" "$home/.config/Corvan Audio" \
    "$home/.vst3/Other.vst3/Contents/x86_64-linux" "$home/.lv2/Other.lv2" "$home/.local/bin" \
    "$home/.local/share/applications" "$home/.local/share/icons/hicolor/48x48/apps" "$home/.vst3/empty folder"
printf 'CORVAN-PRESET 1\nname=Mine\n' >"$home/.local/share/Corvan Audio/Presets/Tarn Zivider/Mine.cnpreset"
printf '<PROPERTIES><VALUE name="showTooltips" val="0"/></PROPERTIES>\n' >"$home/.config/Corvan Audio/CorvanUI.settings"
printf 'other\n' >"$home/.vst3/Other.vst3/Contents/x86_64-linux/Other.so"
printf 'other\n' >"$home/.lv2/Other.lv2/manifest.ttl"
printf '#!/bin/sh\n' >"$home/.local/bin/other-tool" && chmod 755 "$home/.local/bin/other-tool"
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other-tool\n' >"$home/.local/share/applications/other.desktop"
printf 'png\n' >"$home/.local/share/icons/hicolor/48x48/apps/other.png"
check_round_trip "a home in use"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "make install and make uninstall left the home as it was"
