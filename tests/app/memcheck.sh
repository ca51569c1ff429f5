#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the built program under valgrind's memcheck on a private X server and
# drives it with the keyboard as a user would: a calculation without income,
# a full report, a failed calculation (error box), a level field's warning,
# the description window, then the exit from the menu. Fails on any invalid
# access or definite leak, or when a window does not come up.
#
# memcheck.sh PROGRAM TABLE WORK_DIR SUPPRESSIONS
tools="xdotool valgrind"
source "$(dirname "$0")/xvfb_prologue.sh"

program=$1 table=$2 work=$3 suppressions=$4
memcheck_failed=99

start_copy "$program" "$table" "$work"
# Widgets draw without OpenGL; not loading the GL driver keeps its own
# allocations out of the report.
export QT_XCB_GL_INTEGRATION=none
# Without a session bus, libdbus forks a helper to start one; that copy of
# the process is not the program's run. Each report comes with its
# suppression written out, ready for memcheck.supp when it is not ours.
valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
    --errors-for-leak-kinds=definite --error-exitcode=$memcheck_failed \
    --child-silent-after-fork=yes \
    --suppressions="$suppressions" --num-callers=40 \
    --gen-suppressions=all \
    --log-file="$work/valgrind.txt" \
    "$work/bin/petcalc" >"$work/output.txt" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

fail() {
    echo "$*" >&2
    cat "$work/output.txt" >&2
    exit 1
}

# Under valgrind the program can take tens of seconds to start.
main=$(timeout 180 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) || true
[ -n "$main" ] || fail "no window titled $title"

# No window manager: nothing gives a window the keyboard but us, neither at
# the start nor after a dialog closes.
to_main() {
    xdotool windowfocus --sync "$main"
    sleep 1
}
keys() {
    to_main
    xdotool key --delay 300 "$@"
}
type_text() {
    to_main
    xdotool type --delay 300 "$1"
}

# The message boxes carry the program's title too: a box is a window of that
# title other than the main one. (Whole outputs go through grep: an early
# exit of grep -q would break the pipe, which pipefail takes for a failure.)
other_windows() {
    xdotool search --onlyvisible --name "^${title}\$" | grep -vx "$main" || true
}

# Waits for the box and answers it with Return.
answer_box() {
    local what=$1 box=""
    for _ in $(seq 120); do
        box=$(other_windows)
        [ -n "$box" ] && break
        sleep 0.5
    done
    [ -n "$box" ] || fail "no $what came up"
    sleep 1
    xdotool windowfocus --sync "${box%%$'\n'*}"
    xdotool key Return
    for _ in $(seq 120); do
        [ -z "$(other_windows)" ] && return 0
        sleep 0.5
    done
    fail "the $what did not close"
}

# The focus starts in the current pet level; Shift+Tab from there wraps round
# to the button, and from the button back through the report, the two check
# boxes, to the experience per mob on the visible income tab.
keys ctrl+a
type_text "10"
keys shift+Tab space # no income yet: one line, no dialog

keys shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a
type_text "50"
keys Tab Tab Tab Tab space # a full report by levels

# The button, then round to the current level and on to its experience.
keys Tab Tab ctrl+a
type_text "abc"
keys shift+Tab shift+Tab space
answer_box "error box"

keys Tab ctrl+a BackSpace Tab # an empty level field, left
answer_box "warning"
type_text "12"

# Alt enters the menu bar on "Меню"; Right moves to "Описание".
keys alt Right Return
form2=$(timeout 120 xdotool search --sync --onlyvisible --name "^Описание\$" | head -n 1) || true
[ -n "$form2" ] || fail "no description window"
sleep 1
xdotool windowfocus --sync "$form2"
xdotool key Escape
for _ in $(seq 120); do
    xdotool search --onlyvisible --name "^Описание\$" >/dev/null || break
    sleep 0.5
done
xdotool search --onlyvisible --name "^Описание\$" >/dev/null && fail "the description window did not close"

# "Меню" → "Выйти".
keys alt Return Return

# The leak check at the end takes a while under valgrind.
wait_for_exit "$pid" 1200

grep -E "ERROR SUMMARY|definitely lost|indirectly lost" "$work/valgrind.txt" || true
if [ "$status" -eq "$memcheck_failed" ]; then
    cat "$work/valgrind.txt" >&2
    echo "memcheck found invalid accesses or definite leaks (above)" >&2
    exit 1
fi
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q "ERROR SUMMARY: 0 errors" "$work/valgrind.txt" || fail "no clean memcheck summary"
echo "ran under memcheck through both dialogs and closed, no errors"
