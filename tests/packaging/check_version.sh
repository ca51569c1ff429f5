#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The version is written once, in CMakeLists.txt's project(); what cannot be
# made from it must agree with it: the Debian changelog's latest entry (its
# version and, through its date, the release date) and every file name of a
# release the docs give (petcalc-1.0.0-win64.zip, petcalc_1.0.0-1_amd64.deb),
# but in docs/RELEASING.md, whose example version stands for any, and in
# docs/MEASUREMENTS.md, whose dated figures keep the version they measured.
#
# check_version.sh SOURCE_DIR VERSION RELEASE_DATE
set -euo pipefail

source=$1 version=$2 date=$3
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }

changelog=$source/packaging/debian/changelog
[ "$(head -n 1 "$changelog")" = "petcalc ($version-1) unstable; urgency=medium" ] ||
    fail "the changelog's latest entry is not $version-1: $(head -n 1 "$changelog")"
signed=$(grep -m 1 '^ -- ' "$changelog" | sed 's/.*>  //')
[ "$(LC_ALL=C date -u -d "$signed" +%F)" = "$date" ] ||
    fail "the changelog's latest entry is dated $signed, the release $date"

cd "$source"
stale=$(grep -rnoE --exclude=RELEASING.md --exclude=MEASUREMENTS.md 'petcalc[-_][0-9]+\.[0-9]+\.[0-9]+' README.md CONTRIBUTING.md docs packaging/README.portable*.md \
    packaging/windows/README.txt | grep -vE "[-_]$version\$" || true)
[ -z "$stale" ] || fail "file names of another version than $version:"$'\n'"$stale"
echo "the changelog and the docs say version $version of $date"
