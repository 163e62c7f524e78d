#!/usr/bin/env bash
# The key log of the real binary (ZIBEDIT_KEYLOG): keys typed in a tmux pane appear in it with
# the bytes the terminal sent and the PC bytes they gave; it is appended to, made private, never
# written through a symbolic link, and a log that cannot be opened is told on standard error.
# Usage: bash keylog_e2e.sh PATH-TO-ZIBEDIT

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: bash keylog_e2e.sh PATH-TO-ZIBEDIT" >&2
    exit 2
fi
ZIBEDIT=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
export LC_ALL=C.UTF-8
source "$(dirname "$0")/lib.sh"

LOG=$E2E_TOOLS/keys.log
printf 'an earlier run\n' >"$LOG"
chmod 0600 "$LOG"

# The received bytes of every line, joined: a read may bring a key's sequence whole or in parts.
received() { sed -n 's/^[-0-9]* [0-9:.]* got "\(.*\)" gave.*/\1/p' "$LOG" | tr -d '\n'; }

e2e_start_shell && e2e_run env ZIBEDIT_KEYLOG="$LOG" "$ZIBEDIT" && e2e_wait_for 'Return to ZIB'
e2e_keys Down Up x
e2e_check "the last key was read" e2e_wait_until grep -q 'got "x" gave 78$' "$LOG"
e2e_keys Escape
e2e_check "the program ends" e2e_wait_for 'exit=0 modes=same'
e2e_expect "an earlier run's lines are kept" "an earlier run" "$(head -n 1 "$LOG")"
e2e_check "Down gave its scan code" grep -qE ' gave 00 50$' "$LOG"
e2e_check "Up gave its scan code" grep -qE ' gave 00 48$' "$LOG"
e2e_check "the arrows' bytes, escaped" grep -qE '\\x1b[O[]B\\x1b[O[]A' <<<"$(received)"
e2e_check "Escape came with the quiet" grep -qE '^[-0-9]+ [0-9:]+\.[0-9]{3} quiet gave 1b$' "$LOG"

# A new log is private; a symbolic link, or a FIFO that nobody reads, is refused with a line on
# standard error, and the program runs all the same.
NEW_LOG=$E2E_TOOLS/new.log
ln -s "$NEW_LOG" "$E2E_TOOLS/link.log"
e2e_start_shell && e2e_run env ZIBEDIT_KEYLOG="$E2E_TOOLS/link.log" "$ZIBEDIT" &&
    e2e_wait_for 'Return to ZIB'
e2e_keys Escape
e2e_check "through a link: the program ends" e2e_wait_for 'exit=0 modes=same'
e2e_check "through a link: told on standard error" \
    e2e_screen_has "zibedit: no key log: cannot open $E2E_TOOLS/link.log (ZIBEDIT_KEYLOG):"
e2e_check "through a link: nothing written" test ! -e "$NEW_LOG"
mkfifo "$E2E_TOOLS/fifo.log"
e2e_start_shell && e2e_run env ZIBEDIT_KEYLOG="$E2E_TOOLS/fifo.log" "$ZIBEDIT" &&
    e2e_wait_for 'Return to ZIB'
e2e_keys Escape
e2e_check "a FIFO nobody reads: the program ends" e2e_wait_for 'exit=0 modes=same'
e2e_check "a FIFO nobody reads: told on standard error" \
    e2e_screen_has "zibedit: no key log: cannot open $E2E_TOOLS/fifo.log (ZIBEDIT_KEYLOG):"
e2e_start_shell && e2e_run env ZIBEDIT_KEYLOG="$NEW_LOG" "$ZIBEDIT" && e2e_wait_for 'Return to ZIB'
e2e_keys Escape
e2e_check "a new log: the program ends" e2e_wait_for 'exit=0 modes=same'
e2e_expect "a new log is the user's alone" 600 "$(stat -c %a "$NEW_LOG")"

e2e_finish
