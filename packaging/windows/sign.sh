#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Signs Windows programs in place with Authenticode, and verifies each: the
# signature is intact and made by the certificate given.
#
#   sign.sh FILE...
#
# PETCALC_SIGN_PKCS12    the certificate, its chain and key (PKCS#12)
# PETCALC_SIGN_PASSFILE  a file holding its password, read by osslsigncode
#                        and openssl themselves, so that the password is on
#                        no command line (package.sh makes one)
# PETCALC_SIGN_TIMESTAMP an RFC 3161 timestamping server, optional: with a
#                        timestamp the signature stays valid after the
#                        certificate expires
# Run by CPack (SignStaged.cmake) for petcalc.exe and by makensis for the
# uninstaller and the installer (NSIS.template.in).
set -euo pipefail
: "${PETCALC_SIGN_PKCS12:?no certificate}" "${PETCALC_SIGN_PASSFILE:?no password file}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The certificates to verify against: the chain in the PKCS#12 and the
# system's roots. OpenSSL 3 reads the legacy encryption of older exports
# only with its legacy provider.
for legacy in "" -legacy; do
    openssl pkcs12 $legacy -in "$PETCALC_SIGN_PKCS12" -passin "file:$PETCALC_SIGN_PASSFILE" \
        -nokeys -out "$work/chain.pem" 2>/dev/null && break
done
[ -s "$work/chain.pem" ] || { echo "sign.sh: cannot read $PETCALC_SIGN_PKCS12 with the password given" >&2; exit 1; }
openssl pkcs12 $legacy -in "$PETCALC_SIGN_PKCS12" -passin "file:$PETCALC_SIGN_PASSFILE" \
    -nokeys -clcerts -out "$work/leaf.pem" 2>/dev/null
leaf=$(openssl x509 -in "$work/leaf.pem" -outform DER | sha256sum | cut -d' ' -f1)
[ ! -f /etc/ssl/certs/ca-certificates.crt ] || cat /etc/ssl/certs/ca-certificates.crt >>"$work/chain.pem"

timestamp=()
if [ -n "${PETCALC_SIGN_TIMESTAMP:-}" ]; then
    timestamp=(-ts "$PETCALC_SIGN_TIMESTAMP")
fi
for file; do
    osslsigncode sign -pkcs12 "$PETCALC_SIGN_PKCS12" -readpass "$PETCALC_SIGN_PASSFILE" \
        -h sha256 -n "Pet levelling calculator" "${timestamp[@]}" \
        -in "$file" -out "$work/signed.exe" >"$work/log" 2>&1 ||
        { cat "$work/log" >&2; exit 1; }
    cat "$work/signed.exe" >"$file"
    osslsigncode verify -in "$file" -CAfile "$work/chain.pem" -TSA-CAfile "$work/chain.pem" \
        -require-leaf-hash "sha256:$leaf" >"$work/log" 2>&1 ||
        { cat "$work/log" >&2; echo "sign.sh: the signature of $file does not verify" >&2; exit 1; }
    echo "signed and verified: $file ($(openssl x509 -in "$work/leaf.pem" -noout -subject))"
done
