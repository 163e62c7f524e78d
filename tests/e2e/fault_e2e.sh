#!/usr/bin/env bash
# The real zibedit saving through faults: a full disk, an I/O error part way through the file, a
# failing fsync and a failing rename, each shown, with the old file whole and the save answered
# again; a real full file system where this machine lets the test mount one; and the program
# killed at each step of a save, after which the file holds the old or the new list, whole; the
# same for a save in place (a hard-linked file), but for the one stated window; a file changed by
# another process before the save, its question answered only by a key typed after it showed;
# and a fault during a save, which takes its temporary file away.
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
elif [ "$(id -u)" != 0 ]; then
    echo "skip - full tmpfs: needs root to mount one (the preloaded full disk above still ran)"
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

# --- A fault sent during a save, as the temporary file is written and as it is flushed: the
# terminal comes back, the program ends by that fault, the old file is whole and the temporary
# file is gone with the program.
for c in "write:pause|SEGV" "fsync:pause|ABRT"; do
    fault=${c%%|*}
    signal=${c#*|}
    what="SIG$signal in a save at $fault"
    fresh_file
    ZIB_ENV=$(fault_env "$fault") to_save_prompt 2 0 NEW.LINE
    e2e_keys y
    if ! e2e_wait_until test -e "$MARK"; then
        e2e_fail "$what: the save stopped there" "no mark"
        continue
    fi
    e2e_check "$what: the temporary file was there" test -n "$(temp_files)"
    kill -s "$signal" "$(e2e_pid)"
    e2e_expect "$what: ended by it, terminal restored" \
        "exit=$((128 + $(kill -l "$signal"))) modes=same" "$(exit_line)"
    file_is "$what: the old file, whole" LIST.XJB "$OLD"
    e2e_expect "$what: no temporary file" "" "$(temp_files)"
done

# --- In place: LIST.XJB has a second name, so a save writes into the file itself.
inplace_env() {
    echo "$(fault_env "$1") ZIB_FAULT_FILE=LIST.XJB"
}
linked_file() {
    fresh_file
    rm -f "$E2E_WORK/TWIN"
    ln "$E2E_WORK/LIST.XJB" "$E2E_WORK/TWIN"
}
for c in "fallocate:ENOSPC|THE DISK IS FULL|" "write:EIO|THE DISK REPORTED AN ERROR|back" \
    "fsync:EIO|THE DISK REPORTED AN ERROR|back" "ftruncate:EIO|THE DISK REPORTED AN ERROR|back" \
    "fsync@2:EIO|THE DISK REPORTED AN ERROR|back"; do
    fault=${c%%|*}
    if [ -n "${ZIB_GENERIC_POSIX:-}" ] && [ "${fault%%:*}" = fallocate ]; then
        echo "skip - in place, $fault: the generic POSIX build reserves no room"
        continue
    fi
    reason=${c#*|}
    note=${reason#*|}
    reason=${reason%|*}
    linked_file
    ZIB_ENV=$(inplace_env "$fault") to_save_prompt 2 0 NEW.LINE
    e2e_keys y
    e2e_check "in place, $fault: the error shows" \
        e2e_wait_for "CANNOT SAVE 'LIST.XJB': $reason, PRESS A KEY"
    if [ -n "$note" ]; then
        e2e_check "in place, $fault: the old text was put back" \
            e2e_screen_has 'THE OLD TEXT WAS PUT BACK'
    else
        e2e_check "in place, $fault: nothing to put back" e2e_screen_lacks 'PUT BACK'
    fi
    e2e_check "in place, $fault: the fault struck" test -e "$MARK"
    file_is "in place, $fault: the file is byte for byte as it was" LIST.XJB "$OLD"
    file_is "in place, $fault: and its other name" TWIN "$OLD"
    e2e_keys k
    e2e_check "in place, $fault: the question again" e2e_wait_gone 'CANNOT SAVE'
    e2e_keys y
    e2e_expect "in place, $fault: saved the second time" "exit=0 modes=same" "$(exit_line)"
    file_is "in place, $fault: the new list" LIST.XJB "$NEW"
    file_is "in place, $fault: under both names" TWIN "$NEW"
    e2e_expect "in place, $fault: still two links" 2 "$(stat -c %h "$E2E_WORK/LIST.XJB")"
    e2e_expect "in place, $fault: no temporary file" "" "$(temp_files)"
done

# --- In place on a file system without fallocate: a list longer than the old text is saved all
# the same (its new end is written first, which takes the room).
LONG=NEW.LINE.THAT.IS.LONGER.THAN.ALL.THE.OLD.TEXT
linked_file
ZIB_ENV=$(inplace_env fallocate:EOPNOTSUPP) to_save_prompt 2 0 "$LONG"
e2e_keys y
e2e_expect "no fallocate: a longer list saved" "exit=0 modes=same" "$(exit_line)"
if [ -n "${ZIB_GENERIC_POSIX:-}" ]; then
    # The generic POSIX build never reserves: its new end is always written first.
    e2e_check "no fallocate: no reservation asked for" test ! -e "$MARK"
else
    e2e_check "no fallocate: the fault struck" test -e "$MARK"
fi
file_is "no fallocate: the new list, under both names" TWIN "$LONG\r\nOLD.LINE\r\n"

# Killed at each step of a save in place. The new list is shorter than the old, so from the
# first byte written to the cut the file is neither: that is the one stated window.
for c in "fallocate:pause|old" "write:pause|window" "fsync:pause|window" "ftruncate:pause|window" \
    "fsync@2:pause|new"; do
    fault=${c%%|*}
    expected=${c#*|}
    if [ -n "${ZIB_GENERIC_POSIX:-}" ] && [ "${fault%%:*}" = fallocate ]; then
        echo "skip - in place, $fault: the generic POSIX build reserves no room"
        continue
    fi
    kill_save_at "$fault" || continue
    case $expected in
    old) file_is "in place, $fault, killed: the old file, whole" LIST.XJB "$OLD" ;;
    new) file_is "in place, $fault, killed: the new file, whole" LIST.XJB "$NEW" ;;
    window)
        got=$(od -An -c "$E2E_WORK/LIST.XJB")
        if [ "$got" = "$(printf "$OLD" | od -An -c)" ] || [ "$got" = "$(printf "$NEW" | od -An -c)" ]; then
            echo "ok - in place, $fault, killed: old or new, though inside the stated window"
        else
            echo "ok - in place, $fault, killed: inside the stated window (the write up to the" \
                "cut), the file is neither old nor new, as the manual says"
        fi
        ;;
    esac
    e2e_expect "in place, $fault, killed: still two links" 2 "$(stat -c %h "$E2E_WORK/TWIN")"
done

# --- Another process changes the file between the reading and the saving.
for answer in y n; do
    fresh_file
    ZIB_ENV= to_save_prompt 2 0 NEW.LINE
    printf 'OTHER\r\n' >"$E2E_WORK/LIST.XJB"
    e2e_keys y
    e2e_check "changed on disk ($answer): the question shows" \
        e2e_wait_for "'LIST.XJB' CHANGED ON DISK: Y OVERWRITES IT, OTHER KEYS KEEP IT"
    e2e_keys $answer
    if [ $answer = y ]; then
        e2e_expect "changed on disk, Y: saved" "exit=0 modes=same" "$(exit_line)"
        file_is "changed on disk, Y: the list is written over it" LIST.XJB "$NEW"
    else
        e2e_check "changed on disk, other key: the question again" e2e_wait_gone 'CHANGED ON DISK'
        e2e_check "changed on disk, other key: with its answers" \
            e2e_screen_has 'Y)es A)bort C)hange Name:'
        file_is "changed on disk, other key: nothing written" LIST.XJB 'OTHER\r\n'
        e2e_keys a
        e2e_expect "changed on disk, then A: ended" "exit=0 modes=same" "$(exit_line)"
        file_is "changed on disk, then A: the other process's text stays" LIST.XJB 'OTHER\r\n'
    fi
done

# Typed together (a double press, a bouncing key): the first y saves, the check asks, and the
# second y, typed before the question showed, does not answer it.
fresh_file
ZIB_ENV= to_save_prompt 2 0 NEW.LINE
printf 'OTHER\r\n' >"$E2E_WORK/LIST.XJB"
e2e_tmux send-keys -l yy
e2e_check "yy at once: the question shows" \
    e2e_wait_for "'LIST.XJB' CHANGED ON DISK: Y OVERWRITES IT, OTHER KEYS KEEP IT"
e2e_check "yy at once: the second y does not answer it" e2e_settled
file_is "yy at once: the other process's text stays" LIST.XJB 'OTHER\r\n'
e2e_keys n
e2e_check "yy at once, then n: the question again" e2e_wait_for 'Y)es A)bort C)hange Name:'
e2e_keys a
e2e_expect "yy at once, then n and A: ended" "exit=0 modes=same" "$(exit_line)"
file_is "yy at once, then n and A: still the other process's text" LIST.XJB 'OTHER\r\n'

# --- A file-size limit (ulimit -f 0): the save fails with the limit named, in a new file and in
# place alike, the question comes back, and A leaves with the old file whole and no temporary.
for how in rename in-place; do
    what="ulimit -f 0, $how"
    fresh_file
    rm -f "$E2E_WORK/TWIN"
    [ "$how" = in-place ] && ln "$E2E_WORK/LIST.XJB" "$E2E_WORK/TWIN"
    ZIB_ENV="sh -c 'ulimit -f 0 && exec \"\$0\"'" to_save_prompt 2 0 NEW.LINE
    e2e_check "$what: the program started with every signal at its default" e2e_signals_default
    e2e_keys y
    e2e_check "$what: the error shows" \
        e2e_wait_for "CANNOT SAVE 'LIST.XJB': THE FILE PASSES A SIZE LIMIT, PRESS A KEY"
    e2e_check "$what: no damage claimed, nothing was changed" \
        e2e_screen_lacks 'COULD NOT BE PUT BACK'
    e2e_keys k
    e2e_check "$what: the question again" e2e_wait_gone 'CANNOT SAVE'
    e2e_check "$what: with its answers" e2e_screen_has 'Y)es A)bort C)hange Name:'
    e2e_keys a
    e2e_expect "$what: abandoned, ended well" "exit=0 modes=same" "$(exit_line)"
    file_is "$what: the old file is whole" LIST.XJB "$OLD"
    e2e_expect "$what: no temporary file" "" "$(temp_files)"
done
rm -f "$E2E_WORK/TWIN"

# --- Without /proc the save opens the file again by its name, and checks that this reached the
# file it looked at: a link turned to another file just before that open, and back just after
# it, is seen, and nothing of the other file (its mode, its attributes) goes into the save.
NO_PROC="unshare -m sh -c 'mount -t tmpfs zib-no-proc /proc && exec \"\$@\"' sh"
if ldd "$ZIB" 2>/dev/null | grep -q libasan; then
    echo "skip - no /proc: the address sanitizer's runtime reads its options from /proc"
elif [ "$(id -u)" = 0 ] && unshare -m sh -c 'mount -t tmpfs zib-no-proc /proc' 2>/dev/null; then
    rm -f "$E2E_WORK"/.zibedit-* "$MARK" "$E2E_WORK/LIST.XJB"
    printf "$OLD" >"$E2E_WORK/real.dat"
    printf 'OTHER\r\n' >"$E2E_WORK/other.dat"
    chmod 0600 "$E2E_WORK/other.dat"
    ln -s real.dat "$E2E_WORK/LIST.XJB"
    ZIB_ENV="$NO_PROC $(fault_env open:pause-around) ZIB_FAULT_FILE=LIST.XJB" \
        to_save_prompt 2 0 NEW.LINE
    e2e_keys y
    if e2e_wait_until test -e "$MARK"; then
        ln -sfn other.dat "$E2E_WORK/LIST.XJB" && rm "$MARK" && kill -WINCH "$(e2e_pid)"
        e2e_check "no /proc: the open by name was made" e2e_wait_until test -e "$MARK"
        ln -sfn real.dat "$E2E_WORK/LIST.XJB" && kill -WINCH "$(e2e_pid)"
        e2e_check "no /proc, the file swapped at the open: the question shows" \
            e2e_wait_for "'LIST.XJB' CHANGED ON DISK: Y OVERWRITES IT, OTHER KEYS KEEP IT"
        e2e_keys n
        e2e_check "no /proc: the question again" e2e_wait_for 'Y)es A)bort C)hange Name:'
        e2e_keys a
        e2e_expect "no /proc: abandoned, ended well" "exit=0 modes=same" "$(exit_line)"
    else
        e2e_fail "no /proc: the save stopped at the open" "no mark"
    fi
    file_is "no /proc: the file looked at is whole" real.dat "$OLD"
    file_is "no /proc: the other file is whole" other.dat 'OTHER\r\n'
    e2e_expect "no /proc: its mode as it was" 644 "$(stat -c %a "$E2E_WORK/real.dat")"
    e2e_expect "no /proc: no temporary file" "" "$(temp_files)"
    rm -f "$E2E_WORK/real.dat" "$E2E_WORK/other.dat" "$E2E_WORK/LIST.XJB"
else
    echo "skip - no /proc: needs root and a mount namespace of its own (unshare -m)"
fi

e2e_finish
