#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the tarball and the Debian package with CPack and checks what they
# hold: the tarball, named with the processor, unpacks into one folder with
# the program and its table side by side; the .deb holds the system layout
# under /usr with the table in /etc as its only conffile, the Debian
# changelog of its own version, a stripped program bound at start without a
# run path, and depends on the Qt parts, the font and the translations loaded
# at run time.
# The packages are left in WORK_DIR for the checks that follow.
#
# check_packages.sh BUILD_DIR SOURCE_DIR WORK_DIR PROCESSOR QT_PLUGIN_DIR
# (the processor the build is for, and the plugin folder of the Qt it uses)
set -euo pipefail

build=$1 source=$2 work=$3 processor=$4 qt_plugins=$5
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }
# Files only, sorted, without a leading "./".
listing() { grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort; }

rm -rf "$work"
mkdir -p "$work"
cpack -G 'TGZ;DEB' --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
shopt -s nullglob
tarballs=("$work"/*.tar.gz) debs=("$work"/*.deb)
[ ${#tarballs[@]} -eq 1 ] && [ ${#debs[@]} -eq 1 ] ||
    fail "expected one .tar.gz and one .deb, got: ${tarballs[*]} ${debs[*]}"
tarball=${tarballs[0]} deb=${debs[0]}

# The tarball: one folder, named like the tarball.
top=$(basename "$tarball" .tar.gz)
[ "$top" = "petcalc-$(dpkg-deb --field "$deb" Version | sed 's/-[^-]*$//')-linux-$processor" ] ||
    fail "the tarball's name does not say the version and processor: $top"
icons=$(cd "$source/packaging/icons" && for png in */petcalc.png; do
    printf '%s/share/icons/hicolor/%s/apps/petcalc.png\n' "$top" "${png%/petcalc.png}"
done)
files=$(tar -tzf "$tarball" | listing)
expected=$(LC_ALL=C sort <<EOF
$top/LICENSE
$top/README.md
$top/README.ru.md
$top/exp.ini
$top/petcalc
$top/share/icons/hicolor/scalable/apps/petcalc.svg
$icons
EOF
)
[ "$files" = "$expected" ] || fail "the tarball holds:"$'\n'"$files"$'\n'"expected:"$'\n'"$expected"
mkdir "$work/tarball"
tar -xzf "$tarball" -C "$work/tarball"
[ -x "$work/tarball/$top/petcalc" ] || fail "the tarball's petcalc is not executable"
cmp "$source/examples/exp.ini" "$work/tarball/$top/exp.ini" || fail "the tarball's exp.ini differs"
cmp "$source/packaging/README.portable.md" "$work/tarball/$top/README.md" || fail "the tarball's README is not the users' one"
cmp "$source/packaging/README.portable.ru.md" "$work/tarball/$top/README.ru.md" ||
    fail "the tarball's README.ru.md is not the users' Russian one"

# The Debian package: files as "path", links as "path -> target".
files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' |
    sed 's|^\./||' | LC_ALL=C sort)
expected=$(LC_ALL=C sort <<EOF
etc/petcalc/exp.ini
usr/games/petcalc -> ../libexec/petcalc/petcalc
usr/libexec/petcalc/exp.ini -> /etc/petcalc/exp.ini
usr/libexec/petcalc/petcalc
usr/share/applications/petcalc.desktop
usr/share/doc/petcalc/changelog.Debian.gz
usr/share/doc/petcalc/copyright
usr/share/icons/hicolor/scalable/apps/petcalc.svg
usr/share/lintian/overrides/petcalc
usr/share/man/man6/petcalc.6.gz
usr/share/man/ru/man6/petcalc.6.gz
usr/share/metainfo/org.example.petcalc.metainfo.xml
$(sed "s|^$top/|usr/|" <<<"$icons")
EOF
)
[ "$files" = "$expected" ] || fail "the .deb holds:"$'\n'"$files"$'\n'"expected:"$'\n'"$expected"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = petcalc ] || fail "package name"
[ "$(field Section)" = games ] || fail "section: $(field Section)"
grep -qE '^[^<>@]+ <[^<>@ ]+@[^<>@ ]+\.[a-z]+>$' <<<"$(field Maintainer)" ||
    fail "the maintainer is not a name with an address: $(field Maintainer)"
grep -qE '^https://' <<<"$(field Homepage)" || fail "no Homepage: $(field Homepage)"
[ "$(dpkg-deb --info "$deb" conffiles)" = /etc/petcalc/exp.ini ] ||
    fail "exp.ini is not the package's only conffile: $(dpkg-deb --info "$deb" conffiles 2>&1)"
depends=$(field Depends)
depends_on() { grep -qE "(^|, |\| )($1)( |,|$)" <<<"$depends"; }
# The libraries carry the 64-bit time suffix on releases that have it.
for package in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins qt6-translations-l10n; do
    depends_on "$package(t64)?" || fail "Depends lacks $package: $depends"
done
# What the program loads at run time, wherever this release keeps it: the
# package that holds the file on this machine must be depended on.
font=$(fc-match -f '%{file}' 'Liberation Sans')
for file in "$qt_plugins/iconengines/libqsvgicon.so" "$font"; do
    owners=$(dpkg-query -S "$file" 2>/dev/null | sed 's/: [^:]*$//; s/:[a-z0-9]*//g; s/, /|/g') ||
        fail "no package holds $file"
    depends_on "$owners" || fail "Depends lacks the package of $file ($owners): $depends"
done
if command -v dpkg-shlibdeps >/dev/null; then
    grep -qE '(^|, )libqt6widgets6 \(>= [0-9.]+\)' <<<"$depends" || fail "Depends carries no library versions: $depends"
fi

mkdir "$work/deb"
dpkg-deb --extract "$deb" "$work/deb"
program="$work/deb/usr/libexec/petcalc/petcalc"
[ -x "$program" ] || fail "the .deb's petcalc is not executable"
cmp "$source/examples/exp.ini" "$work/deb/etc/petcalc/exp.ini" || fail "the .deb's exp.ini differs"
sections=$(readelf -S -W "$program")
for section in .symtab .comment; do
    if grep -qF " $section " <<<"$sections"; then fail "the .deb's program keeps its $section section"; fi
done
readelf -d "$program" | grep -qE '\(FLAGS\).*BIND_NOW' || fail "the .deb's program is not bound at start (-z now)"
if readelf -d "$program" | grep -E '\((RPATH|RUNPATH)\)'; then fail "the .deb's program carries a run path"; fi
changelog=$(zcat "$work/deb/usr/share/doc/petcalc/changelog.Debian.gz")
[ "$(head -n 1 <<<"$changelog")" = "petcalc ($(field Version)) unstable; urgency=medium" ] ||
    fail "the changelog's latest entry is not for $(field Version): $(head -n 1 <<<"$changelog")"
head -n 1 "$work/deb/usr/share/doc/petcalc/copyright" |
    grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"

entry="$work/deb/usr/share/applications/petcalc.desktop"
for line in 'Name=Калькулятор прокачки пета' 'Exec=petcalc' 'TryExec=petcalc' 'Icon=petcalc' 'Categories=Game;' \
    'GenericName=Pet levelling calculator'; do
    grep -qxF -- "$line" "$entry" || { cat "$entry" >&2; fail "the .deb's menu entry lacks the line: $line"; }
done
grep -qE '^Keywords=.+;$' "$entry" || fail "the .deb's menu entry has no Keywords"
if command -v desktop-file-validate >/dev/null; then
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
    if grep -E ': (error|warning|hint):' <<<"$report"; then fail "desktop-file-validate complains"; fi
fi

echo "$(basename "$tarball") and $(basename "$deb") hold what they should"
