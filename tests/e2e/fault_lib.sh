# Helpers shared by the fault and signal tests, on top of lib.sh: the road to each screen, and
# what the work directory holds.

# dir_state: every entry of the work directory with its kind and, for files, a checksum of its
# bytes; hidden entries too, so a temporary file left behind shows.
dir_state() {
    (cd "$E2E_WORK" && find . -mindepth 1 -maxdepth 1 -printf '%y %p\n' | sort |
        while read -r kind name; do
            if [ "$kind" = f ]; then
                echo "$kind $name $(cksum <"$name")"
            else
                echo "$kind $name"
            fi
        done)
}

# temp_files: the save's temporary files in the work directory, if any.
temp_files() { (cd "$E2E_WORK" && ls -A | grep '^\.zibedit-' || true); }

# file_is WHAT NAME BYTES: NAME in the work directory holds exactly BYTES (printf format).
file_is() {
    e2e_expect "$1" "$(printf "$3" | od -An -c)" "$(od -An -c "$E2E_WORK/$2")"
}

# exit_line: the run helper's report, once the program has ended.
exit_line() {
    e2e_wait_run_ended >/dev/null
    e2e_screen | grep -o 'exit=[0-9]* modes=[a-z]*'
}

# edit_line N TEXT: at the line-number prompt, line N replaced by TEXT.
edit_line() {
    e2e_wait_for 'Replace Which Line #:' && e2e_type "$1" && e2e_wait_for 'New Line:' &&
        e2e_type "$2" && e2e_wait_for "Ln# $1  $2"
}

# to_chooser KIND: from a new pane, a run of zibedit (with the environment given in ZIB_ENV) up
# to the chooser of that kind.
to_chooser() {
    e2e_start_shell && e2e_run ${ZIB_ENV:-} "$ZIB" && e2e_wait_for 'Return to ZIB' &&
        e2e_keys "$1" && e2e_wait_for 'Please Choose One:'
}

# to_editor KIND NUMBER: on to the edit screen of the file with that number.
to_editor() {
    to_chooser "$1" && e2e_type "$2" && e2e_wait_for 'Press Enter to Continue' &&
        e2e_keys Enter && e2e_wait_for 'Replace Which Line #:'
}

# to_save_prompt KIND NUMBER TEXT: line 1 replaced with TEXT, then editing ended.
to_save_prompt() {
    to_editor "$1" "$2" && e2e_type 1 && e2e_wait_for 'New Line:' && e2e_type "$3" &&
        e2e_wait_for "Ln# 1  $3" && e2e_keys Enter && e2e_wait_for "Y)es A)bort C)hange Name:"
}

# kill_save_at FAULT: a save of NEW.LINE in place, into the file the script's linked_file makes,
# stopped by the fault library at FAULT (the script's inplace_env, noting MARK) and killed there.
# False when the save never got there.
kill_save_at() {
    linked_file
    ZIB_ENV=$(inplace_env "$1") to_save_prompt 2 0 NEW.LINE
    e2e_keys y
    if ! e2e_wait_until test -e "$MARK"; then
        e2e_fail "in place, $1: the save stopped there" "no mark"
        return 1
    fi
    kill -KILL "$(e2e_pid)"
    e2e_check "in place, $1: killed" e2e_wait_for 'exit=137'
}
