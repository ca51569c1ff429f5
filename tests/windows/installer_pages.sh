#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installer and the uninstaller as a player goes through them with the
# keyboard, at a display scale (LogPixels) in a Wine prefix of their own and
# a Russian locale, with a screenshot of every page and question, numbered
# in order in WORK_DIR:
# - every page of the installer, Escape asking first ("Нет" keeps it going),
#   the finish page starting the program and making no desktop shortcut;
# - installing again while the program runs: a question that names it
#   (that the install then waits and changes nothing, check_installer.sh
#   shows); once it is closed, the desktop shortcut ticked on the finish
#   page is made;
# - the uninstaller's pages, Escape asking first, its details, and all of it
#   gone afterwards, the shortcut too.
# At more than 96 dpi the pages must be drawn larger by as much.
#
# installer_pages.sh INSTALLER WORK_DIR WINE_PREFIX LOGPIXELS
tools="xdotool import wine"
xvfb_screen=2200x1600x24
source "$(dirname "$0")/window_driver.sh"

installer=$(realpath "$1") work=$(realpath -m "$2") prefix=$(realpath -m "$3") dpi=$4
unset WINEPATH QT_QPA_PLATFORM
run() { LC_ALL=ru_RU.UTF-8 "$here/wine-run.sh" "$prefix" "$@" 2>/dev/null; }
fail() { echo "$*" >&2; exit 1; }
setup="Установка Калькулятора прокачки пета"
removal="Удаление Калькулятора прокачки пета"

rm -rf "$work"
mkdir -p "$work"
WINEPREFIX=$prefix wineserver -w || true
run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
WINEPREFIX=$prefix wineserver -w || true
dir=$(folder_of LOCALAPPDATA)/Programs/petcalc
shortcut=$(folder_of USERPROFILE)/Desktop/$title.lnk
rm -rf "$dir" "$shortcut"

shots=0
# shot NAME [WINDOW]: the window (the wizard's by default) as WORK_DIR/NN-NAME.png.
shot() {
    shots=$((shots + 1))
    import -window "${2:-$wizard}" "$work/$(printf %02d "$shots")-$1.png"
}
# wait_for TITLE [NOT]: sets `found` to a shown window titled TITLE other
# than NOT, waiting up to a minute. The uninstaller's title ends in a blank
# (its pages' empty subcaption).
wait_for() {
    local deadline=$((SECONDS + 60)) id
    while [ "$SECONDS" -lt "$deadline" ]; do
        for id in $(xdotool search --onlyvisible --name "^$1 ?\$" 2>/dev/null); do
            if [ "$id" != "${2:-}" ]; then
                found=$id
                sleep 1.5 # let it paint
                return 0
            fi
        done
        sleep 0.2
    done
    fail "no window titled $1${2:+ besides $2}"
}
# key KEY...: to the window with the focus, then a moment for the next page.
key() { xdotool key --delay 300 "$@"; sleep 2; }
# click_at X Y [WINDOW]: a point of the window (the wizard's by default)
# given as fractions of its size, which follow its dialog units at any scale.
click_at() {
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "${3:-$wizard}")"
    xdotool mousemove --window "${3:-$wizard}" "$(awk "BEGIN { print int($1 * $WIDTH) }")" \
        "$(awk "BEGIN { print int($2 * $HEIGHT) }")" click 1
    sleep 1
}
# The program started from the finish page, or by hand: its window, closed
# from its menu.
close_program() {
    find_window
    quit_from_menu
    WINEPREFIX=$prefix wineserver -w || true
}

# Installing, page by page.
run "$installer" &
setup_pid=$!
wait_for "$setup"
wizard=$found
eval "$(xdotool getwindowgeometry --shell "$wizard")"
# 497 pixels wide at 96 dpi.
[ "$WIDTH" -ge $((497 * dpi / 96 * 9 / 10)) ] || fail "the installer is $WIDTH pixels wide at $dpi dpi"
echo "the installer: ${WIDTH}x$HEIGHT at $dpi dpi"
xdotool windowfocus --sync "$wizard"
shot welcome
key Return && shot licence
key Return && shot mode
key Return && shot folder
xdotool key Escape
wait_for "$setup" "$wizard"
shot question-on-escape "$found"
key Return # "Нет", the default
kill -0 "$setup_pid" 2>/dev/null || fail "Escape and \"Нет\" ended the installer"
xdotool windowfocus --sync "$wizard"
xdotool key Return
for step in 1 2 3 4; do sleep 0.4 && shot "installing-$step"; done
sleep 4 && shot finish
key Return # "Готово", with "Запустить" ticked
close_program
[ -f "$dir/petcalc.exe" ] || fail "nothing installed in $dir"
[ ! -e "$shortcut" ] || fail "a desktop shortcut, though its box was not ticked"
echo "installed; the finish page started the program and made no desktop shortcut"

# Again, while the program runs from the folder.
(cd "$work" && run "$dir/petcalc.exe") &
find_window
run "$installer" &
wait_for "$setup"
wizard=$found
xdotool windowfocus --sync "$wizard"
key Return Return Return # welcome, licence, mode
key Return               # the folder page's "Установить"
wait_for "$setup" "$wizard"
shot program-running "$found"
# Under Wine without a window manager the question takes no input once the
# program's window has had the focus, so this installer and the program end
# here, as the prefix's processes all do.
WINEPREFIX=$prefix wineserver -k || true
WINEPREFIX=$prefix wineserver -w || true
run "$installer" &
wait_for "$setup"
wizard=$found
xdotool windowfocus --sync "$wizard"
key Return Return Return Return # welcome, licence, mode, folder
sleep 4 && shot finish-again
click_at 0.375 0.567 # "Создать ярлык на рабочем столе"
shot finish-shortcut-ticked
key Return
close_program
[ -f "$shortcut" ] || fail "no desktop shortcut, though its box was ticked"
echo "installing while the program ran asked first; the ticked shortcut is there"

# Uninstalling.
run "$dir/Uninstall.exe" &
wait_for "$removal"
wizard=$found
xdotool windowfocus --sync "$wizard"
shot uninstall-confirm
xdotool key Escape
wait_for "$removal" "$wizard"
shot uninstall-question-on-escape "$found"
key Return # "Нет"
xdotool windowfocus --sync "$wizard"
key Return # "Удалить"
for _ in $(seq 120); do [ -e "$dir" ] || break; sleep 0.5; done
sleep 2
click_at 0.137 0.357 # "Детали..."
shot uninstall-details
key Return # "Закрыть"
WINEPREFIX=$prefix wineserver -w || true
[ ! -e "$dir" ] || fail "the uninstaller left $dir: $(ls -A "$dir" | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the uninstaller left the desktop shortcut"
echo "uninstalled, the desktop shortcut too; screenshots in $work"
