#!/usr/bin/env bash
# SIGTERM and SIGHUP reaching the real zibedit at each screen: the menu, the chooser, the edit
# screen (at its line-number prompt and half way through a new line) and the save prompt with
# changes unsaved. Each time the program ends with 128 + the signal, the terminal comes back as
# it was, and the directory holds exactly what it held before.
# Usage: signal_e2e.sh PATH-TO-ZIBEDIT
set -u
ZIB=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/fault_lib.sh"
export LC_ALL=C.UTF-8

printf '*.TMP\r\nOLD.LINE ; note\r\n' >"$E2E_WORK/LIST.XJB"
printf 'C:\\\r\nD:\\BACKUP\r\nWORK\r\nXJB\r\n' >"$E2E_WORK/WORK.DFT"
BEFORE=$(dir_state)

# Each screen: how to get there, and a text that shows it is there.
at_menu() { e2e_start_shell && e2e_run "$ZIB" && e2e_wait_for 'Return to ZIB'; }
at_chooser() { to_chooser 1; }
at_editor() { to_editor 2 0; }
in_new_line() {
    to_editor 2 0 && e2e_type 2 && e2e_wait_for 'New Line:' && e2e_keys -l 'HALF.WA' &&
        e2e_wait_for 'New Line: HALF.WA'
}
at_save_prompt() { to_save_prompt 2 0 CHANGED; }

for signal in TERM:143 HUP:129; do
    name=${signal%%:*}
    status=${signal##*:}
    for screen in at_menu at_chooser at_editor in_new_line at_save_prompt; do
        what="SIG$name $screen"
        if ! $screen; then
            e2e_fail "$what: reached" "the screen did not show"
            continue
        fi
        kill -s "$name" "$(e2e_pid)"
        e2e_expect "$what: ended, terminal modes restored" "exit=$status modes=same" \
            "$(exit_line)"
        e2e_expect "$what: alternate screen left" 0 "$(e2e_format '#{alternate_on}')"
        e2e_expect "$what: cursor shown" 1 "$(e2e_format '#{cursor_flag}')"
        e2e_check "$what: the shell's screen is back" e2e_screen_has BEFORE-THE-RUN
        e2e_expect "$what: no file changed, none left behind" "$BEFORE" "$(dir_state)"
    done
done

# The terminal itself going away (its hangup, not a kill from outside), with changes unsaved
# and with a new line half typed: the program ends and leaves the directory as it was.
ended() { [ ! -e "/proc/$1" ] || grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null; }
for screen in at_save_prompt in_new_line; do
    what="terminal closed $screen"
    $screen || e2e_fail "$what: reached" "the screen did not show"
    pid=$(e2e_pid)
    e2e_tmux kill-server
    e2e_check "$what: the program ends" e2e_wait_until ended "$pid"
    e2e_expect "$what: no file changed, none left behind" "$BEFORE" "$(dir_state)"
done

e2e_finish
