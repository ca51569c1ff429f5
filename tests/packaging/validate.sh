#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Debian tools that judge a part of the package; each must accept it
# without an error or a warning. Exits 77 when the tool is not installed.
#
#   validate.sh lintian  PACKAGES_DIR   the .deb under lintian --pedantic
#   validate.sh appdata  PACKAGES_DIR   the .deb's metainfo, menu entry and
#                                       icons under appstreamcli validate-tree
#   validate.sh manpage  MAN_PAGE PHRASE...
#                                       rendered by groff (warnings on) and man,
#                                       and says each phrase
set -euo pipefail

kind=$1 path=$2
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || { echo "$1 not found (package $2): not checked"; exit 77; }; }
the_deb() {
    shopt -s nullglob
    local debs=("$path"/*.deb)
    [ ${#debs[@]} -eq 1 ] || fail "expected one .deb in $path, got: ${debs[*]}"
    deb=${debs[0]}
}

case $kind in
lintian)
    need lintian lintian
    the_deb
    # Information and pedantic tags are shown but do not fail.
    lintian --pedantic --display-experimental --display-info \
        --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"
    echo "lintian: no error, no warning for $(basename "$deb")"
    ;;
appdata)
    need appstreamcli appstream
    the_deb
    root=$(mktemp -d)
    trap 'rm -rf "$root"' EXIT
    dpkg-deb --extract "$deb" "$root"
    appstreamcli validate-tree --no-net --pedantic --explain "$root" || fail "appstreamcli rejects the package's metadata"
    ;;
manpage)
    need groff groff-base
    shift 2
    [ $# -gt 0 ] || fail "no phrases to look for in the page"
    # -k: through preconv, which reads the page's coding line, as man does.
    warnings=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z "$path" 2>&1)
    [ -z "$warnings" ] || fail "groff warns: $warnings"
    if command -v man >/dev/null; then
        text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$path" 2>&1)
    else
        text=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 "$path" 2>&1)
    fi
    text=$(tr -s ' \n' ' ' <<<"$text" | sed 's/‐ //g')
    for phrase in "$@"; do
        grep -qF -- "$phrase" <<<"$text" || fail "the rendered page does not say: $phrase"$'\n'"$text"
    done
    echo "the manual page renders without warnings"
    ;;
*)
    fail "unknown check: $kind"
    ;;
esac
