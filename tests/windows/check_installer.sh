#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The NSIS installer, run silently under Wine: it installs the program with
# the example table beside it and a Start-menu entry, and the installed
# program starts and closes from its menu with status 0. Installing again
# keeps a table the user has edited, and so does uninstalling; an unchanged
# table goes with the program.
#
# check_installer.sh INSTALLER EXAMPLE_TABLE WINE_PREFIX
set -euo pipefail

if [ -z "${PETCALC_UNDER_XVFB:-}" ]; then
    PETCALC_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

installer=$(realpath "$1") example=$(realpath "$2") prefix=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
title="Калькулятор прокачки пета"
unset WINEPATH QT_QPA_PLATFORM
run() { "$here/wine-run.sh" "$prefix" "$@"; }

# A Wine server still running (a test before this one) would put the
# windows on its own display: wait for it to end.
WINEPREFIX=$prefix wineserver -w || true
folder='C:\petcalc-installer-test'
unix=$prefix/drive_c/petcalc-installer-test
rm -rf "$unix"
fail() { echo "$*" >&2; exit 1; }

run "$installer" /S "/D=$folder"
for file in petcalc.exe README.txt Uninstall.exe; do
    [ -f "$unix/$file" ] || fail "not installed: $file"
done
cmp -s "$unix/exp.ini" "$example" || fail "the example table is not beside the program"
entry=$(find "$prefix/drive_c" -path '*Start Menu*' -name "$title.lnk" | head -n 1)
[ -n "$entry" ] || fail "no Start-menu entry"
echo "installed, with the Start-menu entry $entry"

# The installed program starts and closes.
(cd "$prefix/drive_c" && run "$unix/petcalc.exe") &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1)
[ -n "$window" ] || { kill "$pid"; fail "the installed program shows no window"; }
sleep 1
xdotool windowfocus --sync "$window"
xdotool key --delay 200 alt Return Return
status=0
timeout 30 tail --pid="$pid" -f /dev/null || fail "the installed program did not close"
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the installed program ended with status $status"
echo "the installed program started and closed with status 0"

# An edited table survives an update and the uninstaller.
printf '151=1\n' >>"$unix/exp.ini"
edited=$(cat "$unix/exp.ini")
run "$installer" /S "/D=$folder"
[ "$(cat "$unix/exp.ini")" = "$edited" ] || fail "installing again replaced the edited table"
# _? keeps the uninstaller in place, so that it ends before we look.
run "$unix/Uninstall.exe" /S "_?=$folder"
[ ! -e "$unix/petcalc.exe" ] || fail "the uninstaller left the program"
[ -n "$(find "$prefix/drive_c" -path '*Start Menu*' -name "$title.lnk")" ] &&
    fail "the uninstaller left the Start-menu entry"
[ "$(cat "$unix/exp.ini")" = "$edited" ] || fail "the uninstaller removed the edited table"
echo "an edited table survives installing again and uninstalling"

# An unchanged table goes.
rm -rf "$unix"
run "$installer" /S "/D=$folder"
run "$unix/Uninstall.exe" /S "_?=$folder"
[ ! -e "$unix/exp.ini" ] || fail "the uninstaller left the unchanged example table"
echo "the unchanged example table goes with the program"
rm -rf "$unix"
