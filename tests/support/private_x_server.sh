#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a private X server (Xvfb) of its own and stops the server
# when the command ends, with the command's exit status.
#
# private_x_server.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGUMENT...]
#
# The server picks its display itself (-displayfd): the first one whose lock
# file and sockets are all free. xvfb-run -a looks at the lock files in /tmp
# only, but a chroot or container has a /tmp of its own while X's abstract
# sockets belong to the network namespace it shares with the machine, so it
# could take a display a server outside already holds, and its clients would
# then reach that server.
set -euo pipefail
screen=$1
shift
command -v Xvfb >/dev/null || { echo "missing tool: Xvfb (package xvfb)" >&2; exit 1; }

work=$(mktemp -d)
server=""
stop() {
    [ -z "$server" ] || { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }
    rm -rf "$work"
}
trap stop EXIT

Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" >"$work/log" 2>&1 &
server=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$server" 2>/dev/null || { cat "$work/log" >&2; echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/log" >&2; echo "Xvfb gave no display in 10 seconds" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")
unset XAUTHORITY

status=0
"$@" || status=$?
exit "$status"
