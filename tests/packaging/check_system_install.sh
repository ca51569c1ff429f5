#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build's system layout for the prefix it was configured with
# (/usr or /usr/local) through DESTDIR into a scratch folder, by a plain
# `cmake --install` where that is the configured layout, and checks that it
# is exactly this layout, nothing of the portable folder or the Debian
# package: the program in libexec/petcalc, a link to it in games, the table
# in the settings folder with a link to it beside the program, the English
# and Russian manual pages, metainfo, copyright, icons and a menu entry that
# starts the program from PATH. From /usr/local, where every link stays
# inside the prefix, the program is started through its link and must find
# the table.
#
# check_system_install.sh BUILD_DIR SOURCE_DIR WORK_DIR PREFIX LAYOUT
set -euo pipefail

build=$1 source=$2 work=$3 prefix=$4 layout=$5
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }
# shellcheck source=tests/packaging/installed_program.sh
. "$(dirname "$0")/installed_program.sh"

case $prefix in
/usr) etc=etc table_link=/etc/petcalc/exp.ini ;;
/usr/local) etc=usr/local/etc table_link=../../etc/petcalc/exp.ini ;;
*)
    echo "the build is configured for the prefix $prefix, not /usr or /usr/local: not checked"
    exit 77
    ;;
esac

rm -rf "$work"
mkdir -p "$work"
root="$work/root"
components=()
[ "$layout" = system ] || components=(--component system)
DESTDIR=$root cmake --install "$build" "${components[@]}" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install ${components[*]} failed"; }

# Files as "path" and links as "path -> target", sorted.
files=$(cd "$root" && find . \( -type f -printf '%P\n' \) -o \( -type l -printf '%P -> %l\n' \) | LC_ALL=C sort)
p=${prefix#/}
icons=$(cd "$source/packaging/icons" && for png in */petcalc.png; do
    printf '%s/share/icons/hicolor/%s/apps/petcalc.png\n' "$p" "${png%/petcalc.png}"
done)
expected=$(LC_ALL=C sort <<EOF
$etc/petcalc/exp.ini
$p/games/petcalc -> ../libexec/petcalc/petcalc
$p/libexec/petcalc/exp.ini -> $table_link
$p/libexec/petcalc/petcalc
$p/share/applications/petcalc.desktop
$p/share/doc/petcalc/copyright
$p/share/icons/hicolor/scalable/apps/petcalc.svg
$p/share/man/man6/petcalc.6.gz
$p/share/man/ru/man6/petcalc.6.gz
$p/share/metainfo/org.example.petcalc.metainfo.xml
$icons
EOF
)
[ "$files" = "$expected" ] || fail "the system layout for $prefix holds:"$'\n'"$files"$'\n'"expected:"$'\n'"$expected"

[ -x "$root/$p/libexec/petcalc/petcalc" ] || fail "the program is not executable"
cmp "$source/examples/exp.ini" "$root/$etc/petcalc/exp.ini" || fail "the table differs"
entry="$root/$p/share/applications/petcalc.desktop"
for line in 'Exec=petcalc' 'TryExec=petcalc' 'Icon=petcalc'; do
    grep -qxF -- "$line" "$entry" || { cat "$entry" >&2; fail "the menu entry lacks the line: $line"; }
done
for page in petcalc.6:man6 petcalc.ru.6:ru/man6; do
    zcat "$root/$p/share/man/${page#*:}/petcalc.6.gz" | cmp - "$build/packaging/${page%:*}" ||
        fail "share/man/${page#*:}/petcalc.6.gz is not packaging/${page%:*}"
done

if [ "$prefix" = /usr ]; then
    echo "system layout complete for /usr; its link into /etc leads out of the scratch folder, so the program was not started"
    exit 0
fi
# Started through its link on PATH, from elsewhere, the program finds the
# table through the link beside its real self.
run_installed "$root/usr/local/games/petcalc" "$root/usr/local/etc/petcalc/exp.ini" "$work" "$root"
if [ "$records_reads" = 0 ]; then
    echo "All else passed, but this file system does not record reads, so whether the program read its table is unknown"
    exit 77
fi
echo "system layout complete for /usr/local; the program started through its link read its table"
