#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the built program as a user does, on a private X server: a copy of
# the program with a level table beside it, started from another directory.
# Waits for its window, checks that it opens in the middle of the screen,
# saves a screenshot, checks that it keeps running, closes it through its
# menu with the keyboard, and expects exit status 0 and no file written.
#
# With PETCALC_SESSION=wayland it is started as from a terminal of a Wayland
# desktop that has XWayland and no Qt platform chosen, and must print nothing.
#
# run_program.sh PROGRAM GRAB_SCREEN TABLE WORK_DIR SCREENSHOT
tools="xdotool xprop"
source "$(dirname "$0")/xvfb_prologue.sh"
if [ "${PETCALC_SESSION:-}" = wayland ]; then
    unset QT_QPA_PLATFORM
    export XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-petcalc-test
    export XDG_RUNTIME_DIR=$4-runtime
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi

program=$1 grab=$2 table=$3 work=$4 screenshot=$5

rm -f "$screenshot"
start_copy "$program" "$table" "$work"
"$work/bin/petcalc" >"$work/output.txt" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 30 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1)
[ -n "$window" ] || { echo "no window titled $title" >&2; exit 1; }

# Centred on the 1024x768 screen (no window manager: no frame around it).
eval "$(xdotool getwindowgeometry --shell "$window")"
if [ $((2 * X + WIDTH - 1024)) -lt -2 ] || [ $((2 * X + WIDTH - 1024)) -gt 2 ] ||
    [ $((2 * Y + HEIGHT - 768)) -lt -2 ] || [ $((2 * Y + HEIGHT - 768)) -gt 2 ]; then
    echo "window at $X,$Y size ${WIDTH}x$HEIGHT is not centred" >&2
    exit 1
fi

sleep 1 # let it paint
# The screen grabber is a tool of the test, on X11 whatever the session.
QT_QPA_PLATFORM=xcb "$grab" "$screenshot"
echo "screenshot: $screenshot"

sleep 1
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended by itself:" >&2
    cat "$work/output.txt" >&2
    exit 1
fi
# The icon comes right after the first frame.
if ! xprop -id "$window" _NET_WM_ICON | grep '^_NET_WM_ICON(CARDINAL) = ' >/dev/null; then
    echo "the window has no icon" >&2
    exit 1
fi

# Alt enters the menu bar, Return opens "Меню", Return chooses "Выйти".
xdotool windowfocus --sync "$window"
xdotool key --delay 200 alt Return Return
wait_for_exit "$pid" 100
cat "$work/output.txt"
if [ "${PETCALC_SESSION:-}" = wayland ] && [ -s "$work/output.txt" ]; then
    echo "the program printed the above in a Wayland session" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "exit status $status" >&2
    exit 1
fi
written=$(find "$work" -newer "$work/bin/exp.ini" -type f ! -name output.txt)
if [ -n "$written" ]; then
    echo "the program wrote files: $written" >&2
    exit 1
fi
echo "started, ran and closed with status 0"
