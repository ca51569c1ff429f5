#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program unpacked from the release ZIP into a folder that also
# holds DLLs named as Windows' own, as a game's folder may (mod loaders,
# overlays, graphics wrappers), and started from another folder that holds
# them too: a stub for every DLL the program imports that
# is not always taken from the system (known_dlls.sh), exporting what the
# program takes from it, and stubs in Qt's plugin folders (platforms/,
# styles/, imageformats/). Wine is told to prefer a DLL found beside the
# program, as Windows does for these. The program computes the worked example
# and closes; no stub may have been loaded, and Qt, asked to report its plugin
# search, must have looked in no folder.
#
# planted_dlls.sh ZIP TABLE WORK_DIR SCREENSHOT WINE_PREFIX CXX
#   CXX is the mingw-w64 compiler the stubs are built with.
tools="xdotool xprop xclip import unzip wine winepath python3"
source "$(dirname "$0")/window_driver.sh"
source "$here/known_dlls.sh"
release_arguments "$@"
cxx=$6

WINEPREFIX=$prefix unpack_release "$zip" "$table" "$work"
folder=$(dirname "$program")
mkdir -p "$work/cwd" "$work/stubs"
"$cxx" -O2 -c -o "$work/stubs/planted_stub.o" "$here/planted_stub.cpp"

# plant PATH FUNCTION...: a stub at PATH exporting the FUNCTIONs.
plant() {
    local path=$1 name
    name=$(basename "$path")
    shift
    {
        echo "LIBRARY $name"
        echo EXPORTS
        for function in "$@"; do
            [[ $function == \#* ]] || echo "    $function=planted_stub"
        done
    } >"$work/stubs/$name.def"
    mkdir -p "$(dirname "$path")"
    "$cxx" -shared -static -s -o "$path" "$work/stubs/planted_stub.o" "$work/stubs/$name.def"
}

# Every DLL the program imports, at start or delayed, with its functions.
python3 "$here/pe_imports.py" "$program" >"$work/imports.txt"
overrides=()
while read -r _ dll functions; do
    name=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
    always_from_system "$name" && continue
    # shellcheck disable=SC2086 # one word per function
    plant "$folder/$name" $functions
    cp "$folder/$name" "$work/cwd/"
    overrides+=("${name%.dll}=n,b")
done <"$work/imports.txt"
[ "${#overrides[@]}" -gt 0 ] || { echo "the program imports no DLL worth planting" >&2; exit 1; }
echo "planted beside the program: ${overrides[*]}"

# Plugins of a Qt built with DLLs, under the names Qt's own builds give them.
for plugin in platforms/qwindows styles/qmodernwindowsstyle imageformats/qico; do
    plant "$folder/$plugin.dll" qt_plugin_instance qt_plugin_query_metadata_v2
done

unset WINEPATH QT_QPA_PLATFORM
cd "$work/cwd"
# Wine hands no QT_* variable to the program; the command line sets it.
export PETCALC_WINEDLLOVERRIDES
PETCALC_WINEDLLOVERRIDES=$(IFS=';' && echo "${overrides[*]}")
PETCALC_WINEDEBUG=+loaddll "$here/wine-run.sh" "$prefix" cmd /c \
    "set QT_DEBUG_PLUGINS=1&& $(WINEPREFIX=$prefix winepath -w "$program")" >"$work/output.txt" 2>&1 &
pid=$!
# Whatever else fails, which stubs were loaded.
planted_loaded() {
    local loaded
    loaded=$(cd "$work" && find "${folder#"$work/"}" cwd -name '*.loaded' | sed 's|\.loaded$||' | sort)
    [ -n "$loaded" ] || return 1
    printf 'planted DLLs loaded (%s of %s):\n%s\n' "$(wc -l <<<"$loaded")" \
        "$(find "$folder" "$work/cwd" -name '*.dll' | wc -l)" "$loaded" >&2
}
trap 'kill "$pid" 2>/dev/null || true; planted_loaded || true' EXIT

find_window
import -window root "$screenshot"
echo "screenshot: $screenshot"
enter_worked_example
press_calculate
report=$(read_report)
printf 'report:\n%s\n' "$report"
expected="В час ваш пет будет получать 120 опыта
Он прокачается с 10 до 20 примерно за 2.3E2 часов
Ваш персонаж получит 23333 опыта и станет 16 лвлом"
failed=0
if [ "$report" != "$expected" ]; then
    printf 'expected:\n%s\n' "$expected" >&2
    failed=1
fi
quit_from_menu
wait_for_exit "$pid" 150
grep -v ':loaddll:' "$work/output.txt" || true
if [ "$status" -ne 0 ]; then
    echo "exit status $status" >&2
    failed=1
fi

planted_loaded && failed=1
# Qt reports each plugin folder it looks into; a static Qt reports instead
# that it ignores them, which shows the report was asked for and given.
if ! grep -q 'ignoring "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface' "$work/output.txt"; then
    echo "Qt did not report its search for the platform plugin" >&2
    failed=1
fi
if grep 'checking directory path' "$work/output.txt" >&2; then
    echo "Qt looked for plugins in these folders" >&2
    failed=1
fi
[ "$failed" -eq 0 ] && echo "computed the example; none of the planted DLLs was loaded, no plugin folder searched"
exit "$failed"
