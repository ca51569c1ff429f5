#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The forms and the program under a platform theme, on a private X server:
# first the style-fit check in the style and palette the theme gives (texts
# fit, tab captions are not clipped, check boxes show, the theme was in
# effect), then the program started as a user does, with a screenshot.
#
# run_themed.sh STYLE_FIT_TEST PROGRAM GRAB_SCREEN TABLE WORK_DIR SCREENSHOT
#
# The theme comes from the environment (QT_QPA_PLATFORMTHEME, GTK_THEME, and
# THEME_STYLE and THEME_PALETTE for what it should give). THEME_CONFIG, when
# set, is a settings folder copied in as XDG_CONFIG_HOME; otherwise that
# folder is empty, so the settings of whoever runs the tests stay out.
set -euo pipefail

if [ -z "${PETCALC_UNDER_XVFB:-}" ]; then
    for tool in Xvfb xdotool; do
        command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
    done
    PETCALC_UNDER_XVFB=1 exec bash "$(dirname "$0")/../support/private_x_server.sh" 640x480x24 bash "$0" "$@"
fi

fit=$1 program=$2 grab=$3 table=$4 work=$5 screenshot=$6
title="Калькулятор прокачки пета"

rm -rf "$work"
mkdir -p "$work/bin" "$work/config"
[ -z "${THEME_CONFIG:-}" ] || cp -r "$THEME_CONFIG/." "$work/config/"
export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb
rm -f "$screenshot"

"$fit" underThePlatformTheme

cp "$program" "$work/bin/petcalc"
cp "$table" "$work/bin/exp.ini"
cd "$work"
"$work/bin/petcalc" >"$work/output.txt" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 30 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1)
if [ -z "$window" ]; then
    echo "no window titled $title" >&2
    cat "$work/output.txt" >&2
    exit 1
fi
sleep 1 # let it paint, and the theme apply its settings
"$grab" "$screenshot"
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended by itself:" >&2
    cat "$work/output.txt" >&2
    exit 1
fi
echo "screenshot: $screenshot"
