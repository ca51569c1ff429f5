#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The NSIS installer, run silently under Wine, per user (the default) and for
# all users (/AllUsers). Each mode puts the program with the example table
# into its own folder, its Start-menu entry and its entry in Settings > Apps
# (the Uninstall key, under HKCU resp. HKLM), and nothing of the other mode's.
# Installing again keeps a table the user has edited, and so does
# uninstalling; an unchanged table goes with the rest. The per-user install
# leaves nothing outside the user's profile and the installed program starts
# and closes from its menu with status 0. While it runs, installing again and
# uninstalling change nothing and fail. The desktop shortcut is made only
# when asked for (/DesktopShortcut) and goes with the program. The installer
# and the uninstaller are DPI-aware and carry their version information.
#
# Needing no administrator rights is shown by the manifests: the installer
# and its uninstaller ask Windows for the caller's own rights (asInvoker).
# Wine gives every process an administrator's token and enforces no ACLs, so
# a run here cannot show it; the per-user install's writes can be, and are.
#
# check_installer.sh INSTALLER EXAMPLE_TABLE WINE_PREFIX PYTHON
tools="xdotool wine"
source "$(dirname "$0")/window_driver.sh"

installer=$(realpath "$1") example=$(realpath "$2") prefix=$(realpath -m "$3") python=$4
key='Software\Microsoft\Windows\CurrentVersion\Uninstall\petcalc'
unset WINEPATH QT_QPA_PLATFORM
run() { "$here/wine-run.sh" "$prefix" "$@"; }
# The programs an uninstaller starts outlive it; so does the Wine server,
# which writes the registry files when it ends.
settle() { WINEPREFIX=$prefix wineserver -w || true; }
fail() { echo "$*" >&2; exit 1; }

settle
drive=$prefix/drive_c
profile=$(folder_of USERPROFILE)
declare -A folder=([CurrentUser]=$(folder_of LOCALAPPDATA)/Programs/petcalc
    [AllUsers]=$(folder_of ProgramFiles)/petcalc)
declare -A menu=([CurrentUser]="$(folder_of APPDATA)/Microsoft/Windows/Start Menu/Programs"
    [AllUsers]="$(folder_of ProgramData)/Microsoft/Windows/Start Menu/Programs")
declare -A desktop=([CurrentUser]=$(folder_of USERPROFILE)/Desktop
    [AllUsers]=$(folder_of PUBLIC)/Desktop)
declare -A hive=([CurrentUser]=HKCU [AllUsers]=HKLM)
declare -A other=([CurrentUser]=AllUsers [AllUsers]=CurrentUser)

# A value of the Uninstall key in HIVE, or nothing when there is none.
uninstall_value() {
    run reg query "$1\\$key" /v "$2" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$2 *REG_[A-Z]* *//p"
}

# Runs the quiet uninstall command the mode registered for Settings > Apps.
uninstall() {
    local command program arguments
    command=$(uninstall_value "${hive[$1]}" QuietUninstallString)
    [ -n "$command" ] || fail "$1: no QuietUninstallString under ${hive[$1]}"
    program=${command#\"}
    program=${program%%\"*}
    read -r -a arguments <<<"${command#\"$program\"}"
    run "$program" "${arguments[@]}"
    settle
}

# Removes what an earlier, failed run may have left.
for mode in CurrentUser AllUsers; do
    run reg delete "${hive[$mode]}\\$key" /f >/dev/null 2>&1 || true
    rm -rf "${folder[$mode]}" "${menu[$mode]}/$title.lnk" "${desktop[$mode]}/$title.lnk"
done
settle

# What Windows and Explorer read from the installer and the uninstaller: the
# user's own rights (asInvoker), drawn at the screen's scale rather than
# stretched (dpiAware), and Properties > Details in Russian.
check_resources() {
    local what=$1 file=$2 manifest version
    manifest=$("$python" "$here/pe_resources.py" manifest "$file") || fail "$what: no manifest"
    grep -q 'requestedExecutionLevel level="asInvoker"' <<<"$manifest" ||
        fail "$what: the manifest asks for more than the user's own rights"
    grep -q '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>' \
        <<<"$manifest" || fail "$what: not DPI-aware, Windows stretches it at 150 and 200 %"
    version=$("$python" "$here/pe_resources.py" version "$file") || fail "$what: no version information"
    for wanted in "FileVersion 1.0.0.0" \
        "0419/04e3 FileDescription Установка и удаление Калькулятора прокачки пета" \
        "0419/04e3 ProductName Калькулятор прокачки пета" \
        "0419/04e3 ProductVersion 1.0.0" "0419/04e3 FileVersion 1.0.0" \
        "0419/04e3 CompanyName Pet calculator developers" \
        "0419/04e3 LegalCopyright © 2026 Pet calculator developers"; do
        grep -qxF "$wanted" <<<"$version" || fail "$what: no \"$wanted\" in its version information: $version"
    done
    echo "$what: asInvoker, DPI-aware, version information in Russian"
}
check_resources installer "$installer"

# install MODE [SWITCH]
install() {
    run "$installer" /S ${2:+"$2"}
    settle
}

# Everything a mode installs is where that mode puts it, and nothing is
# where the other mode would put it.
check_installed() {
    local mode=$1 dir=${folder[$1]} wanted
    for file in petcalc.exe README.txt Uninstall.exe; do
        [ -f "$dir/$file" ] || fail "$mode: $file not in $dir"
    done
    [ -n "$(ls "$dir/licenses")" ] || fail "$mode: no licences in $dir"
    cmp -s "$dir/exp.ini" "$example" || fail "$mode: the example table is not beside the program"
    [ -f "${menu[$mode]}/$title.lnk" ] || fail "$mode: no Start-menu entry in ${menu[$mode]}"
    [ ! -e "${desktop[$mode]}/$title.lnk" ] || fail "$mode: a desktop shortcut nobody asked for"
    wanted=$(WINEPREFIX=$prefix winepath -w "$dir" 2>/dev/null)
    [ "$(uninstall_value "${hive[$mode]}" InstallLocation)" = "$wanted" ] ||
        fail "$mode: the Uninstall key under ${hive[$mode]} does not name $wanted"
    [ -z "$(uninstall_value "${hive[${other[$mode]}]}" InstallLocation)" ] ||
        fail "$mode: an Uninstall key under ${hive[${other[$mode]}]}"
    [ ! -e "${folder[${other[$mode]}]}" ] || fail "$mode: installed into ${folder[${other[$mode]}]}"
    [ ! -e "${menu[${other[$mode]}]}/$title.lnk" ] || fail "$mode: the other mode's Start-menu entry"
    echo "$mode: installed into $dir, Start-menu entry and Uninstall key under ${hive[$mode]}"
}

# An edited table survives installing again and uninstalling, which removes
# everything else; an unchanged table goes with the folder.
check_table_rules() {
    local mode=$1 switch=${2:-} dir=${folder[$1]} edited
    # Edited from Windows, as the user would with Notepad.
    (cd "$dir" && run cmd /c 'echo 151=1>>exp.ini')
    edited=$(cat "$dir/exp.ini")
    cmp -s "$dir/exp.ini" "$example" && fail "$mode: the table could not be edited"
    install "$mode" $switch
    [ "$(cat "$dir/exp.ini")" = "$edited" ] || fail "$mode: installing again replaced the edited table"
    uninstall "$mode"
    [ "$(ls -A "$dir")" = exp.ini ] ||
        fail "$mode: after uninstalling, $dir holds $(ls -A "$dir" | tr '\n' ' ')"
    [ "$(cat "$dir/exp.ini")" = "$edited" ] || fail "$mode: the uninstaller removed the edited table"
    [ ! -e "${menu[$mode]}/$title.lnk" ] || fail "$mode: the uninstaller left the Start-menu entry"
    [ -z "$(uninstall_value "${hive[$mode]}" InstallLocation)" ] ||
        fail "$mode: the uninstaller left the Uninstall key"
    echo "$mode: an edited table survives installing again and uninstalling"

    rm -rf "$dir"
    install "$mode" $switch
    uninstall "$mode"
    [ ! -e "$dir" ] || fail "$mode: the uninstaller left $dir: $(ls -A "$dir" | tr '\n' ' ')"
    echo "$mode: the unchanged table goes, and with it the folder"
}

# Per user, by default: nothing outside the user's profile (the installer's
# temporary files go to the profile's Temp), nothing in HKLM. The change time
# shows every file written, also one whose time NSIS sets from the package.
outside_profile() { find "$drive" -not -path "$profile/*" -printf '%p %s %C@\n' | sort; }
before=$(outside_profile)
install CurrentUser
check_installed CurrentUser
outside=$(comm -13 <(echo "$before") <(outside_profile))
[ -z "$outside" ] || fail "the per-user install wrote outside the user's profile: $outside"
grep -qi petcalc "$prefix/system.reg" && fail "the per-user install wrote to HKLM"
echo "CurrentUser: nothing written outside the user's profile nor to HKLM"
check_resources uninstaller "${folder[CurrentUser]}/Uninstall.exe"

# The README as every Notepad reads it: UTF-8 with a byte order mark, CRLF.
readme=${folder[CurrentUser]}/README.txt
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "README.txt has no UTF-8 byte order mark"
grep -qv $'\r$' "$readme" && fail "README.txt has lines that do not end in CRLF"
echo "README.txt: UTF-8 with a byte order mark, CRLF"

# The installed program starts and closes. While it runs, installing again
# and uninstalling fail before they change anything.
(cd "$drive" && run "${folder[CurrentUser]}/petcalc.exe") &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
find_window
snapshot() { (cd "${folder[CurrentUser]}" && find . -printf '%p %s %T@\n' | sort); }
before=$(snapshot)
for step in "installing again" uninstalling; do
    if [ "$step" = uninstalling ]; then
        # In place (_?=), so that its status is the uninstaller's own and not
        # that of the copy it would start from the temporary folder.
        run "${folder[CurrentUser]}/Uninstall.exe" /S \
            "_?=$(WINEPREFIX=$prefix winepath -w "${folder[CurrentUser]}" 2>/dev/null)" && failed=0 || failed=1
    else
        run "$installer" /S && failed=0 || failed=1
    fi
    [ "$failed" -eq 1 ] || fail "CurrentUser: $step while the program runs succeeded"
    [ "$(snapshot)" = "$before" ] || fail "CurrentUser: $step while the program runs changed the folder"
    [ -n "$(uninstall_value HKCU InstallLocation)" ] || fail "CurrentUser: $step while the program runs removed its key"
done
echo "CurrentUser: installing again and uninstalling while the program runs change nothing"
quit_from_menu
status=0
timeout 30 tail --pid="$pid" -f /dev/null || fail "the installed program did not close"
wait "$pid" || status=$?
trap - EXIT
[ "$status" -eq 0 ] || fail "the installed program ended with status $status"
echo "CurrentUser: the installed program started and closed with status 0"

check_table_rules CurrentUser

# The desktop shortcut, when asked for, goes with the program.
install CurrentUser /DesktopShortcut
[ -f "${desktop[CurrentUser]}/$title.lnk" ] || fail "CurrentUser: /DesktopShortcut made no desktop shortcut"
uninstall CurrentUser
[ ! -e "${desktop[CurrentUser]}/$title.lnk" ] || fail "CurrentUser: the uninstaller left the desktop shortcut"
echo "CurrentUser: the desktop shortcut, asked for, is made and removed"

install AllUsers /AllUsers
check_installed AllUsers
check_table_rules AllUsers /AllUsers
