# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by ./dev and packaging/windows/build-qt.sh, so both install Debian
# packages the same way.
#
# install_missing PACKAGE...  installs those of the packages that are missing,
# as root or through sudo. Without either it prints the line to run as root
# and fails. A PACKAGE written as {role} is a part whose package name differs
# between Debian releases; release_package below names it from what this
# release's archive offers.
#
# Another package manager at work (a fresh desktop updates itself in its
# first minutes) is waited for, with a line saying so.

# The package locks apt and dpkg take; a caller may name others.
package_locks=${DEV_PACKAGE_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock}

# Prints the process that holds one of the package locks, if any. The locks
# are fcntl locks, which the kernel lists in /proc/locks by device and inode;
# reading them needs no root.
package_lock_holder() {
    local lock inode pid
    for lock in $package_locks; do
        inode=$(stat -L -c %i "$lock" 2>/dev/null) || continue
        pid=$(awk -v inode="$inode" '{
                for (i = 1; i < NF; i++)
                    if ($(i + 1) ~ ("^[0-9a-f]+:[0-9a-f]+:" inode "$") && $i ~ /^[0-9]+$/) { print $i; exit }
            }' /proc/locks 2>/dev/null)
        if [ -n "$pid" ]; then
            echo "$(cat "/proc/$pid/comm" 2>/dev/null || echo process) $pid"
            return
        fi
    done
}

# Waits, up to an hour, while another package manager holds a lock.
wait_for_package_manager() {
    local holder="" said="" i
    for ((i = 0; i < 720; i++)); do
        holder=$(package_lock_holder)
        [ -n "$holder" ] || return 0
        if [ -z "$said" ]; then
            echo "$0: another package manager ($holder) is installing or updating; waiting for it to finish" >&2
            said=yes
        fi
        sleep 5
    done
    echo "$0: the package manager ($holder) has held its lock for an hour; try again when it is done" >&2
    return 1
}

# Whether the archive offers PACKAGE (apt's lists are read, nothing fetched).
archive_has() { apt-cache show --no-all-versions "$1" >/dev/null 2>&1; }
archive_field() { apt-cache show --no-all-versions "$1" 2>/dev/null | sed -n "s/^$2: //p" | head -n 1; }

# release_package ROLE: the package of this release that holds ROLE.
release_package() {
    case $1 in
    svg-icon-engine)
        # Qt's SVG icon engine: a package of its own since Qt 6.8 (Debian 13),
        # part of the SVG library before.
        if archive_has qt6-svg-plugins; then echo qt6-svg-plugins; else echo libqt6svg6; fi
        ;;
    liberation-fonts)
        # The Liberation 2 fonts (with Cyrillic): fonts-liberation from
        # version 2 on (Debian 13), fonts-liberation2 beside the old 1.07.
        local version
        version=$(archive_field fonts-liberation Version)
        if [ -n "$version" ] && dpkg --compare-versions "$version" ge 1:2; then
            echo fonts-liberation
        else
            echo fonts-liberation2
        fi
        ;;
    llvm-runtime)
        # libFuzzer and the sanitizers' runtime of the clang that builds the
        # fuzzers: the one installed, else the one the archive's clang brings.
        local version=""
        if command -v clang++ >/dev/null; then
            version=$(clang++ -dumpversion 2>/dev/null | cut -d. -f1)
        fi
        [ -n "$version" ] || version=$(archive_field clang Depends | grep -o 'clang-[0-9]\+' | head -n 1 | cut -d- -f2)
        [ -n "$version" ] || return 1
        echo "libclang-rt-$version-dev"
        ;;
    *)
        echo "$0: no package is known for {$1}" >&2
        return 1
        ;;
    esac
}

# The machine's Debian mirror, as its apt sources name it.
debian_mirror() {
    local mirror
    mirror=$(grep -h -m 1 '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk '/debian\/?$/ {print $2; exit}' || true)
    [ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $2 ~ /debian\/?$/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
    echo "${mirror:-http://deb.debian.org/debian}"
}

install_missing() {
    local as_root=()
    if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null; then as_root=(sudo); fi
    local names=() p updated=no
    for p in "$@"; do
        if [[ $p == "{"*"}" ]]; then
            # A fresh system may not have read the archive's lists yet.
            if ! compgen -G '/var/lib/apt/lists/*Packages*' >/dev/null &&
                { [ "$(id -u)" -eq 0 ] || [ ${#as_root[@]} -gt 0 ]; }; then
                wait_for_package_manager && "${as_root[@]}" apt-get update || return 1
                updated=yes
            fi
            p=$(release_package "${p:1:-1}") || {
                echo "$0: the archive does not say which package holds $p; run apt-get update as root, then $0 again" >&2
                return 1
            }
        fi
        names+=("$p")
    done
    local missing=()
    for p in "${names[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ] && [ ${#as_root[@]} -eq 0 ]; then
        echo "$0: installing packages needs root and there is no sudo; as root run:" >&2
        echo "  su -c 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}'" >&2
        echo "then $0 again" >&2
        return 1
    fi
    echo "Installing: ${missing[*]}"
    # The variable goes after sudo, whose env_reset would drop it. Chained, as
    # a caller that tests the result turns off set -e in here. apt waits for
    # a lock taken in the moment between the check and its start.
    wait_for_package_manager &&
        { [ "$updated" = yes ] || "${as_root[@]}" apt-get update; } &&
        wait_for_package_manager &&
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 \
            install -y --no-install-recommends "${missing[@]}"
}
