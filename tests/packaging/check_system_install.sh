#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build with the prefixes /usr and /usr/local (through DESTDIR
# into scratch folders) and checks the system layout: the program in
# libexec/petcalc, a link to it in games, the table in the settings folder
# with a link to it beside the program, the English and Russian manual pages,
# metainfo, copyright, icons and a menu entry that starts the program from
# PATH. From /usr/local,
# where every link stays inside the prefix, the program is started through
# its link and must find the table. PETCALC_INSTALL_LAYOUT overrides the
# choice of layout.
#
# check_system_install.sh BUILD_DIR SOURCE_DIR WORK_DIR
set -euo pipefail

build=$1 source=$2 work=$3
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }
# shellcheck source=tests/packaging/installed_program.sh
. "$(dirname "$0")/installed_program.sh"

rm -rf "$work"
mkdir -p "$work"

install_into() { # DESTDIR PREFIX
    DESTDIR=$1 cmake --install "$build" --prefix "$2" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; fail "cmake --install --prefix $2 failed"; }
}
# Files as "path" and links as "path -> target", sorted.
listing() { (cd "$1" && find . \( -type f -printf '%P\n' \) -o \( -type l -printf '%P -> %l\n' \)) |
    LC_ALL=C sort; }

icons=$(cd "$source/packaging/icons" && for png in */petcalc.png; do
    printf 'share/icons/hicolor/%s/apps/petcalc.png\n' "${png%/petcalc.png}"
done)

for prefix in /usr /usr/local; do
    root="$work/root$(tr / - <<<"$prefix")"
    install_into "$root" "$prefix"
    p=${prefix#/}
    if [ "$prefix" = /usr ]; then
        etc=etc table_link=/etc/petcalc/exp.ini
    else
        etc=$p/etc table_link=../../etc/petcalc/exp.ini
    fi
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
$(sed "s|^|$p/|" <<<"$icons")
EOF
)
    files=$(listing "$root")
    [ "$files" = "$expected" ] ||
        fail "--prefix $prefix installs:"$'\n'"$files"$'\n'"expected:"$'\n'"$expected"

    [ -x "$root/$p/libexec/petcalc/petcalc" ] || fail "$prefix: the program is not executable"
    cmp "$source/examples/exp.ini" "$root/$etc/petcalc/exp.ini" || fail "$prefix: the table differs"
    entry="$root/$p/share/applications/petcalc.desktop"
    for line in 'Exec=petcalc' 'TryExec=petcalc' 'Icon=petcalc'; do
        grep -qxF -- "$line" "$entry" || { cat "$entry" >&2; fail "$prefix: the menu entry lacks the line: $line"; }
    done
    zcat "$root/$p/share/man/man6/petcalc.6.gz" | cmp - "$source/packaging/petcalc.6" ||
        fail "$prefix: the manual page differs from packaging/petcalc.6"
    zcat "$root/$p/share/man/ru/man6/petcalc.6.gz" | cmp - "$source/packaging/petcalc.ru.6" ||
        fail "$prefix: the Russian manual page differs from packaging/petcalc.ru.6"
done

# Started through its link on PATH, from elsewhere, the program finds the
# table through the link beside its real self.
root="$work/root-usr-local"
run_installed "$root/usr/local/games/petcalc" "$root/usr/local/etc/petcalc/exp.ini" "$work" "$root"

# The variable overrides the prefix's choice.
PETCALC_INSTALL_LAYOUT=portable install_into "$work/forced" /usr
[ -x "$work/forced/usr/petcalc" ] && [ -f "$work/forced/usr/exp.ini" ] ||
    fail "PETCALC_INSTALL_LAYOUT=portable did not install a portable folder into /usr"
if PETCALC_INSTALL_LAYOUT=fhs DESTDIR="$work/wrong" cmake --install "$build" --prefix /usr >"$work/wrong.log" 2>&1; then
    fail "PETCALC_INSTALL_LAYOUT=fhs was accepted"
fi
grep -q 'must be system or portable' "$work/wrong.log" || { cat "$work/wrong.log" >&2; fail "no reason given for a wrong layout"; }

if [ "$records_reads" = 0 ]; then
    echo "All else passed, but this file system does not record reads, so whether the program read its table is unknown"
    exit 77
fi
echo "system layout complete for /usr and /usr/local; the program started through its link read its table"
