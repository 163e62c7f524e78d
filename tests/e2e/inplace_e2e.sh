#!/usr/bin/env bash
# The real zibedit saving a list that has a second name, so it writes into the file itself:
# another process changes the file between the plan and the write, and the save refuses with the
# other's text untouched; killed at the flush or at the cut, the file reads as the new list; on a
# full btrfs (copy on write: even an overwrite needs free room), where this machine can make
# one, the save is refused with the old text whole, and saves once there is room.
# Usage: inplace_e2e.sh PATH-TO-ZIBEDIT PATH-TO-FAULT-LIBRARY
set -u
ZIB=$(realpath "$1")
FAULT_LIB=$(realpath "$2")
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/fault_lib.sh"
export LC_ALL=C.UTF-8

OLD='*.TMP\r\nOLD.LINE ; note\r\n'
NEW='NEW.LINE\r\nOLD.LINE\r\n' # shorter than the old text
MARK="$E2E_TOOLS/fault-struck"

inplace_env() {
    echo "env ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=$FAULT_LIB ZIB_FAULT=$1" \
        "ZIB_FAULT_MARK=$MARK ZIB_FAULT_FILE=LIST.XJB"
}

linked_file() {
    rm -f "$E2E_WORK/LIST.XJB" "$E2E_WORK/TWIN" "$MARK"
    printf "$OLD" >"$E2E_WORK/LIST.XJB"
    ln "$E2E_WORK/LIST.XJB" "$E2E_WORK/TWIN"
}

# --- The last look before the write: the save stops as it reads the old text, another process
# writes a text of the same size into the file, and the save goes on. It must see the change.
OTHER='*.TMP\r\nOTHER.TEXT;note\r\n' # the old text's size, so only the last look tells
linked_file
ZIB_ENV=$(inplace_env pread:pause) to_save_prompt 2 0 NEW.LINE
e2e_keys y
if e2e_wait_until test -e "$MARK"; then
    printf "$OTHER" | dd of="$E2E_WORK/LIST.XJB" conv=notrunc status=none
    kill -WINCH "$(e2e_pid)"
    e2e_check "changed before the write: the question shows" \
        e2e_wait_for "'LIST.XJB' CHANGED ON DISK: Y OVERWRITES IT, OTHER KEYS KEEP IT"
    file_is "changed before the write: the other's text stays" LIST.XJB "$OTHER"
    file_is "changed before the write: under both names" TWIN "$OTHER"
    e2e_keys n
    e2e_check "changed before the write, n: the question again" \
        e2e_wait_for 'Y)es A)bort C)hange Name:'
    e2e_keys a
    e2e_expect "changed before the write, then A: ended" "exit=0 modes=same" "$(exit_line)"
    file_is "changed before the write, then A: still the other's text" TWIN "$OTHER"
else
    e2e_fail "changed before the write: the save stopped at its reading" "no mark"
fi

# --- Killed at the flush and at the cut of a shorter text: the file holds the new text and an
# end mark (Ctrl-Z), then the old end, so a reading gets the new list; a new run shows it.
for fault in fsync:pause ftruncate:pause; do
    kill_save_at "$fault" || continue
    e2e_expect "in place, $fault, killed: the new text, its end mark, the old end" \
        "$(printf "$NEW\032" | od -An -c)" \
        "$(head -c $(($(printf "$NEW" | wc -c) + 1)) "$E2E_WORK/TWIN" | od -An -c)"
    e2e_expect "in place, $fault, killed: the old length, not yet cut" \
        "$(printf "$OLD" | wc -c)" "$(stat -c %s "$E2E_WORK/TWIN")"
    ZIB_ENV= to_editor 2 0
    e2e_check "in place, $fault, killed: read again, line 1 is new" \
        e2e_screen_has 'Ln# 1  NEW.LINE'
    e2e_check "in place, $fault, killed: and the list ends at line 2" \
        e2e_screen_has 'To Add a New Line, Press 3'
done

# --- A full btrfs: a loop-mounted file system, where the machine can make one.
BTRFS="$E2E_WORK/btrfs"
IMAGE="$E2E_TOOLS/btrfs.img"
mkdir "$BTRFS"
why_not=""
if [ "$(id -u)" != 0 ]; then
    why_not="needs root to make and mount one on a loop device"
elif ! command -v mkfs.btrfs >/dev/null; then
    why_not="no mkfs.btrfs"
elif [ ! -e /dev/loop-control ]; then
    why_not="no loop devices"
elif ! { truncate -s 120M "$IMAGE" && mkfs.btrfs -q "$IMAGE" >/dev/null 2>&1 &&
    mount -o loop "$IMAGE" "$BTRFS" 2>/dev/null; }; then
    why_not="this machine does not let the test make and mount one"
fi
if [ -z "$why_not" ]; then
    trap 'e2e_tmux kill-server 2>/dev/null; umount "$BTRFS" 2>/dev/null; e2e_cleanup' EXIT
    printf "$OLD" >"$BTRFS/LIST.XJB"
    ln "$BTRFS/LIST.XJB" "$BTRFS/TWIN"
    dd if=/dev/urandom of="$BTRFS/spare" bs=64k count=4 status=none
    sync
    dd if=/dev/zero of="$BTRFS/filler" bs=1M status=none 2>/dev/null
    sync
    dd if=/dev/zero of="$BTRFS/filler2" bs=4k status=none 2>/dev/null
    sync
    LONG=NEW.LINE.THAT.IS.LONGER.THAN.ALL.THE.OLD.TEXT
    # Full, and then nearly: 256 KiB free, room for the blocks but not for the file system's own
    # records of them that the save counts on besides.
    for c in "full|shorter|NEW.LINE" "full|longer|$LONG" "nearly full|shorter|NEW.LINE"; do
        IFS='|' read -r state length text <<<"$c"
        what="$state btrfs, a $length text"
        if [ "$state" = "nearly full" ]; then
            rm "$BTRFS/spare"
            sync
            if [ -n "${ZIB_GENERIC_POSIX:-}" ]; then
                echo "skip - $what: the generic POSIX build cannot tell a file system that" \
                    "copies on write"
                continue
            fi
        fi
        ZIB_ENV="env -C $BTRFS" to_save_prompt 2 0 "$text"
        e2e_keys y
        e2e_check "$what: the error shows" \
            e2e_wait_for "CANNOT SAVE 'LIST.XJB': THE DISK IS FULL, PRESS A KEY"
        e2e_check "$what: nothing was written" e2e_screen_lacks 'PUT BACK'
        e2e_expect "$what: the old text, whole" "$(printf "$OLD" | od -An -c)" \
            "$(od -An -c "$BTRFS/LIST.XJB")"
        e2e_expect "$what: under both names" "$(printf "$OLD" | od -An -c)" \
            "$(od -An -c "$BTRFS/TWIN")"
        e2e_keys k
        e2e_wait_gone 'CANNOT SAVE'
        e2e_keys a
        e2e_expect "$what: abandoned, ended well" "exit=0 modes=same" "$(exit_line)"
    done
    rm "$BTRFS/filler" "$BTRFS/filler2"
    sync
    ZIB_ENV="env -C $BTRFS" to_save_prompt 2 0 NEW.LINE
    e2e_keys y
    e2e_expect "btrfs with room: saved" "exit=0 modes=same" "$(exit_line)"
    e2e_expect "btrfs with room: the new list, under both names" \
        "$(printf "$NEW" | od -An -c)" "$(od -An -c "$BTRFS/TWIN")"
    e2e_expect "btrfs with room: still two links" 2 "$(stat -c %h "$BTRFS/LIST.XJB")"
    e2e_tmux kill-server
    e2e_wait_until umount "$BTRFS" 2>/dev/null || umount -l "$BTRFS"
else
    echo "skip - full btrfs: $why_not"
fi
rmdir "$BTRFS" 2>/dev/null
rm -f "$IMAGE"

e2e_finish
