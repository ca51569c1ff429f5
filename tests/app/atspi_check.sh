#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program as a screen reader meets it: on a private X server with
# its own D-Bus session and accessibility bus, atspi_reader.py reads the
# accessible tree through AT-SPI, drives the window with the keyboard and
# listens to the events a screen reader hears. Also checks that the fixed-size
# window asks the window manager for no maximise button.
#
# atspi_check.sh PROGRAM TABLE WORK_DIR
set -euo pipefail

if [ -z "${PETCALC_UNDER_XVFB:-}" ]; then
    for tool in Xvfb dbus-run-session xdotool xprop /usr/bin/python3; do
        command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
    done
    /usr/bin/python3 -c 'import pyatspi' || { echo "missing python3-pyatspi" >&2; exit 1; }
    PETCALC_UNDER_XVFB=1 exec bash "$(dirname "$0")/../support/private_x_server.sh" 1024x768x24 \
        dbus-run-session -- bash "$0" "$@"
fi

program=$1 table=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
title="Калькулятор прокачки пета"

rm -rf "$work"
mkdir -p "$work/bin"
cp "$program" "$work/bin/petcalc"
cp "$table" "$work/bin/exp.ini"

export QT_QPA_PLATFORM=xcb
# Qt talks to the accessibility bus only when asked to or when a screen
# reader has switched accessibility on for the session.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
cd "$work"
"$work/bin/petcalc" >"$work/output.txt" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 30 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1)
[ -n "$window" ] || { echo "no window titled $title" >&2; exit 1; }

# _MOTIF_WM_HINTS: flags, functions, decorations; 0x10 is the maximise
# function, 0x40 the maximise button.
hints=$(xprop -id "$window" _MOTIF_WM_HINTS | sed -n 's/.* = //p')
IFS=', ' read -r _ functions decorations _ <<<"$hints"
if [ -z "$functions" ] || (((functions & 0x10) || (decorations & 0x40))); then
    echo "the fixed-size window offers maximising: _MOTIF_WM_HINTS = $hints" >&2
    exit 1
fi

xdotool windowfocus --sync "$window"
/usr/bin/python3 "$here/atspi_reader.py" "$title"

kill "$pid"
wait "$pid" 2>/dev/null || true
trap - EXIT
