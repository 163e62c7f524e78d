#!/usr/bin/env bash
# The real zibedit on terminals without an alternate screen (vt100, vt220, linux): on every way
# out (the menu's end, an end request, a fault) the last screen is cleared before the shell gets
# the terminal back, so no menu is left standing above the prompt.
# Usage: no_alternate_e2e.sh PATH-TO-ZIBEDIT
set -u
ZIB=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/fault_lib.sh"
export LC_ALL=C.UTF-8

# cleared WHAT STATUS: the run ended with STATUS, the modes back, nothing of its screen left.
cleared() {
    e2e_expect "$1: ended" "exit=$2 modes=same" "$(exit_line)"
    e2e_check "$1: the menu is gone" e2e_screen_lacks 'Return to ZIB'
    e2e_check "$1: the title is gone" e2e_screen_lacks 'BACKUP - EDITOR'
}

for term in vt100 vt220 linux; do
    for way in 4 TERM SEGV; do
        e2e_start_shell
        e2e_run env TERM=$term "$ZIB"
        e2e_wait_for 'Return to ZIB'
        case $way in
        4)
            e2e_keys 4
            cleared "$term, 4" 0
            ;;
        *)
            e2e_wait_until test -s "$E2E_TOOLS/zib.pid"
            kill -s "$way" "$(e2e_pid)"
            cleared "$term, SIG$way" $((128 + $(kill -l "$way")))
            ;;
        esac
    done
done

e2e_finish
