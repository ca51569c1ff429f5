#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The stack protector of the one-file programs (app/windows/StackGuard.cpp):
# each run has a canary of its own, not the value it has before it is seeded,
# and an overrun ends the program at once with STATUS_STACK_BUFFER_OVERRUN
# (0xC0000409; Wine hands on its low byte).
#
# check_stack_guard.sh WINE_PREFIX PROGRAM
set -uo pipefail
run=("$(dirname "$0")/wine-run.sh" "$1" "$2")
first=$("${run[@]}" | tr -d '\r') second=$("${run[@]}" | tr -d '\r')
echo "canaries: $first, $second"
status=0
[[ $first =~ ^[0-9a-f]+$ ]] && [ "$first" != 2b992ddfa232 ] || { echo "not seeded: $first" >&2; status=1; }
[ "$first" != "$second" ] || { echo "the same canary twice" >&2; status=1; }
"${run[@]}" overrun >/dev/null
ended=$?
[ "$ended" -eq $((0xC0000409 & 0xFF)) ] || { echo "the overrun ended with $ended" >&2; status=1; }
[ "$status" -eq 0 ] && echo "seeded afresh each run; the overrun ended the program"
exit "$status"
