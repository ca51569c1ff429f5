#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the tarball and the Debian package with CPack and checks what they
# hold: the tarball unpacks into one folder with the program and its table
# side by side; the .deb puts that folder in /opt/petcalc, keeps the table as
# a conffile, puts the menu entry and icon under /usr/share, and depends on
# the Qt parts and the font that are loaded at run time.
#
# check_packages.sh BUILD_DIR SOURCE_DIR WORK_DIR
set -euo pipefail

build=$1 source=$2 work=$3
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
files=$(tar -tzf "$tarball" | listing)
expected="$top/README.md
$top/exp.ini
$top/petcalc
$top/share/icons/hicolor/scalable/apps/petcalc.svg"
[ "$files" = "$expected" ] || fail "the tarball holds:"$'\n'"$files"$'\n'"expected:"$'\n'"$expected"
mkdir "$work/tarball"
tar -xzf "$tarball" -C "$work/tarball"
[ -x "$work/tarball/$top/petcalc" ] || fail "the tarball's petcalc is not executable"
cmp "$source/examples/exp.ini" "$work/tarball/$top/exp.ini" || fail "the tarball's exp.ini differs"

# The Debian package.
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | listing)
expected='opt/petcalc/README.md
opt/petcalc/exp.ini
opt/petcalc/petcalc
usr/share/applications/petcalc.desktop
usr/share/icons/hicolor/scalable/apps/petcalc.svg'
[ "$files" = "$expected" ] || fail "the .deb holds:"$'\n'"$files"$'\n'"expected:"$'\n'"$expected"

[ "$(dpkg-deb --field "$deb" Package)" = petcalc ] || fail "package name"
[ "$(dpkg-deb --field "$deb" Maintainer)" = "Pet calculator developers" ] || fail "maintainer"
[ "$(dpkg-deb --info "$deb" conffiles)" = /opt/petcalc/exp.ini ] ||
    fail "exp.ini is not the package's only conffile: $(dpkg-deb --info "$deb" conffiles 2>&1)"
depends=$(dpkg-deb --field "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins libqt6svg6 fonts-liberation2; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

mkdir "$work/deb"
dpkg-deb --extract "$deb" "$work/deb"
[ -x "$work/deb/opt/petcalc/petcalc" ] || fail "the .deb's petcalc is not executable"
cmp "$source/examples/exp.ini" "$work/deb/opt/petcalc/exp.ini" || fail "the .deb's exp.ini differs"
entry="$work/deb/usr/share/applications/petcalc.desktop"
for line in 'Name=Калькулятор прокачки пета' 'Exec=/opt/petcalc/petcalc' 'Icon=petcalc' 'Categories=Game;'; do
    grep -qxF -- "$line" "$entry" || { cat "$entry" >&2; fail "the .deb's menu entry lacks the line: $line"; }
done
if command -v desktop-file-validate >/dev/null; then
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
    if grep -E ': (error|warning):' <<<"$report"; then fail "desktop-file-validate complains"; fi
fi

echo "$(basename "$tarball") and $(basename "$deb") hold what they should"
