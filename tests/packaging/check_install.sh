#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build as a user would, into a fresh folder whose path holds a
# space, and checks the portable folder: exactly the expected files, the table
# and README as shipped, a menu entry that starts this very program, and a
# program that, started from another directory, reads the table beside it,
# keeps running and writes nothing into its folder.
#
# check_install.sh BUILD_DIR SOURCE_DIR WORK_DIR
set -euo pipefail

build=$1 source=$2 work=$3
prefix="$work/portable folder"
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }

files=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
expected='README.md
exp.ini
petcalc
share/applications/petcalc.desktop
share/icons/hicolor/scalable/apps/petcalc.svg'
[ "$files" = "$expected" ] || fail "the folder holds:"$'\n'"$files"$'\n'"expected:"$'\n'"$expected"

[ -f "$prefix/petcalc" ] && [ -x "$prefix/petcalc" ] || fail "petcalc is not an executable file"
cmp "$source/examples/exp.ini" "$prefix/exp.ini" || fail "exp.ini differs from examples/exp.ini"
cmp "$source/README.md" "$prefix/README.md" || fail "README.md differs"
cmp "$source/ui/petcalc.svg" "$prefix/share/icons/hicolor/scalable/apps/petcalc.svg" || fail "the icon differs"
# Libraries lying next to the folder must not stand in for the system's.
if readelf -d "$prefix/petcalc" | grep -E '\((RPATH|RUNPATH)\)'; then
    fail "the installed program carries a run path"
fi

entry="$prefix/share/applications/petcalc.desktop"
for line in '[Desktop Entry]' 'Type=Application' 'Name=Калькулятор прокачки пета' \
    "Exec=\"$prefix/petcalc\"" 'Icon=petcalc' 'Categories=Game;'; do
    grep -qxF -- "$line" "$entry" || { cat "$entry" >&2; fail "the menu entry lacks the line: $line"; }
done
if command -v desktop-file-validate >/dev/null; then
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
    if grep -E ': (error|warning):' <<<"$report"; then fail "desktop-file-validate complains"; fi
    [ -z "$report" ] || echo "$report"
else
    echo "desktop-file-validate not found (package desktop-file-utils): entry checked by its lines only"
fi

# Whether this file system records reads; if it does not, the read of the
# table cannot be seen.
probe="$work/atime-probe"
echo probe >"$probe"
touch -a -d @0 "$probe"
cat "$probe" >/dev/null
records_reads=1
[ "$(stat -c %X "$probe")" != 0 ] || records_reads=0

table="$prefix/exp.ini"
touch -a -d @0 "$table"
touch "$work/started"
mkdir -p "$work/elsewhere" "$work/runtime"
chmod 700 "$work/runtime"
cd "$work/elsewhere" # not the program's folder: the table must be found beside the program
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" "$prefix/petcalc" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

alive() {
    kill -0 "$pid" 2>/dev/null && return 0
    cat "$work/program.log" >&2
    fail "the installed program ended by itself"
}
if [ "$records_reads" = 1 ]; then
    for _ in $(seq 300); do
        [ "$(stat -c %X "$table")" = 0 ] || break
        alive
        sleep 0.1
    done
    [ "$(stat -c %X "$table")" != 0 ] || fail "the installed program did not read $table"
fi
sleep 2
alive
kill "$pid"
wait "$pid" 2>/dev/null || true
trap - EXIT

written=$(find "$prefix" -newer "$work/started")
[ -z "$written" ] || fail "the program wrote into its folder: $written"
cmp "$source/examples/exp.ini" "$table" || fail "the table changed"

if [ "$records_reads" = 0 ]; then
    echo "All else passed, but this file system does not record reads, so whether the program read its table is unknown"
    exit 77
fi
echo "installed folder complete; the program read its table and kept running"
