#!/usr/bin/env bash
# The real zibedit opening a file that changed under it: removed (or replaced by a FIFO, a
# directory or a broken link) between the listing and the opening, and a file an ordinary user
# cannot read. Each time the open error shows, a key ends the run, and nothing else happens. Then
# an ordinary user, started with every signal at its default and in a locale that is not UTF-8,
# edits a file of their own named on the command line and saves it.
# Usage: open_e2e.sh PATH-TO-ZIBEDIT
set -u
ZIB=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/fault_lib.sh"
export LC_ALL=C.UTF-8

OPEN_ERROR="ERROR OPENING 'GONE.XJB' , PRESS A KEY"

# The chooser lists GONE.XJB; at the confirmation it is taken away, then the editor opens it.
for c in "removed|rm" "replaced by a FIFO|mkfifo" "replaced by a directory|mkdir" \
    "replaced by a broken link|ln -s nowhere"; do
    what=${c%%|*}
    make=${c#*|}
    rm -rf "${E2E_WORK:?}"/*
    printf 'LINE\r\n' >"$E2E_WORK/GONE.XJB"
    to_chooser 2 && e2e_type 0
    e2e_wait_for 'Your Choice was: GONE.XJB'
    rm "$E2E_WORK/GONE.XJB"
    [ "$make" = rm ] || (cd "$E2E_WORK" && $make GONE.XJB)
    AFTER=$(dir_state)
    e2e_keys Enter
    e2e_check "$what: the open error shows" e2e_wait_for "$OPEN_ERROR"
    e2e_keys k
    e2e_expect "$what: a key ends the run" "exit=0 modes=same" "$(exit_line)"
    e2e_expect "$what: nothing else changed" "$AFTER" "$(dir_state)"
done

# A file its mode keeps from an ordinary user. As root the program runs as nobody, since root
# reads every file.
rm -rf "${E2E_WORK:?}"/*
printf 'SECRET\r\n' >"$E2E_WORK/GONE.XJB"
chmod 000 "$E2E_WORK/GONE.XJB"
as_user=""
if [ "$(id -u)" = 0 ]; then
    chmod 755 "$E2E_WORK"
    if command -v setpriv >/dev/null &&
        setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$ZIB"; then
        as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
    else
        as_user=none
    fi
fi
if [ "$as_user" = none ]; then
    echo "skip - unreadable file: cannot run the program as an ordinary user here (no setpriv," \
        "or nobody cannot reach $ZIB)"
else
    e2e_start_shell && e2e_run $as_user "$ZIB" && e2e_wait_for 'Return to ZIB'
    e2e_keys 2 && e2e_wait_for 'Please Choose One:'
    e2e_check "unreadable file: listed" e2e_screen_has '0  GONE.XJB'
    e2e_type 0 && e2e_wait_for 'Your Choice was: GONE.XJB' && e2e_keys Enter
    e2e_check "unreadable file: the open error shows" e2e_wait_for "$OPEN_ERROR"
    e2e_keys k
    e2e_expect "unreadable file: a key ends the run" "exit=0 modes=same" "$(exit_line)"
    chmod 600 "$E2E_WORK/GONE.XJB"
    file_is "unreadable file: untouched" GONE.XJB 'SECRET\r\n'
fi

# The ordinary user's own file, saved: the new text, the owner and mode kept, nothing left.
if [ "$as_user" = none ]; then
    echo "skip - a save as an ordinary user: cannot run the program as one here"
else
    rm -rf "${E2E_WORK:?}"/*
    printf 'OLD ; note\r\nKEPT\r\n' >"$E2E_WORK/OWN.XJB"
    chmod 640 "$E2E_WORK/OWN.XJB"
    if [ -n "$as_user" ]; then
        chown 65534:65534 "$E2E_WORK" "$E2E_WORK/OWN.XJB"
    fi
    OWNER=$(stat -c '%u:%g %a' "$E2E_WORK/OWN.XJB")
    e2e_start_shell && e2e_run $as_user env LC_ALL=C "$ZIB" OWN.XJB
    e2e_check "own file: the program started with every signal at its default" \
        e2e_wait_until e2e_signals_default
    e2e_wait_for 'Replace Which Line #:' && e2e_type 1 && e2e_wait_for 'New Line:' &&
        e2e_type NEW && e2e_wait_for 'Ln# 1  NEW' && e2e_keys Enter
    e2e_check "own file: the save question, its comment told" e2e_wait_for 'A save leaves out: 1 comment'
    e2e_keys y
    e2e_expect "own file: saved, the run ended" "exit=0 modes=same" "$(exit_line)"
    file_is "own file: the new text" OWN.XJB 'NEW\r\nKEPT\r\n'
    e2e_expect "own file: owner, group and mode kept" "$OWNER" \
        "$(stat -c '%u:%g %a' "$E2E_WORK/OWN.XJB")"
    e2e_expect "own file: no temporary file left" "" "$(temp_files)"
    chown -R "$(id -u):$(id -g)" "$E2E_WORK"
fi

e2e_finish
