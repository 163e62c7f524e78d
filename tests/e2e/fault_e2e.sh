#!/usr/bin/env bash
# The real zibedit saving through faults: a full disk, an I/O error part way through the file, a
# failing fsync and a failing rename, each shown, with the old file whole and the save answered
# again; a real full file system where this machine lets the test mount one; and the program
# killed at each step of a save, after which the file holds the old or the new list, whole.
# Usage: fault_e2e.sh PATH-TO-ZIBEDIT PATH-TO-FAULT-LIBRARY
set -u
ZIB=$(realpath "$1")
FAULT_LIB=$(realpath "$2")
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/fault_lib.sh"
export LC_ALL=C.UTF-8

OLD='*.TMP\r\nOLD.LINE ; note\r\n'
NEW='NEW.LINE\r\nOLD.LINE\r\n'
MARK="$E2E_TOOLS/fault-struck"

# The preloaded library must come first, ahead of a sanitizer's own.
fault_env() {
    echo "env ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=$FAULT_LIB ZIB_FAULT=$1" \
        "ZIB_FAULT_MARK=$MARK"
}

fresh_file() {
    rm -f "$E2E_WORK"/.zibedit-* "$MARK"
    printf "$OLD" >"$E2E_WORK/LIST.XJB"
}

# --- Each fault once: the error shows, nothing on disk changed, and Y again saves.
for c in "write:ENOSPC|THE DISK IS FULL" "write:EIO|THE DISK REPORTED AN ERROR" \
    "fsync:EIO|THE DISK REPORTED AN ERROR" "rename:EACCES|PERMISSION DENIED" \
    "rename:EIO|THE DISK REPORTED AN ERROR"; do
    fault=${c%%|*}
    reason=${c#*|}
    fresh_file
    ZIB_ENV=$(fault_env "$fault") to_save_prompt 2 0 NEW.LINE
    e2e_keys y
    e2e_check "$fault: the error shows" \
        e2e_wait_for "CANNOT SAVE 'LIST.XJB': $reason, PRESS A KEY"
    e2e_check "$fault: the fault struck" test -e "$MARK"
    file_is "$fault: the old file is whole" LIST.XJB "$OLD"
    e2e_expect "$fault: no temporary file" "" "$(temp_files)"
    e2e_keys k
    e2e_check "$fault: the question again" e2e_wait_gone 'CANNOT SAVE'
    e2e_check "$fault: with its answers" e2e_screen_has 'Y)es A)bort C)hange Name:'
    e2e_keys y
    e2e_expect "$fault: saved the second time, ended well" "exit=0 modes=same" "$(exit_line)"
    file_is "$fault: the file holds the new list" LIST.XJB "$NEW"
    e2e_expect "$fault: no temporary file after" "" "$(temp_files)"
done

# --- A real full disk: a tiny tmpfs filled up, where the machine lets the test mount one.
SMALL="$E2E_WORK/small"
mkdir "$SMALL"
if mount -t tmpfs -o size=16k,mode=0777 zib-e2e-full "$SMALL" 2>/dev/null; then
    trap 'umount "$SMALL" 2>/dev/null; e2e_cleanup' EXIT
    printf "$OLD" >"$SMALL/LIST.XJB"
    dd if=/dev/zero of="$SMALL/filler" bs=4096 count=64 2>/dev/null
    e2e_start_shell
    e2e_type "cd small"
    e2e_run "$ZIB"
    e2e_wait_for 'Return to ZIB' && e2e_keys 2 && e2e_wait_for 'Please Choose One:'
    e2e_type 0 && e2e_wait_for 'Press Enter to Continue' && e2e_keys Enter
    e2e_wait_for 'Replace Which Line #:' && e2e_type 1 && e2e_wait_for 'New Line:'
    e2e_type NEW.LINE && e2e_wait_for 'Ln# 1  NEW.LINE' && e2e_keys Enter
    e2e_wait_for 'Y)es A)bort C)hange Name:'
    e2e_keys y
    e2e_check "full tmpfs: the error shows" \
        e2e_wait_for "CANNOT SAVE 'LIST.XJB': THE DISK IS FULL, PRESS A KEY"
    e2e_expect "full tmpfs: the old file is whole" "$(printf "$OLD" | od -An -c)" \
        "$(od -An -c "$SMALL/LIST.XJB")"
    e2e_expect "full tmpfs: no temporary file" "LIST.XJB filler" "$(echo $(ls -A "$SMALL"))"
    rm "$SMALL/filler"
    e2e_keys k
    e2e_wait_gone 'CANNOT SAVE'
    e2e_keys y
    e2e_expect "full tmpfs: saved once there is room" "exit=0 modes=same" "$(exit_line)"
    e2e_expect "full tmpfs: the new list" "$(printf "$NEW" | od -An -c)" \
        "$(od -An -c "$SMALL/LIST.XJB")"
    e2e_tmux kill-server
    # The pane's shell, which stood in the mount, may take a moment to go.
    e2e_wait_until umount "$SMALL" 2>/dev/null || umount -l "$SMALL"
else
    echo "skip - full tmpfs: this machine does not let the test mount one (the preloaded" \
        "full disk above still ran)"
fi
rmdir "$SMALL"

# --- Killed during a save, at each step: the file is old or new, never a part or a mix.
for c in "write:pause|old" "fsync:pause|old" "rename:pause|old" "rename:pause-after|new"; do
    fault=${c%%|*}
    fresh_file
    ZIB_ENV=$(fault_env "$fault") to_save_prompt 2 0 NEW.LINE
    e2e_keys y
    if ! e2e_wait_until test -e "$MARK"; then
        e2e_fail "$fault: the save stopped there" "no mark"
        continue
    fi
    kill -KILL "$(e2e_pid)"
    e2e_check "$fault: killed" e2e_wait_for 'exit=137' # the raw terminal may wrap the rest
    if [ "${c#*|}" = old ]; then
        file_is "$fault, killed: the old file, whole" LIST.XJB "$OLD"
    else
        file_is "$fault, killed: the new file, whole" LIST.XJB "$NEW"
    fi
done

# --- A terminating signal during a save: the save completes, then the program ends.
fresh_file
ZIB_ENV=$(fault_env write:pause) to_save_prompt 2 0 NEW.LINE
e2e_keys y
e2e_wait_until test -e "$MARK"
kill -TERM "$(e2e_pid)"
e2e_check "SIGTERM in a save: the program ends with 128+15, terminal restored" \
    e2e_wait_for 'exit=143 modes=same'
file_is "SIGTERM in a save: the new list, whole" LIST.XJB "$NEW"
e2e_expect "SIGTERM in a save: no temporary file" "" "$(temp_files)"

e2e_finish
