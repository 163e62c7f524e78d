#!/usr/bin/env bash
# The key log of the real binary (ZIBEDIT_KEYLOG): keys typed in a tmux pane appear in it with
# the bytes the terminal sent and the PC bytes they gave; it is appended to, made private, never
# written through a symbolic link, only a regular file of the user's own (never another user's,
# a device or a FIFO), and a log that cannot be taken is told on standard error.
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
# One key at a time: keys typed together come in one read, and so on one line.
e2e_keys Down
e2e_check "Down gave its scan code" e2e_wait_until grep -qE ' gave 00 50$' "$LOG"
e2e_keys Up
e2e_check "Up gave its scan code" e2e_wait_until grep -qE ' gave 00 48$' "$LOG"
e2e_keys x
e2e_check "the last key was read" e2e_wait_until grep -q 'got "x" gave 78$' "$LOG"
e2e_keys Escape
e2e_check "the program ends" e2e_wait_for 'exit=0 modes=same'
e2e_expect "an earlier run's lines are kept" "an earlier run" "$(head -n 1 "$LOG")"
e2e_check "the arrows' bytes, escaped" grep -qE '\\x1b[O[]B\\x1b[O[]A' <<<"$(received)"
e2e_check "Escape came with the quiet" grep -qE '^[-0-9]+ [0-9:]+\.[0-9]{3} quiet gave 1b$' "$LOG"

# told TEXT: the pane shows TEXT, on one line or wrapped onto the next.
told() { e2e_tmux capture-pane -p -J | grep -qF -- "$1"; }

# A new log is private; a symbolic link, or a FIFO that nobody reads, is refused with a line on
# standard error, and the program runs all the same.
NEW_LOG=$E2E_TOOLS/new.log
ln -s "$NEW_LOG" "$E2E_TOOLS/link.log"
e2e_start_shell && e2e_run env ZIBEDIT_KEYLOG="$E2E_TOOLS/link.log" "$ZIBEDIT" &&
    e2e_wait_for 'Return to ZIB'
e2e_keys Escape
e2e_check "through a link: the program ends" e2e_wait_for 'exit=0 modes=same'
e2e_check "through a link: told on standard error" \
    told "zibedit: no key log: cannot open $E2E_TOOLS/link.log (ZIBEDIT_KEYLOG):"
e2e_check "through a link: nothing written" test ! -e "$NEW_LOG"
mkfifo "$E2E_TOOLS/fifo.log"
e2e_start_shell && e2e_run env ZIBEDIT_KEYLOG="$E2E_TOOLS/fifo.log" "$ZIBEDIT" &&
    e2e_wait_for 'Return to ZIB'
e2e_keys Escape
e2e_check "a FIFO nobody reads: the program ends" e2e_wait_for 'exit=0 modes=same'
e2e_check "a FIFO nobody reads: told on standard error" \
    told "zibedit: no key log: cannot open $E2E_TOOLS/fifo.log (ZIBEDIT_KEYLOG):"
e2e_start_shell && e2e_run env ZIBEDIT_KEYLOG="$NEW_LOG" "$ZIBEDIT" && e2e_wait_for 'Return to ZIB'
e2e_keys Escape
e2e_check "a new log: the program ends" e2e_wait_for 'exit=0 modes=same'
e2e_expect "a new log is the user's alone" 600 "$(stat -c %a "$NEW_LOG")"

# A device: the terminal itself would have the log drawn over the screen. It is refused before
# the screen is taken, so the line is there once the program has ended.
e2e_start_shell && e2e_run env ZIBEDIT_KEYLOG=/dev/tty "$ZIBEDIT" && e2e_wait_for 'Return to ZIB'
e2e_keys Down
e2e_check "a device: nothing is drawn over the screen" e2e_settled
e2e_check "a device: no log line on the screen" e2e_screen_lacks ' gave '
e2e_keys Escape
e2e_check "a device: the program ends" e2e_wait_for 'exit=0 modes=same'
e2e_check "a device: told on standard error" told \
    "zibedit: no key log: cannot open /dev/tty (ZIBEDIT_KEYLOG): it is not a regular file"

# Another user's file, as one plants it in a sticky directory such as /tmp: root does not write
# into nobody's, nobody does not write into root's, and neither file changes. A file of the
# user's own is taken, and made private.
as_user=""
if [ "$(id -u)" = 0 ]; then
    chmod 711 "$E2E_TOOLS"
    if command -v setpriv >/dev/null &&
        setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$ZIBEDIT"; then
        as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
    fi
fi
STICKY=$E2E_TOOLS/sticky
mkdir "$STICKY" && chmod 1777 "$STICKY"
file_state() { stat -c '%u %a %s' "$1" && cat "$1"; }
# refused WHAT WHO FILE: a run as WHO ("" for the user the test runs as) with FILE as the log.
refused() {
    local before
    before=$(file_state "$3")
    e2e_start_shell && e2e_run $2 env ZIBEDIT_KEYLOG="$3" "$ZIBEDIT" && e2e_wait_for 'Return to ZIB'
    e2e_keys Down Escape
    e2e_check "$1: the program ends" e2e_wait_for 'exit=0 modes=same'
    e2e_check "$1: told on standard error" told \
        "zibedit: no key log: cannot open $3 (ZIBEDIT_KEYLOG): it is another user's file"
    e2e_expect "$1: the file is as it was" "$before" "$(file_state "$3")"
}
if [ "$(id -u)" != 0 ] || [ -z "$as_user" ]; then
    echo "skip - another user's file: needs root and setpriv to make the second user"
else
    printf 'theirs\n' >"$STICKY/nobody.log"
    chown 65534:65534 "$STICKY/nobody.log" && chmod 666 "$STICKY/nobody.log"
    refused "nobody's file, for root" "" "$STICKY/nobody.log"
    printf 'theirs\n' >"$STICKY/root.log"
    chmod 666 "$STICKY/root.log"
    refused "root's file, for nobody" "$as_user" "$STICKY/root.log"
fi
# The user's own file: nobody's, run as nobody, where the test runs as root; otherwise the
# ordinary user's own.
if [ "$(id -u)" = 0 ] && [ -z "$as_user" ]; then
    echo "skip - the user's own file: needs setpriv to run as an ordinary user"
else
    owner=$(id -u)
    printf 'mine\n' >"$STICKY/own.log" && chmod 644 "$STICKY/own.log"
    if [ -n "$as_user" ]; then
        owner=65534 && chown 65534:65534 "$STICKY/own.log"
    fi
    e2e_start_shell && e2e_run $as_user env ZIBEDIT_KEYLOG="$STICKY/own.log" "$ZIBEDIT" &&
        e2e_wait_for 'Return to ZIB'
    e2e_keys Down
    e2e_check "the user's own file: the key is logged" \
        e2e_wait_until grep -qE ' gave 00 50$' "$STICKY/own.log"
    e2e_keys Escape
    e2e_check "the user's own file: the program ends" e2e_wait_for 'exit=0 modes=same'
    e2e_expect "the user's own file: made private, its lines kept" "$owner 600 mine" \
        "$(stat -c '%u %a' "$STICKY/own.log") $(head -n 1 "$STICKY/own.log")"
fi

e2e_finish
