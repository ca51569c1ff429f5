# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the install checks, which define fail().
#
# run_installed PROGRAM TABLE WORK TREE
# Starts PROGRAM (offscreen) from a folder of its own under WORK, not the
# program's, and checks that it reads TABLE, keeps running and writes nothing
# under TREE. Sets records_reads to 0 when the file system does not record
# reads, so that the read of the table could not be seen. A program built
# for another architecture runs under PETCALC_TEST_EMULATOR (qemu-user).
run_installed() {
    local program=$1 table=$2 work=$3 tree=$4 emulator
    read -r -a emulator <<<"${PETCALC_TEST_EMULATOR:-}"

    local probe="$work/atime-probe"
    echo probe >"$probe"
    touch -a -d @0 "$probe"
    cat "$probe" >/dev/null
    records_reads=1
    [ "$(stat -c %X "$probe")" != 0 ] || records_reads=0

    touch -a -d @0 "$table"
    touch "$work/started"
    mkdir -p "$work/elsewhere" "$work/runtime"
    chmod 700 "$work/runtime"
    (cd "$work/elsewhere" &&
        exec env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" "${emulator[@]}" "$program") \
        >"$work/program.log" 2>&1 &
    local pid=$!
    # shellcheck disable=SC2064 # the pid is known now
    trap "kill $pid 2>/dev/null || true" EXIT

    alive() {
        kill -0 "$pid" 2>/dev/null && return 0
        cat "$work/program.log" >&2
        fail "the installed program ended by itself"
    }
    if [ "$records_reads" = 1 ]; then
        for _ in $(seq 300); do
            [ "$(stat -c %X "$table")" = 0 ] || break
            alive
            sleep 0.1
        done
        [ "$(stat -c %X "$table")" != 0 ] || fail "the installed program did not read $table"
    fi
    sleep 2
    alive
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    trap - EXIT

    local written
    written=$(find "$tree" -newer "$work/started")
    [ -z "$written" ] || fail "the program wrote into its folders: $written"
}
