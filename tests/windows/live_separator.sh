#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program follows a change of the user's decimal symbol while it runs.
# Started from the unpacked release ZIP with a level table beside it, it
# computes the worked example with the full stop; then the user's sDecimal
# becomes a comma, the change is announced to every window as Windows'
# regional settings do, and the same request must now report a comma.
# Screenshots before and after; the user's sDecimal is put back at the end.
#
# live_separator.sh ZIP TABLE WORK_DIR SCREENSHOT WINE_PREFIX ANNOUNCER
#   ANNOUNCER is the helper program that broadcasts WM_SETTINGCHANGE "intl".
tools="xdotool xclip import unzip wine"
source "$(dirname "$0")/window_driver.sh"
release_arguments "$@"
announcer=$(realpath "$6")

WINEPREFIX=$prefix unpack_release "$zip" "$table" "$work"
mkdir -p "$work/cwd"

# Wine's programs get no QT_QPA_PLATFORM (wine-run.sh would pass it to reg
# too) and nothing of the build tree on their search path.
unset WINEPATH QT_QPA_PLATFORM
key='HKCU\Control Panel\International'
set_decimal() { "$here/wine-run.sh" "$prefix" reg add "$key" /v sDecimal /t REG_SZ /d "$1" /f >/dev/null 2>&1; }
original=$("$here/wine-run.sh" "$prefix" reg query "$key" /v sDecimal 2>/dev/null |
    sed -n 's/.*sDecimal *REG_SZ *//p' | tr -d '\r')
pid=
cleanup() {
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    [ -z "$original" ] || set_decimal "$original"
}
trap cleanup EXIT
set_decimal .

cd "$work/cwd"
"$here/wine-run.sh" "$prefix" "$program" >"$work/output.txt" 2>&1 &
pid=$!
find_window

expected() {
    printf '%s\n' "В час ваш пет будет получать 120 опыта" \
        "Он прокачается с 10 до 20 примерно за 2${1}3E2 часов" \
        "Ваш персонаж получит 23333 опыта и станет 16 лвлом"
}
check_report() {
    local report
    report=$(read_report)
    printf 'report:\n%s\n' "$report"
    if [ "$report" != "$(expected "$1")" ]; then
        printf 'expected:\n%s\n' "$(expected "$1")" >&2
        exit 1
    fi
}

enter_worked_example
press_calculate
import -window root "${screenshot%.png}-before.png"
check_report .

set_decimal ,
"$here/wine-run.sh" "$prefix" "$announcer" || { echo "the announcement failed" >&2; exit 1; }
press_calculate
import -window root "${screenshot%.png}-after.png"
echo "screenshots: ${screenshot%.png}-before.png, ${screenshot%.png}-after.png"
check_report ,

quit_from_menu
wait_for_exit "$pid" 150
# wait_for_exit cleared the trap; the other tests in this prefix must find
# the user's decimal symbol as it was.
pid=
trap cleanup EXIT
[ "$status" -eq 0 ] || { echo "exit status $status" >&2; exit 1; }
echo "the report followed the new decimal symbol"
