#!/usr/bin/env bash
# The real zibedit and the names a person types: a long new name at C taken whole, a bare one
# saved beside the file being edited, names that differ from a file's only in case taken as that
# file, a mistyped path argument refused, the chooser telling the directory it lists, and typed
# lines that the next load would cut told before the save. At 80x24 and at 80x25.
# Usage: paths_e2e.sh PATH-TO-ZIBEDIT
set -u
ZIB=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/fault_lib.sh"
export LC_ALL=C.UTF-8

# to_new_name FILE: zibedit FILE started from other/, line 3 changed, C answered.
to_new_name() {
    e2e_run "$ZIB" "$1" && edit_line 3 HOME && e2e_keys Enter &&
        e2e_wait_for 'Y)es A)bort C)hange Name:' && e2e_keys c && e2e_wait_for ' to:'
}

# refused ARGUMENT REASON: zibedit ARGUMENT ends at once with REASON and status 1.
refused() {
    e2e_run "$ZIB" "$1"
    e2e_expect "$1 ($E2E_SIZE): status 1, no screen taken" "exit=1 modes=same" "$(exit_line)"
    e2e_check "$1 ($E2E_SIZE): the reason" e2e_screen_has "zibedit: $1: $2"
}

for E2E_SIZE in 80x24 80x25; do
    rm -rf "${E2E_WORK:?}"/*
    mkdir -p "$E2E_WORK/sets" "$E2E_WORK/other"
    printf 'C:\\DATA\\\r\nA:\\\r\nWORK\r\nXJB\r\n/v1440\r\n' >"$E2E_WORK/sets/HOME.DFT"
    printf 'THEIRS\r\n' >"$E2E_WORK/sets/OTHER.XJB"
    printf 'notes\n' >"$E2E_WORK/other/notes.txt"
    e2e_start_shell && e2e_type 'cd other' && e2e_wait_for '$ '

    # A name of 27 characters, typed whole and saved under it.
    long=../sets/A-LONGER-NAME-X.DFT
    to_new_name ../sets/HOME.DFT
    e2e_type "$long"
    e2e_expect "long name ($E2E_SIZE): saved, status 0" "exit=0 modes=same" "$(exit_line)"
    file_is "long name ($E2E_SIZE): written under the whole name" sets/A-LONGER-NAME-X.DFT \
        'C:\\DATA\\\r\nA:\\\r\nHOME\r\nXJB\r\n/v1440\r\n'
    e2e_check "long name ($E2E_SIZE): no cut name made" test ! -e "$E2E_WORK/sets/A-LONGER-NA"

    # More than the row holds: refused with the reason, nothing written, the question back.
    to_new_name ../sets/HOME.DFT
    e2e_tmux send-keys -l "$(printf 'X%.0s' $(seq 1 60))" && e2e_keys Enter
    e2e_check "too long ($E2E_SIZE): refused with the reason" \
        e2e_wait_for "THE NAME IS TOO LONG, PRESS A KEY"
    e2e_keys k && e2e_wait_for 'Y)es A)bort C)hange Name:' && e2e_keys a
    e2e_expect "too long ($E2E_SIZE): abandoned" "exit=0 modes=same" "$(exit_line)"
    e2e_expect "too long ($E2E_SIZE): nothing made" "A-LONGER-NAME-X.DFT HOME.DFT OTHER.XJB" \
        "$(ls "$E2E_WORK/sets" | tr '\n' ' ' | sed 's/ $//')"

    # A bare name goes beside the file being edited, not into the current directory.
    to_new_name ../sets/HOME.DFT
    e2e_type COPY.DFT
    e2e_expect "bare name ($E2E_SIZE): saved" "exit=0 modes=same" "$(exit_line)"
    e2e_check "bare name ($E2E_SIZE): beside the file" test -f "$E2E_WORK/sets/COPY.DFT"
    e2e_check "bare name ($E2E_SIZE): not here" test ! -e "$E2E_WORK/other/COPY.DFT"

    # Case: the file named in other letters is that file, and so is the one C names.
    to_new_name ../sets/home.dft
    e2e_check "case ($E2E_SIZE): the stored name opened" e2e_screen_has \
        'Change ../sets/HOME.DFT to:'
    e2e_type other.xjb
    e2e_check "case ($E2E_SIZE): asked about the stored file" \
        e2e_wait_for "'../sets/OTHER.XJB' EXISTS: Y OVERWRITES IT"
    e2e_keys y
    e2e_expect "case ($E2E_SIZE): saved" "exit=0 modes=same" "$(exit_line)"
    file_is "case ($E2E_SIZE): the stored file written" sets/OTHER.XJB \
        'C:\\DATA\\\r\nA:\\\r\nHOME\r\nXJB\r\n/v1440\r\n'
    e2e_check "case ($E2E_SIZE): no second file" test ! -e "$E2E_WORK/sets/other.xjb"

    # A path argument that leads nowhere, or to another kind of file, is refused.
    refused ../set 'no such directory'
    refused notes.txt 'not a settings file'
    refused WORK.DTF 'not a settings file'
    e2e_run "$ZIB" /X
    e2e_check "/X ($E2E_SIZE): a DOS switch, ignored" e2e_wait_for 'Return to ZIB'
    e2e_keys 4
    e2e_expect "/X ($E2E_SIZE): status 0" "exit=0 modes=same" "$(exit_line)"

    # A path longer than a name (up to PATH_MAX) is opened and saved where it is.
    deep=../sets/$(printf 'd%.0s' $(seq 1 120))/$(printf 'e%.0s' $(seq 1 150))
    mkdir -p "$E2E_WORK/other/$deep"
    e2e_run "$ZIB" "$deep/LONG.XJB"
    e2e_check "long path ($E2E_SIZE): opened" e2e_wait_for 'To Add a New Line, Press 1'
    e2e_type 1 && e2e_wait_for 'ADD A LINE?' && e2e_keys y && e2e_wait_for 'New Line:' &&
        e2e_type 'C:\X' && e2e_wait_for 'Ln# 1  C:\X' && e2e_keys Enter &&
        e2e_wait_for 'Y)es A)bort C)hange Name:' && e2e_keys y
    e2e_expect "long path ($E2E_SIZE): saved" "exit=0 modes=same" "$(exit_line)"
    file_is "long path ($E2E_SIZE): written there" "other/$deep/LONG.XJB" 'C:\\X\r\n'
    rm -rf "$E2E_WORK/sets/dddd"*

    # A defaults file of four settings, saved: its fifth line is the editor's blank, which the
    # check notes and passes.
    printf 'C:\\\r\nA:\\\r\nWORK\r\nXJB\r\n' >"$E2E_WORK/sets/FOUR.DFT"
    e2e_run "$ZIB" ../sets/FOUR.DFT && edit_line 3 HOME && e2e_keys Enter &&
        e2e_wait_for 'Y)es A)bort C)hange Name:' && e2e_keys y
    e2e_expect "four settings ($E2E_SIZE): saved" "exit=0 modes=same" "$(exit_line)"
    file_is "four settings ($E2E_SIZE): the fifth line a space" sets/FOUR.DFT \
        'C:\\\r\nA:\\\r\nHOME\r\nXJB\r\n \r\n'
    e2e_type "clear; $ZIB --check ../sets/FOUR.DFT >/dev/null; echo check=\$?"
    e2e_check "four settings ($E2E_SIZE): the check passes it" e2e_wait_for 'check=0'
    rm "$E2E_WORK/sets/FOUR.DFT"

    # The chooser in another directory says which.
    e2e_run "$ZIB" ../sets && e2e_wait_for 'Return to ZIB' && e2e_keys 1
    e2e_check "directory ($E2E_SIZE): the listing" e2e_wait_for 'Please Choose One:'
    e2e_expect "directory ($E2E_SIZE): told on row 3" \
        "         Files in $(realpath "$E2E_WORK/sets")" "$(e2e_row 3)"
    e2e_check "directory ($E2E_SIZE): the names below" e2e_screen_has '2  HOME.DFT'
    e2e_type 9 && e2e_wait_for 'NOT A VALID CHOICE' && e2e_keys Escape
    e2e_expect "directory ($E2E_SIZE): left" "exit=0 modes=same" "$(exit_line)"

    # Typed text that the next load cuts is told on the save question.
    e2e_run "$ZIB" ../sets/NEW.XJB
    e2e_wait_for 'To Add a New Line, Press 1' && e2e_type 1 && e2e_wait_for 'ADD A LINE?' &&
        e2e_keys y && e2e_wait_for 'New Line:' && e2e_type 'C:\MY DOCS\*.*' &&
        e2e_wait_for 'Ln# 1  C:\MY DOCS'
    e2e_keys Enter && e2e_wait_for 'Y)es A)bort C)hange Name:'
    e2e_expect "typed space ($E2E_SIZE): told on row 17" \
        "         1 typed line is cut at a space on the next load" "$(e2e_row 17)"
    e2e_keys a && exit_line >/dev/null
    e2e_run "$ZIB" ../sets/OTHER.XJB && edit_line 1 ';C:\A\*.*' && e2e_keys Enter &&
        e2e_wait_for 'Y)es A)bort C)hange Name:'
    e2e_expect "typed ';' ($E2E_SIZE): told on row 17" \
        "         Line 1 starts with ';': the next load hides it and the lines below" \
        "$(e2e_row 17)"
    e2e_keys a
    e2e_expect "typed ';' ($E2E_SIZE): abandoned" "exit=0 modes=same" "$(exit_line)"
done

e2e_finish
