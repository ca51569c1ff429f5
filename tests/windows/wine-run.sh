#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine, as the Windows build's tests do.
#
# wine-run.sh PREFIX PROGRAM [ARGUMENT...]
#
# PREFIX is the build's own Wine prefix, made on first use. Where
# PETCALC_OWN_WINEPREFIX names a folder, the program runs in a prefix of its
# own there instead, made on first use over PREFIX: PREFIX's drive C:, read
# through a link, and a copy of PREFIX's registry as first made, so it takes
# a few megabytes and no wineboot. A locale named in LC_ALL or LANG that the
# system lacks is compiled into PREFIX/locale, since Wine takes the Windows
# user locale, and with it the decimal separator, from the C library's
# locale. QT_QPA_PLATFORM becomes the -platform argument. PETCALC_WINEDEBUG
# sets Wine's debug channels, PETCALC_WINEDLLOVERRIDES adds to Wine's DLL
# overrides.
#
# Why a prefix of one's own: the first program started in a prefix starts its
# wineserver and services, and these hold that program's standard output and
# error open until the last program in the prefix has ended. A test that
# shares a prefix with others therefore ends, for CTest, only when they all
# have (a window suite of seconds waited minutes for the monkey suite).
set -euo pipefail
base=$1
shift

export WINEDEBUG=${PETCALC_WINEDEBUG:--all} WINEARCH=win64
# No offer to download Mono or Gecko for a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=${PETCALC_WINEDLLOVERRIDES:+;$PETCALC_WINEDLLOVERRIDES}"

# One wineboot, while other tests wait for it.
made() { [ -f "$base/.petcalc-ready" ] && [ -d "$base/.petcalc-registry" ]; }
mkdir -p "$base"
if ! made; then
    (
        flock 9
        if ! made; then
            export WINEPREFIX=$base
            wineboot --init >/dev/null 2>&1
            # Wine passes no QT_* variable from here, so the prefix's own
            # environment holds what every test needs: Qt Test writes its
            # results to the debugger's output unless told to use the
            # standard streams, and the offscreen platform reads fonts from a
            # folder: the one with Liberation Sans, which the program takes
            # where Arial is missing.
            # Debian 12 keeps it in liberation2, Debian 13 in liberation.
            for fonts in /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/liberation ''; do
                [ -f "$fonts/LiberationSans-Regular.ttf" ] && break
            done
            [ -n "$fonts" ] || { echo "wine-run.sh: no Liberation Sans in /usr/share/fonts/truetype" >&2; exit 1; }
            wine reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /t REG_SZ /d 1 /f >/dev/null 2>&1
            wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /t REG_SZ \
                /d "Z:${fonts//\//\\}" /f >/dev/null 2>&1
            wineserver --wait
            # The registry as made, for the prefixes of single tests: the
            # build's prefix is changed by the tests that run in it.
            rm -rf "$base/.petcalc-registry"
            mkdir "$base/.petcalc-registry"
            cp "$base"/*.reg "$base/.petcalc-registry/"
            touch "$base/.petcalc-ready"
        fi
    ) 9>"$base.lock"
fi

prefix=${PETCALC_OWN_WINEPREFIX:-$base}
if [ ! -f "$prefix/.petcalc-ready" ]; then
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        if [ ! -f "$prefix/.petcalc-ready" ]; then
            rm -rf "$prefix"
            mkdir -p "$prefix"
            # The timestamp tells Wine the prefix is up to date, so it does
            # not update drive C: from here.
            cp -a "$base/dosdevices" "$base/.update-timestamp" "$base/.petcalc-registry"/*.reg "$prefix/"
            ln -s "$(realpath "$base")/drive_c" "$prefix/drive_c"
            touch "$prefix/.petcalc-ready"
        fi
    ) 9>"$prefix.lock"
fi
export WINEPREFIX=$prefix

wanted=${LC_ALL:-${LANG:-}}
case $wanted in
'' | C | C.* | POSIX) ;;
*)
    if LC_ALL=$wanted locale 2>&1 >/dev/null | grep -q 'Cannot set'; then
        export LOCPATH=$base/locale
        (
            flock 9
            mkdir -p "$LOCPATH"
            [ -d "$LOCPATH/$wanted" ] ||
                localedef -i "${wanted%%.*}" -f UTF-8 "$LOCPATH/$wanted" >/dev/null 2>&1 ||
                [ -d "$LOCPATH/$wanted" ]
        ) 9>"$base.lock"
    fi
    ;;
esac

# Wine hands no QT_* variable to Windows programs; the platform goes on the
# command line instead, where every Qt program reads it.
command=("$@")
if [ -n "${QT_QPA_PLATFORM:-}" ]; then
    command+=(-platform "$QT_QPA_PLATFORM")
fi
exec wine "${command[@]}"
