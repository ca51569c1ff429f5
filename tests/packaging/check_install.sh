#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build's portable folder as a user would, into a fresh folder
# whose path holds a space, and checks it: exactly the expected files, the
# table, the users' READMEs and the licence as shipped, icons of the size
# their folder names, a menu entry that starts this very program, and a
# program that, started from another directory, reads the table beside it,
# keeps running and writes nothing into its folder.
#
# check_install.sh BUILD_DIR SOURCE_DIR WORK_DIR
set -euo pipefail

build=$1 source=$2 work=$3
prefix="$work/portable folder"
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }
# shellcheck source=tests/packaging/installed_program.sh
. "$(dirname "$0")/installed_program.sh"

rm -rf "$work"
mkdir -p "$work"
# By component, whichever layout the build was configured for.
for component in portable portable_menu_entry; do
    cmake --install "$build" --component $component --prefix "$prefix" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; fail "cmake --install --component $component failed"; }
done

files=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
icons=$(cd "$source/packaging/icons" && for png in */petcalc.png; do
    printf 'share/icons/hicolor/%s/apps/petcalc.png\n' "${png%/petcalc.png}"
done)
expected=$(LC_ALL=C sort <<EOF
LICENSE
README.md
README.ru.md
exp.ini
petcalc
share/applications/petcalc.desktop
share/icons/hicolor/scalable/apps/petcalc.svg
$icons
EOF
)
[ "$files" = "$expected" ] || fail "the folder holds:"$'\n'"$files"$'\n'"expected:"$'\n'"$expected"
grep -q 48x48 <<<"$icons" || fail "no 48x48 icon among: $icons"

[ -f "$prefix/petcalc" ] && [ -x "$prefix/petcalc" ] || fail "petcalc is not an executable file"
cmp "$source/examples/exp.ini" "$prefix/exp.ini" || fail "exp.ini differs from examples/exp.ini"
cmp "$source/packaging/README.portable.md" "$prefix/README.md" || fail "README.md is not the users' README"
cmp "$source/packaging/README.portable.ru.md" "$prefix/README.ru.md" || fail "README.ru.md is not the users' Russian README"
cmp "$source/LICENSE" "$prefix/LICENSE" || fail "LICENSE differs"
cmp "$source/ui/petcalc.svg" "$prefix/share/icons/hicolor/scalable/apps/petcalc.svg" || fail "the icon differs"
# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }
for png in "$prefix"/share/icons/hicolor/*x*/apps/petcalc.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    [ "$(png_size "$png")" = "$size" ] || fail "$png is $(png_size "$png"), not $size"
done
# Libraries lying next to the folder must not stand in for the system's.
if readelf -d "$prefix/petcalc" | grep -E '\((RPATH|RUNPATH)\)'; then
    fail "the installed program carries a run path"
fi

entry="$prefix/share/applications/petcalc.desktop"
for line in '[Desktop Entry]' 'Type=Application' 'Name=Калькулятор прокачки пета' \
    "Exec=\"$prefix/petcalc\"" "TryExec=$prefix/petcalc" 'Icon=petcalc' 'Categories=Game;'; do
    grep -qxF -- "$line" "$entry" || { cat "$entry" >&2; fail "the menu entry lacks the line: $line"; }
done
if command -v desktop-file-validate >/dev/null; then
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
    if grep -E ': (error|warning):' <<<"$report"; then fail "desktop-file-validate complains"; fi
    [ -z "$report" ] || echo "$report"
else
    echo "desktop-file-validate not found (package desktop-file-utils): entry checked by its lines only"
fi

# Started from elsewhere, the program finds the table beside itself.
run_installed "$prefix/petcalc" "$prefix/exp.ini" "$work" "$prefix"
cmp "$source/examples/exp.ini" "$prefix/exp.ini" || fail "the table changed"

if [ "$records_reads" = 0 ]; then
    echo "All else passed, but this file system does not record reads, so whether the program read its table is unknown"
    exit 77
fi
echo "installed folder complete; the program read its table and kept running"
