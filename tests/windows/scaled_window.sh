#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The windows at 150 %: a Wine prefix of their own whose user has 144 dpi
# (LogPixels), as Windows' display scaling sets it. The style suite checks,
# with the native platform in a real X server, that every text fits its
# control at that scale and that the scale was in effect; then the program
# from the release ZIP shows its window for a screenshot, and must be drawn
# half as large again as at 96 dpi.
#
# scaled_window.sh ZIP TABLE WORK_DIR SCREENSHOT WINE_PREFIX STYLE_SUITE
#   STYLE_SUITE is the style suite's program.
tools="xdotool import unzip wine"
source "$(dirname "$0")/window_driver.sh"
release_arguments "$@"
suite=$(realpath "$6")

# The native platform, as for a user; nothing of the build tree on the path.
unset WINEPATH QT_QPA_PLATFORM
WINEPREFIX=$prefix wineserver -w || true
"$here/wine-run.sh" "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
    /t REG_DWORD /d 144 /f >/dev/null 2>&1
# Wine 10 reads the scale when its server starts: the next program must start a new one.
WINEPREFIX=$prefix wineserver -w || true

THEME_SCALE=1.5 "$here/wine-run.sh" "$prefix" "$suite" underThePlatformTheme

WINEPREFIX=$prefix unpack_release "$zip" "$table" "$work"
cd "$work"
"$here/wine-run.sh" "$prefix" "$program" >"$work/output.txt" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
find_window
rm -f "$screenshot"
import -window "$window" "$screenshot"
echo "screenshot: $screenshot"
# The form is 417 pixels wide at 96 dpi.
width=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p')
if [ "$width" -lt 620 ]; then
    echo "the window is $width pixels wide, not scaled by 150 %" >&2
    exit 1
fi

quit_from_menu
wait_for_exit "$pid" 150
[ "$status" -eq 0 ] || { echo "exit status $status" >&2; exit 1; }
echo "the window at 150 %: $width pixels wide, every text fits"
