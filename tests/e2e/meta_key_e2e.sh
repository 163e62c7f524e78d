#!/usr/bin/env bash
# Alt as Escape and the key: with TERM=xterm the real zibedit asks for xterm's "meta sends
# Escape" (saved, then set) with the keypad's mode, and restores it on every way out that gives
# the keypad's mode back: the normal end, a request to end, a fault. A terminal whose
# description is not xterm's is not sent the mode at all.
# Usage: meta_key_e2e.sh PATH-TO-ZIBEDIT
set -u
ZIB=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/fault_lib.sh"
export LC_ALL=C.UTF-8

OUT="$E2E_TOOLS/output"

# modes: the keypad's and the meta key's mode changes the program wrote, in order, each the
# first time only (ncurses' own end sends the keypad's off once more).
modes() {
    grep -aoE $'\033\\[\\?1h\033=|\033\\[\\?1l\033>|\033\\[\\?1036[shlr]' "$OUT" |
        sed -e $'s/\033\\[?1h\033=/keypad-on/' -e $'s/\033\\[?1l\033>/keypad-off/' \
            -e $'s/\033\\[?1036\\(.\\)/meta-\\1/' | awk '!seen[$0]++' | tr '\n' ' '
}
asked() { grep -aqF $'\033[?1036h' "$OUT"; }

# run_to_menu TERM: a run of zibedit with that TERM, its output kept, up to the menu with its
# keys ready (for xterm: once the mode was asked for).
run_to_menu() {
    e2e_start_shell
    rm -f "$OUT"
    e2e_tmux pipe-pane -o "cat >>'$OUT'"
    e2e_run env TERM="$1" "$ZIB"
    e2e_wait_for 'Return to ZIB'
}

ASKED_AND_BACK="keypad-on meta-s meta-h keypad-off meta-r "

# --- The normal end: 4 at the menu.
if run_to_menu xterm && e2e_check "TERM=xterm: the mode asked for" e2e_wait_until asked; then
    e2e_keys 4
    e2e_expect "normal end: ended so" "exit=0 modes=same" "$(exit_line)"
    e2e_expect "normal end: meta sends Escape saved, set and restored" "$ASKED_AND_BACK" "$(modes)"
else
    e2e_fail "normal end: reached" "the menu did not show, or the mode was not asked for"
fi

# --- A request to end and a fault, each at the menu.
for name in TERM HUP SEGV; do
    number=$(kill -l "$name")
    if ! run_to_menu xterm || ! e2e_wait_until asked; then
        e2e_fail "SIG$name: reached" "the menu did not show, or the mode was not asked for"
        continue
    fi
    kill -s "$name" "$(e2e_pid)"
    e2e_expect "SIG$name: ended so" "exit=$((128 + number)) modes=same" "$(exit_line)"
    e2e_expect "SIG$name: meta sends Escape restored" "$ASKED_AND_BACK" "$(modes)"
done

# --- A description that is not xterm's: the keypad's mode only.
if run_to_menu tmux-256color; then
    e2e_keys 4
    e2e_expect "TERM=tmux-256color: ended so" "exit=0 modes=same" "$(exit_line)"
    e2e_expect "TERM=tmux-256color: no meta mode sent" "keypad-on keypad-off " "$(modes)"
else
    e2e_fail "TERM=tmux-256color: reached" "the menu did not show"
fi

e2e_finish
