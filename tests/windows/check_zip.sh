#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The release ZIP holds one folder with the program, the example table, the
# README, the licence texts and exactly the DLLs the program loads: every DLL
# that the program, a shipped DLL or a shipped plugin imports is either in the
# folder or part of Windows (here: Wine's system folder), and every shipped
# DLL is imported by something shipped or is one of Qt's plugins.
#
# check_zip.sh ZIP WORK_DIR OBJDUMP WINE_PREFIX
set -euo pipefail
zip=$1 work=$2 objdump=$3 prefix=$4

rm -rf "$work"
mkdir -p "$work"
unzip -q "$zip" -d "$work"
unzip -l "$zip"
mapfile -t tops < <(ls "$work")
[ "${#tops[@]}" -eq 1 ] || { echo "not one folder at the top: ${tops[*]}" >&2; exit 1; }
folder=$work/${tops[0]}
[ "${tops[0]}" = "$(basename "$zip" .zip)" ] || { echo "folder ${tops[0]} is not named as the ZIP" >&2; exit 1; }

status=0
for file in petcalc.exe exp.ini README.txt platforms/qwindows.dll styles/qwindowsvistastyle.dll \
    translations/qtbase_ru.qm \
    licenses/petcalc-GPL-3.0.txt licenses/Qt-LGPL-3.0.txt licenses/GPL-3.0.txt \
    licenses/GCC-runtime-exception.txt licenses/mingw-w64-winpthreads.txt; do
    [ -s "$folder/$file" ] || { echo "missing: $file" >&2; status=1; }
done
cmp -s "$folder/exp.ini" "$(dirname "$0")/../../examples/exp.ini" ||
    { echo "exp.ini is not the example table" >&2; status=1; }
grep -q "GCC RUNTIME LIBRARY EXCEPTION" "$folder/licenses/GCC-runtime-exception.txt" ||
    { echo "the GCC runtime exception text is missing" >&2; status=1; }

lower() { tr '[:upper:]' '[:lower:]'; }
system32=$prefix/drive_c/windows/system32
[ -d "$system32" ] || { echo "no Wine system folder in $prefix" >&2; exit 1; }

declare -A shipped=() imported=()
while IFS= read -r dll; do
    shipped[$(basename "$dll" | lower)]=1
done < <(cd "$folder" && find . -maxdepth 1 -iname '*.dll')

while IFS= read -r pe; do
    while IFS= read -r name; do
        name=$(lower <<<"$name")
        imported[$name]=1
        # API sets (api-ms-*, ext-ms-*) are names the loader maps, not files.
        if [ -z "${shipped[$name]:-}" ] && [ ! -e "$system32/$name" ] &&
            [[ $name != api-ms-* && $name != ext-ms-* ]]; then
            echo "$pe needs $name, which is neither shipped nor part of Windows" >&2
            status=1
        fi
    done < <("$objdump" -p "$folder/$pe" | sed -n 's/^\s*DLL Name: //p')
done < <(cd "$folder" && find . -iname '*.exe' -o -iname '*.dll' | sed 's|^\./||')

for dll in "${!shipped[@]}"; do
    [ -n "${imported[$dll]:-}" ] || { echo "shipped but not needed: $dll" >&2; status=1; }
done
[ "$status" -eq 0 ] && echo "the ZIP holds the program and exactly the DLLs it needs"
exit "$status"
