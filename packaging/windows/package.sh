#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the release's ZIP and installer from a built windows preset, signed
# when a code-signing certificate is given.
#
#   package.sh BUILD_DIR [OUTPUT_DIR]
#
# PETCALC_SIGN_PKCS12    the certificate with its key and chain (PKCS#12);
#                        unset or empty: nothing is signed
# PETCALC_SIGN_PASSWORD  its password, or PETCALC_SIGN_PASSFILE a file that
#                        holds it
# PETCALC_SIGN_TIMESTAMP an RFC 3161 timestamping server, optional
#
# The password goes to osslsigncode and openssl only as a file they read:
# written here, readable by the user alone, into a folder of its own that is
# removed when this script ends, however it ends; the variable is unset
# before anything else runs, so no program started here has it in its
# environment, and it is never printed.
set -euo pipefail
build=$(realpath "$1")
output=$(realpath -m "${2:-$1}")

if [ -n "${PETCALC_SIGN_PKCS12:-}" ]; then
    [ -r "$PETCALC_SIGN_PKCS12" ] || { echo "package.sh: cannot read PETCALC_SIGN_PKCS12=$PETCALC_SIGN_PKCS12" >&2; exit 1; }
    PETCALC_SIGN_PKCS12=$(realpath "$PETCALC_SIGN_PKCS12")
    if [ -n "${PETCALC_SIGN_PASSWORD+set}" ]; then
        secret=$(umask 077 && mktemp -d)
        trap 'rm -rf "$secret"' EXIT
        (umask 077 && printf '%s' "$PETCALC_SIGN_PASSWORD" >"$secret/password")
        unset PETCALC_SIGN_PASSWORD
        PETCALC_SIGN_PASSFILE=$secret/password
    fi
    [ -r "${PETCALC_SIGN_PASSFILE:-}" ] ||
        { echo "package.sh: PETCALC_SIGN_PKCS12 needs PETCALC_SIGN_PASSWORD or PETCALC_SIGN_PASSFILE" >&2; exit 1; }
    export PETCALC_SIGN_PKCS12 PETCALC_SIGN_PASSFILE
else
    unset PETCALC_SIGN_PKCS12 PETCALC_SIGN_PASSWORD PETCALC_SIGN_PASSFILE
fi
cd "$build"
cpack --config CPackConfig.cmake -B "$output"
