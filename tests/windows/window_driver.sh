# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced first by the scripts that start the Windows program under Wine and
# drive its main window by points in its fixed layout (`window`, its X id).
# Runs them under a private X server as xvfb_prologue.sh does (`tools` set
# by the script) and sets `here` to this folder.
source "$(dirname "${BASH_SOURCE[0]}")/../app/xvfb_prologue.sh"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# release_arguments ZIP TABLE WORK_DIR SCREENSHOT WINE_PREFIX: sets zip,
# table, work, screenshot and prefix to these, the arguments every script
# that drives the released program starts with, as absolute paths.
release_arguments() {
    zip=$(realpath "$1") table=$(realpath "$2") work=$(realpath -m "$3")
    screenshot=$(realpath -m "$4") prefix=$(realpath -m "$5")
}

# folder_of NAME: a folder of the user's environment (%NAME%) in the Wine
# prefix `prefix`, as a path here, through the script's own `run`.
folder_of() {
    realpath -m "$(WINEPREFIX=$prefix winepath -u "$(run cmd /c echo "%$1%" | tr -d '\r')" 2>/dev/null)"
}

# unpack_release ZIP TABLE WORK_DIR: the program unpacked from the release
# ZIP into WORK_DIR/unpacked with TABLE beside it, as a user has it; sets
# `program` to it. Waits first for a Wine server still running for an earlier
# test (WINEPREFIX), which would put the windows on its own display.
unpack_release() {
    wineserver -w || true
    rm -rf "$3"
    mkdir -p "$3/unpacked"
    unzip -q "$1" -d "$3/unpacked"
    program=$(find "$3/unpacked" -name petcalc.exe)
    [ -n "$program" ] || { echo "no petcalc.exe in $1" >&2; exit 1; }
    cp "$2" "$(dirname "$program")/exp.ini"
}

# find_window: sets `window` to the shown main window (`title`), waiting up
# to a minute. While a Wine program starts, its windows are made, replaced and
# destroyed; xdotool fails with BadWindow when one goes between its listing
# and its query, so each search is tried again, and the window found must
# still be there after it has had time to paint.
find_window() {
    local deadline=$((SECONDS + 60))
    window=
    while [ "$SECONDS" -lt "$deadline" ]; do
        window=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1) || true
        if [ -n "$window" ]; then
            sleep 2 # let it paint
            [ "$(xdotool getwindowname "$window" 2>/dev/null)" != "$title" ] || return 0
        fi
        sleep 0.2
    done
    echo "no window titled $title" >&2
    exit 1
}

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }

retype() {
    click "$1" "$2"
    xdotool key --delay 100 ctrl+a
    xdotool type --delay 100 "$3"
}

# The worked example: pet level 10 to 20, 50 experience an hour, breeding
# skill 4, the stabiliser.
enter_worked_example() {
    xdotool windowfocus --sync "$window"
    retype 257 68 10  # pet level
    retype 272 145 20 # desired pet level
    click 50 53       # the "per hour" page
    retype 170 81 50  # experience per hour
    click 176 132     # breeding skill: its list opens on level 0
    xdotool key --delay 150 Down Down Down Down Return
    click 23 170      # stabiliser
}

press_calculate() {
    click 120 210
    sleep 1
}

# Prints the report memo's text, copied through the clipboard.
read_report() {
    click 197 268
    xdotool key --delay 150 ctrl+a ctrl+c
    sleep 0.5
    xclip -o -selection clipboard || true
}

# Alt enters the menu bar, Return opens "Меню", Return chooses "Выйти".
quit_from_menu() {
    xdotool windowfocus --sync "$window"
    xdotool key --delay 200 alt Return Return
}
