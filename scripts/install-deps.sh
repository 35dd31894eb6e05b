#!/bin/sh
# Installs every Debian package the build, the tests and the tools need.
# Runs apt-get only when something is missing; as a normal user it prints
# the exact command to run and stops.
set -eu

PACKAGES="
build-essential
cmake
pkg-config
ccache
clang
clang-format
libclang-rt-14-dev
juce-modules-source
libcurl4-gnutls-dev|libcurl4-openssl-dev|libcurl4-nss-dev
libgtest-dev
libgmock-dev
libbenchmark-dev
fonts-dejavu-core
xvfb
xauth
dpkg-dev
desktop-file-utils
openbox
xdotool
x11-utils
imagemagick
libsndfile1-dev
libebur128-dev
"

missing=""
installed() {
    [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" = "install ok installed" ]
}

# An entry "a|b|c" is satisfied by any of its packages; the first is installed
# when none is.
for entry in $PACKAGES; do
    found=""
    for pkg in $(echo "$entry" | tr '|' ' '); do
        if installed "$pkg"; then found=1; break; fi
    done
    [ -n "$found" ] || missing="$missing ${entry%%|*}"
done

if [ -z "$missing" ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages:$missing"
    echo "Run as root:"
    echo "  apt-get update && apt-get install -y$missing"
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
echo "Installing:$missing"
apt-get update -q
# shellcheck disable=SC2086
apt-get install -y -q --no-install-recommends $missing
