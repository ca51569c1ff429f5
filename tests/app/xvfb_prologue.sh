# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced first by the scripts that start the real program. The script sets
# `tools` to the commands it needs besides Xvfb; this checks them and runs
# the script again under its own private X server (1024x768, or the
# `xvfb_screen` the script sets), then, in that run, gives it `title` (the
# main window's) and start_copy.
set -euo pipefail
# A step that fails under set -e says which it was, also inside a function:
# a long script under Wine otherwise ends with no word on where.
set -o errtrace
trap 'echo "$(basename "$0"): line $LINENO failed: $BASH_COMMAND" >&2' ERR

if [ -z "${PETCALC_UNDER_XVFB:-}" ]; then
    for tool in Xvfb $tools; do
        command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
    done
    PETCALC_UNDER_XVFB=1 exec bash "$(dirname "${BASH_SOURCE[0]}")/../support/private_x_server.sh" \
        "${xvfb_screen:-1024x768x24}" bash "$0" "$@"
fi

title="Калькулятор прокачки пета"
export QT_QPA_PLATFORM=xcb

# start_copy PROGRAM TABLE WORK_DIR: a fresh WORK_DIR/bin with a copy of the
# program and the level table beside it, as a user installs it; the working
# directory becomes WORK_DIR, not the program's folder, so the table must be
# found beside the program.
start_copy() {
    rm -rf "$3"
    mkdir -p "$3/bin"
    cp "$1" "$3/bin/petcalc"
    cp "$2" "$3/bin/exp.ini"
    cd "$3"
}

# wait_for_exit PID TENTHS: waits up to TENTHS tenths of a second for the
# program to end and sets `status` to its exit status; fails if it runs on.
# The caller has set a trap that kills PID on exit; it is cleared here.
wait_for_exit() {
    for _ in $(seq "$2"); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$1" 2>/dev/null; then
        echo "the program did not close from its menu" >&2
        exit 1
    fi
    status=0
    wait "$1" || status=$?
    trap - EXIT
}
