#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs `./dev run` as a new user would meet it, with stand-ins for the system:
# dpkg-query says which packages are missing, id says who runs it, sudo (where
# there is one) resets the environment as the real one does, and apt-get,
# cmake and the built program only record that they ran. Checks what dev says
# and does without a display, without sudo, through sudo and as root.
#
# check_dev_messages.sh SOURCE_DIR WORK_DIR
set -euo pipefail

source=$1 work=$2
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/tools"
for tool in dirname grep env mkdir chmod; do
    ln -s "$(command -v "$tool")" "$work/tools/$tool"
done
bash=$(command -v bash)

# The stand-ins, written into BIN; each logs to $work/log.
fake_system() { # BIN UID WITH_SUDO
    local bin=$1
    mkdir -p "$bin"
    cat >"$bin/dpkg-query" <<EOF
#!$bash
# dpkg-query -W -f=FORMAT PACKAGE: installed unless named in FAKE_MISSING.
for p in \$FAKE_MISSING; do [ "\$p" = "\$3" ] && exit 1; done
echo 'install ok installed'
EOF
    printf '#!%s\necho %s\n' "$bash" "$2" >"$bin/id"
    cat >"$bin/apt-get" <<EOF
#!$bash
echo "apt-get \$* DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-}" >>"$work/log"
EOF
    cat >"$bin/cmake" <<EOF
#!$bash
echo "cmake \$*" >>"$work/log"
mkdir -p build/release/app
printf '#!%s\\necho started >>"%s"\\n' "$bash" "$work/log" >build/release/app/petcalc
chmod +x build/release/app/petcalc
EOF
    if [ "$3" = yes ]; then
        # Like env_reset: only PATH and variables named on the command line
        # reach the command.
        cat >"$bin/sudo" <<EOF
#!$bash
vars=()
while [[ \$1 == *=* ]]; do vars+=("\$1"); shift; done
exec /usr/bin/env -i PATH="\$PATH" "\${vars[@]}" "\$@"
EOF
    fi
    chmod +x "$bin"/*
}

# run_dev NAME UID WITH_SUDO DISPLAY MISSING: runs a fresh copy of dev; sets
# status, out (stdout and stderr) and log (what the stand-ins recorded).
run_dev() {
    local dir="$work/$1"
    mkdir -p "$dir/checkout/tools"
    cp "$source/dev" "$dir/checkout/dev"
    cp "$source/tools/install-missing.sh" "$dir/checkout/tools/"
    fake_system "$dir/bin" "$2" "$3"
    : >"$work/log"
    status=0
    (cd "$dir/checkout" && exec env -i PATH="$dir/bin:$work/tools" HOME="$dir" \
        DISPLAY="$4" FAKE_MISSING="$5" DEBIAN_FRONTEND= "$bash" ./dev run) >"$dir/out" 2>&1 || status=$?
    out=$(cat "$dir/out")
    log=$(cat "$work/log")
}
says() { grep -qF -- "$1" <<<"$out" || fail "$case: dev does not say: $1"$'\n'"it said:"$'\n'"$out"; }
did() { [ "$log" = "$1" ] || fail "$case: expected the commands:"$'\n'"$1"$'\n'"got:"$'\n'"$log"; }
built="cmake --preset release
cmake --build --preset release"
install="apt-get update DEBIAN_FRONTEND=
apt-get install -y --no-install-recommends qt6-base-dev libqt6svg6 DEBIAN_FRONTEND=noninteractive"

case="no display, no sudo, two packages missing"
run_dev no-sudo 1000 no "" "qt6-base-dev libqt6svg6"
[ "$status" = 1 ] || fail "$case: exit status $status"
says "su -c 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends qt6-base-dev libqt6svg6'"
says "starting it needs a desktop session"
did ""

case="no display, through sudo"
run_dev sudo 1000 yes "" "qt6-base-dev libqt6svg6"
[ "$status" = 1 ] || fail "$case: exit status $status"
says "so the calculator cannot start here; setting up and building it all the same"
says "built ./build/release/app/petcalc; starting it needs a desktop session"
did "$install"$'\n'"$built"

case="no display, as root"
run_dev root 0 no "" "qt6-base-dev libqt6svg6"
[ "$status" = 1 ] || fail "$case: exit status $status"
says "starting it needs a desktop session"
did "$install"$'\n'"$built"

case="a display, nothing missing"
run_dev display 1000 no :0 ""
[ "$status" = 0 ] || fail "$case: exit status $status"$'\n'"$out"
if grep -q 'desktop' <<<"$out"; then fail "$case: dev speaks of a desktop:"$'\n'"$out"; fi
did "$built"$'\n'"started"

echo "4 passed, 0 failed"
