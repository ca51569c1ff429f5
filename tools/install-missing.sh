# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by ./dev and packaging/windows/build-qt.sh, so both install Debian
# packages the same way.
#
# install_missing PACKAGE...  installs those of the packages that are missing,
# as root or through sudo. Without either it prints the line to run as root
# and fails.
install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "$0: installing packages needs root and there is no sudo; as root run:" >&2
            echo "  su -c 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}'" >&2
            echo "then $0 again" >&2
            return 1
        fi
        as_root=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    # The variable goes after sudo, whose env_reset would drop it. Chained, as
    # a caller that tests the result turns off set -e in here.
    "${as_root[@]}" apt-get update &&
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
