#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The release ZIP holds one folder, named as the ZIP, with exactly the
# program, the example table, the README and the licence texts; the program is
# the one file a user needs: it imports nothing but Windows' own DLLs and
# carries Qt's plugins that it uses, and only those; the DLLs the loader
# would look for in the program's folder are delay-loaded. Windows and
# Explorer find in it the manifest (check_manifest.py), every icon size they
# ask for, and its version and copyright. The table has CRLF line ends, as
# Notepad writes them. And the ZIP stays under 12 MB (the earlier release
# with Qt's DLLs took 12.9 MB).
#
# check_zip.sh ZIP WORK_DIR OBJDUMP PYTHON
set -euo pipefail
zip=$1 work=$2 objdump=$3 python=$4
max_bytes=12000000

rm -rf "$work"
mkdir -p "$work"
unzip -q "$zip" -d "$work"
unzip -l "$zip"
mapfile -t tops < <(ls "$work")
[ "${#tops[@]}" -eq 1 ] || { echo "not one folder at the top: ${tops[*]}" >&2; exit 1; }
folder=$work/${tops[0]}
[ "${tops[0]}" = "$(basename "$zip" .zip)" ] || { echo "folder ${tops[0]} is not named as the ZIP" >&2; exit 1; }

status=0
expected="README.txt
exp.ini
licenses/GCC-runtime-exception.txt
licenses/GPL-3.0.txt
licenses/Qt-LGPL-3.0.txt
licenses/mingw-w64-winpthreads.txt
licenses/petcalc-GPL-3.0.txt
petcalc.exe"
contents=$(cd "$folder" && find . -mindepth 1 ! -type d | sed 's|^\./||' | LC_ALL=C sort)
if [ "$contents" != "$expected" ]; then
    echo "the folder does not hold exactly the release's files:" >&2
    diff <(echo "$expected") <(echo "$contents") >&2 || true
    status=1
fi
for file in $expected; do
    [ ! -e "$folder/$file" ] || [ -s "$folder/$file" ] || { echo "empty: $file" >&2; status=1; }
done
cmp -s <(tr -d '\r' <"$folder/exp.ini") "$(dirname "$0")/../../examples/exp.ini" ||
    { echo "exp.ini is not the example table" >&2; status=1; }
! grep -qv $'\r$' "$folder/exp.ini" || { echo "exp.ini has lines that do not end in CRLF" >&2; status=1; }
# What a player meets first: the Russian part, the way past SmartScreen's
# warning in both parts, and what -1 everywhere means.
readme=$(tr -d '\r' <"$folder/README.txt")
[ "$(head -c 3 "$folder/README.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] &&
    [[ $readme == *"Калькулятор прокачки пета — для Windows"*"Pet levelling calculator — for Windows"* ]] ||
    { echo "README.txt does not start with its Russian part" >&2; status=1; }
for text in "«Подробнее», затем" "«Выполнить в любом случае»" '"More info", then "Run anyway"' \
    "показывает -1 при любом уровне" "shows -1 for every level"; do
    [[ $readme == *"$text"* ]] || { echo "README.txt does not say $text" >&2; status=1; }
done
grep -q "GCC RUNTIME LIBRARY EXCEPTION" "$folder/licenses/GCC-runtime-exception.txt" ||
    { echo "the GCC runtime exception text is missing" >&2; status=1; }

# Windows' own DLLs, which every Windows 10 and 11 has; anything else would
# have to lie beside the program, and a user who moves it would lose it.
declare -A system_dll=()
for dll in kernel32 user32 gdi32 advapi32 shell32 ole32 oleaut32 comdlg32 imm32 winmm ws2_32 \
    uxtheme dwmapi version netapi32 userenv shlwapi shcore wtsapi32 setupapi crypt32 mpr authz \
    d3d9 d3d11 d3d12 dxgi dwrite msvcrt ucrtbase; do
    system_dll[$dll.dll]=1
done
# Loaded at start, the loader would look for the DLLs that are not KnownDLLs
# beside the program first: those may only be delay-loaded, once the program
# has limited the search to System32.
source "$(dirname "$0")/known_dlls.sh"
"$python" "$(dirname "$0")/pe_imports.py" "$folder/petcalc.exe" >"$work/imports.txt"
start=$(awk '$1 == "start" { print tolower($2) }' "$work/imports.txt")
delayed=$(awk '$1 == "delayed" { print tolower($2) }' "$work/imports.txt")
[ -n "$start" ] || { echo "no imports found in petcalc.exe" >&2; status=1; }
# The reading of the import table agrees with objdump's.
listed=$("$objdump" -p "$folder/petcalc.exe" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]')
[ "$(sort <<<"$start")" = "$(sort <<<"$listed")" ] ||
    { echo "objdump lists other imports: $listed" >&2; status=1; }
for dll in $start $delayed; do
    # API sets (api-ms-win-*) are names Windows' loader maps, not files.
    if [ -z "${system_dll[$dll]:-}" ] && [[ $dll != api-ms-win-* ]]; then
        echo "petcalc.exe imports $dll, which is not part of Windows" >&2
        status=1
    fi
done
for dll in $start; do
    always_from_system "$dll" ||
        { echo "petcalc.exe loads $dll at start, looked up beside it first" >&2; status=1; }
done
echo "petcalc.exe imports at start:" $start
echo "petcalc.exe delay-loads:" $delayed

# Qt's plugins linked in, found by their class names: the platform and the
# native style, and none of the image formats.
for plugin in QWindowsIntegrationPlugin QModernWindowsStylePlugin; do
    grep -q -a -F "$plugin" "$folder/petcalc.exe" || { echo "$plugin is not linked in" >&2; status=1; }
done
for plugin in QGifPlugin QICOPlugin QJpegPlugin; do
    ! grep -q -a -F "$plugin" "$folder/petcalc.exe" || { echo "$plugin is linked in" >&2; status=1; }
done

# What Windows and Explorer read from the program's resources.
"$python" "$(dirname "$0")/check_manifest.py" "$folder/petcalc.exe" || status=1
# Title bars and the taskbar ask for 16, 20 and 24 pixels at 100, 125 and
# 150 %, Explorer for 32 to 64 and 256: each drawn at its size, with alpha.
icons=$("$python" "$(dirname "$0")/pe_resources.py" icons "$folder/petcalc.exe" | sort -n)
wanted="16x16 bmp 32
20x20 bmp 32
24x24 bmp 32
32x32 bmp 32
40x40 bmp 32
48x48 bmp 32
64x64 bmp 32
256x256 png 32"
[ "$icons" = "$wanted" ] || { echo "petcalc.exe's icon holds other images:" $icons >&2; status=1; }
version=$("$python" "$(dirname "$0")/pe_resources.py" version "$folder/petcalc.exe")
for wanted in "FileVersion 1.0.0.0" "0419/04B0 FileDescription Калькулятор прокачки пета" \
    "0419/04B0 LegalCopyright © 2026 Pet calculator developers"; do
    grep -qxF "$wanted" <<<"$version" || { echo "no \"$wanted\" in petcalc.exe's version: $version" >&2; status=1; }
done
# Unsigned, unless a certificate was given (check_signing.sh).
[ "$(PYTHONPATH=$(dirname "$0") "$python" -c 'import sys, pe_image
print(pe_image.Image(sys.argv[1]).directory(4))' "$folder/petcalc.exe")" = "(0, 0)" ] ||
    { echo "petcalc.exe carries a signature, and no certificate was given" >&2; status=1; }

size=$(stat -c %s "$zip")
if [ "$size" -ge "$max_bytes" ]; then
    echo "the ZIP has $size bytes, not fewer than $max_bytes" >&2
    status=1
else
    echo "the ZIP has $size bytes"
fi
[ "$status" -eq 0 ] && echo "the ZIP holds the one-file program, its table, README and licences"
exit "$status"
