#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program as a user gets it: unpacked from the release ZIP into a
# folder of its own, with a level table beside it, started under Wine on a
# private X server from another folder, with nothing of the build tree on
# Wine's search path. Checks that its window shows with the program's icon,
# saves a screenshot, computes the worked example by mouse and keyboard and
# reads the report back through the clipboard, closes it from its menu, and
# expects exit status 0, only Windows' own DLLs loaded, and no file written
# or changed.
#
# run_program.sh ZIP TABLE WORK_DIR SCREENSHOT WINE_PREFIX SEPARATOR
#   SEPARATOR is the decimal separator the locale in LC_ALL gives.
tools="xdotool xprop xclip import unzip wine"
source "$(dirname "$0")/window_driver.sh"
release_arguments "$@"
separator=$6

WINEPREFIX=$prefix unpack_release "$zip" "$table" "$work"
mkdir -p "$work/cwd"
rm -f "$screenshot"
before=$(cd "$work/unpacked" && find . -type f -exec sha256sum {} + | sort)

unset WINEPATH QT_QPA_PLATFORM
cd "$work/cwd" # not the program's folder: the table must be found beside the program
# Wine lists every DLL it loads.
PETCALC_WINEDEBUG=+loaddll "$here/wine-run.sh" "$prefix" "$program" >"$work/output.txt" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

find_window
import -window root "$screenshot"
echo "screenshots: $screenshot, ${screenshot%.png}-report.png"

# The icon in the .exe is every window's icon.
if ! xprop -id "$window" _NET_WM_ICON | grep '^_NET_WM_ICON(CARDINAL) = ' >/dev/null; then
    echo "the window has no icon" >&2
    exit 1
fi

enter_worked_example
press_calculate
report=$(read_report)
import -window root "${screenshot%.png}-report.png"
printf 'report:\n%s\n' "$report"
expected="В час ваш пет будет получать 120 опыта
Он прокачается с 10 до 20 примерно за 2${separator}3E2 часов
Ваш персонаж получит 23333 опыта и станет 16 лвлом"
if [ "$report" != "$expected" ]; then
    printf 'expected:\n%s\n' "$expected" >&2
    exit 1
fi

quit_from_menu
wait_for_exit "$pid" 150
grep -v ':loaddll:' "$work/output.txt" || true
if [ "$status" -ne 0 ]; then
    echo "exit status $status" >&2
    exit 1
fi
# One file: every DLL it loaded is Windows' own, none came from its folder.
loaded=$(sed -n 's/.*:loaddll:.* Loaded L"\([^"]*\)".*/\1/p' "$work/output.txt" | sed 's/\\\\/\\/g' |
    grep -a -v -i '\\petcalc\.exe$' || true)
[ -n "$loaded" ] || { echo "Wine listed no loaded DLL" >&2; exit 1; }
foreign=$(grep -a -v -i -F -e 'C:\windows\' <<<"$loaded" || true)
if [ -n "$foreign" ]; then
    printf 'loaded from outside Windows:\n%s\n' "$foreign" >&2
    exit 1
fi
echo "$(wc -l <<<"$loaded") DLLs loaded, all Windows' own"

after=$(cd "$work/unpacked" && find . -type f -exec sha256sum {} + | sort)
if [ "$before" != "$after" ] || [ -n "$(ls -A "$work/cwd")" ]; then
    echo "the program wrote files:" >&2
    diff <(echo "$before") <(echo "$after") >&2 || true
    ls -A "$work/cwd" >&2
    exit 1
fi
echo "started, computed the example, closed with status 0, wrote nothing"
