#!/bin/sh
# Installs the product for the current user, or removes exactly what it
# installed. The Makefile hands over the items in USER_ITEMS, one a line:
#
#   kind|source|destination[|program]
#
#   bundle   a folder (a plug-in bundle), replaced as a whole
#   program  an executable file
#   link     a symbolic link to <source>
#   file     a plain file
#   desktop  a desktop entry made from the template <source>, starting <program>
#
# Removing deletes each destination, then the folders above it that are left
# empty, up to (not including) the home folder: nothing that holds a file of
# the user's is ever touched.
#
#   user-install.sh install|uninstall
set -eu

action=${1:-}
: "${USER_ITEMS:?the Makefile passes the list of items}"
: "${HOME:?}"
: "${APP_ID:?}"

# A path as one argument of a desktop entry's Exec key: quoted, with the
# characters that need it escaped for the quoting and then for the key's text.
exec_argument() {
    printf '"%s"' "$(printf '%s' "$1" | sed -e 's/\\/\\\\\\\\/g' -e 's/["`$]/\\\\&/g' -e 's/%/%%/g')"
}

install_item() {
    kind=$1 source=$2 destination=$3 program=$4
    mkdir -p "$(dirname "$destination")"
    case $kind in
        bundle)
            [ -d "$source" ] || { echo "missing: $source (build it first)" >&2; exit 1; }
            rm -rf "$destination"
            cp -R "$source" "$destination"
            ;;
        program) install -m 755 "$source" "$destination" ;;
        file) install -m 644 "$source" "$destination" ;;
        link) ln -sfn "$source" "$destination" ;;
        desktop)
            exec=$(exec_argument "$program" | sed -e 's/[\\&|]/\\&/g')
            sed -e "s|@EXEC@|$exec|" -e "s|@APP_ID@|$APP_ID|" "$source" > "$destination.tmp"
            chmod 644 "$destination.tmp"
            mv -f "$destination.tmp" "$destination"
            ;;
        *) echo "unknown kind of item: $kind" >&2; exit 1 ;;
    esac
    echo "  $destination"
}

# Removes the empty folders from a path's folder upwards, stopping at the
# first that holds anything and never going above the home folder.
prune_empty_folders() {
    folder=$(dirname "$1")
    while [ "${folder#"$HOME"/}" != "$folder" ] && rmdir "$folder" 2>/dev/null; do
        folder=$(dirname "$folder")
    done
}

uninstall_item() {
    destination=$3
    if [ -e "$destination" ] || [ -L "$destination" ]; then
        rm -rf "$destination"
        echo "  $destination"
    fi
    prune_empty_folders "$destination"
}

for_each_item() {
    printf '%s\n' "$USER_ITEMS" | while IFS='|' read -r kind source destination program; do
        kind=$(printf '%s' "$kind" | tr -d ' \t')
        [ -n "$kind" ] || continue
        [ -n "$destination" ] || { echo "no destination for $source" >&2; exit 1; }
        "$1" "$kind" "$source" "$destination" "${program:-}"
    done
}

case $action in
    install)
        echo "Installed:"
        for_each_item install_item
        ;;
    uninstall)
        echo "Removed:"
        for_each_item uninstall_item
        ;;
    *)
        echo "usage: $0 install|uninstall" >&2
        exit 2
        ;;
esac
