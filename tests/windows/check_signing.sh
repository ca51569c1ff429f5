#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Signing the release, as ./dev windows does when given a certificate, with a
# throw-away self-signed one made here: package.sh signs petcalc.exe in the
# ZIP and in the installer, the uninstaller the installer writes, and the
# installer, and each verifies as signed by that certificate. The password
# is on no command line of the signing tools and in no file left behind.
#
# check_signing.sh BUILD_DIR WORK_DIR WINE_PREFIX
set -euo pipefail
build=$(realpath "$1") work=$(realpath -m "$2") prefix=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "$*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/tmp" "$work/bin" "$work/out"
cd "$work"
password="throw-away $(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
(umask 077 && printf '%s\n' "$password" >key-password && printf '%s\n' "$password" >p12-password)
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -keyout key.pem -passout file:key-password \
    -out cert.pem -subj "/CN=petcalc throw-away signing test" \
    -addext "extendedKeyUsage=codeSigning" 2>/dev/null
openssl pkcs12 -export -inkey key.pem -passin file:key-password -in cert.pem \
    -passout file:p12-password -out cert.p12
rm key-password p12-password key.pem
leaf=$(openssl x509 -in cert.pem -outform DER | sha256sum | cut -d' ' -f1)

# Each call of the signing tools, with its arguments, on the way to the real
# ones.
for tool in osslsigncode openssl; do
    real=$(command -v "$tool") || fail "missing tool: $tool"
    printf '#!/bin/sh\nprintf "%%s\\n" "%s $*" >>"%s/calls"\nexec "%s" "$@"\n' \
        "$tool" "$work" "$real" >"bin/$tool"
    chmod +x "bin/$tool"
done

PATH=$work/bin:$PATH TMPDIR=$work/tmp PETCALC_SIGN_PKCS12=$work/cert.p12 \
    PETCALC_SIGN_PASSWORD=$password bash "$here/../../packaging/windows/package.sh" "$build" "$work/out"

grep -q '^osslsigncode sign' calls || fail "osslsigncode signed nothing"
! grep -qF "$password" calls || fail "the password was on a command line"
[ -z "$(ls -A tmp)" ] || fail "left in the temporary folder: $(ls -A tmp)"
! grep -rlF "$password" out "$build" --exclude-dir=tests 2>/dev/null ||
    fail "the password is in a file of the build"
echo "the password went only through a file, removed afterwards"

verify() {
    osslsigncode verify -in "$1" -CAfile cert.pem -require-leaf-hash "sha256:$leaf" >verify.log 2>&1 ||
        { cat verify.log >&2; fail "$2 is not signed by the certificate given"; }
    echo "$2: signed by the certificate given"
}
installer=$(ls out/petcalc-*-win64.exe)
verify "$installer" "the installer"
unzip -q out/petcalc-*-win64.zip -d zip
verify zip/*/petcalc.exe "petcalc.exe in the ZIP"

# The uninstaller exists only once the installer has written it.
unset WINEPATH QT_QPA_PLATFORM
target=$work/installed
"$here/wine-run.sh" "$prefix" "$installer" /S "/D=$(WINEPREFIX=$prefix winepath -w "$target" 2>/dev/null)"
WINEPREFIX=$prefix wineserver -w || true
verify "$target/petcalc.exe" "the installed petcalc.exe"
verify "$target/Uninstall.exe" "the uninstaller"
"$here/wine-run.sh" "$prefix" "$target/Uninstall.exe" /S \
    "_?=$(WINEPREFIX=$prefix winepath -w "$target" 2>/dev/null)"
WINEPREFIX=$prefix wineserver -w || true
