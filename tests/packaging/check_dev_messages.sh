#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs `./dev run` as a new user would meet it, with stand-ins for the system:
# dpkg-query says which packages are missing, apt-cache what the archive of a
# Debian 12 or 13 offers, id says who runs it, sudo (where there is one)
# resets the environment as the real one does, and apt-get, cmake, ctest and
# the built program only record that they ran. Checks what dev says and does
# without a display, without sudo, through sudo and as root, which package
# names it takes on each release, that it waits for another package manager,
# and that `./dev test` runs every part when one fails.
#
# check_dev_messages.sh SOURCE_DIR WORK_DIR
set -euo pipefail

source=$1 work=$2
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/tools"
for tool in dirname grep env mkdir chmod sed head cut awk stat cat sleep dpkg find xargs; do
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
    # apt-cache show --no-all-versions PACKAGE: the archive's record, from
    # the lines "name version depends" of the file FAKE_ARCHIVE.
    cat >"$bin/apt-cache" <<EOF
#!$bash
while read -r name version depends; do
    [ "\$name" = "\$3" ] || continue
    printf 'Package: %s\nVersion: %s\nDepends: %s\n' "\$name" "\$version" "\$depends"
    exit 0
done <"\$FAKE_ARCHIVE"
exit 100
EOF
    cat >"$bin/cmake" <<EOF
#!$bash
echo "cmake \$*" >>"$work/log"
[ "\$1 \$2" != "--preset \${FAKE_FAILING:-}" ] || exit 1
mkdir -p build/release/app
printf '#!%s\\necho started >>"%s"\\n' "$bash" "$work/log" >build/release/app/petcalc
chmod +x build/release/app/petcalc
EOF
    for tool in ctest clang-format; do
        printf '#!%s\necho "%s $*" >>"%s"\n' "$bash" "$tool" "$work/log" >"$bin/$tool"
    done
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

# The archives as far as dev asks them: where the SVG icon engine and the
# Liberation 2 fonts lie, and which clang the release has.
cat >"$work/archive12" <<EOF
fonts-liberation 1:1.07.4-11 fontconfig
fonts-liberation2 1:2.1.5-1 fontconfig
libqt6svg6 6.4.2-1 libc6
clang 1:14.0-55.7~deb12u1 clang-14 (>= 14~)
EOF
cat >"$work/archive13" <<EOF
fonts-liberation 1:2.1.5-3 fontconfig
fonts-liberation2 1:2.1.5-3 fonts-liberation (>= 1:2.1.5-2~)
libqt6svg6 6.8.2-3 libc6
qt6-svg-plugins 6.8.2-3 libqt6svg6 (= 6.8.2-3)
clang 1:19.0-63 clang-19 (>= 1:19.0~)
EOF

# run_dev NAME UID WITH_SUDO DISPLAY MISSING [RELEASE [COMMAND]]: runs a fresh
# copy of dev (COMMAND run, on Debian 12 unless RELEASE says 13); sets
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
        DISPLAY="$4" FAKE_MISSING="$5" FAKE_ARCHIVE="$work/archive${6:-12}" FAKE_FAILING="${FAKE_FAILING:-}" \
        DEV_PACKAGE_LOCKS="$work/lock" DEBIAN_FRONTEND= "$bash" ./dev "${7:-run}") >"$dir/out" 2>&1 || status=$?
    out=$(cat "$dir/out")
    log=$(cat "$work/log")
}
says() { grep -qF -- "$1" <<<"$out" || fail "$case: dev does not say: $1"$'\n'"it said:"$'\n'"$out"; }
did() { [ "$log" = "$1" ] || fail "$case: expected the commands:"$'\n'"$1"$'\n'"got:"$'\n'"$log"; }
built="cmake --preset release
cmake --build --preset release"
install="apt-get update DEBIAN_FRONTEND=
apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends qt6-base-dev libqt6svg6 DEBIAN_FRONTEND=noninteractive"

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

installed() { # PACKAGE...: what apt-get and the build are expected to have done
    echo "apt-get update DEBIAN_FRONTEND="
    echo "apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends $* DEBIAN_FRONTEND=noninteractive"
    echo "$built"
    echo started
}

case="Debian 13: the icon engine and the fonts where that release keeps them"
run_dev debian13 0 no :0 "qt6-base-dev qt6-svg-plugins fonts-liberation libqt6svg6 fonts-liberation2" 13
[ "$status" = 0 ] || fail "$case: exit status $status"$'\n'"$out"
did "$(installed qt6-base-dev qt6-svg-plugins fonts-liberation)"

case="Debian 12: the names of that release"
run_dev debian12 0 no :0 "libqt6svg6 fonts-liberation2 qt6-svg-plugins fonts-liberation" 12
[ "$status" = 0 ] || fail "$case: exit status $status"$'\n'"$out"
did "$(installed libqt6svg6 fonts-liberation2)"

case="another package manager holds its lock"
: >"$work/lock"
python3 -c 'import fcntl, sys, time
f = open(sys.argv[1], "w"); fcntl.lockf(f, fcntl.LOCK_EX); print(flush=True); time.sleep(3)' "$work/lock" | {
    read -r # the lock is held from here on
    run_dev locked 0 no :0 "qt6-base-dev"
    [ "$status" = 0 ] || fail "$case: exit status $status"$'\n'"$out"
    says "another package manager (python3 "
    says "is installing or updating; waiting for it to finish"
    did "$(installed qt6-base-dev)"
}
rm "$work/lock"

case="./dev test: a failed part leaves the others running"
FAKE_FAILING=asan run_dev test-parts 0 no "" "" 13 test
[ "$status" = 1 ] || fail "$case: exit status $status"$'\n'"$out"
for part in "format: passed" "default: passed" "asan: FAILED" "fuzz: passed" \
    "windows: skipped: no static Qt for Windows" "1 part(s) failed"; do
    says "$part"
done
grep -q "^cmake --preset fuzz$" <<<"$log" || fail "$case: the fuzz part did not run after asan failed:"$'\n'"$log"
if grep -q "^ctest --preset asan$" <<<"$log"; then fail "$case: the asan tests ran without their build"; fi

echo "8 passed, 0 failed"
