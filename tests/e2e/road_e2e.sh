#!/usr/bin/env bash
# The real zibedit in a real terminal, over whole runs: menu, chooser, edit a line, save, and the
# file's bytes afterwards; then the same road through a file with a long name.
# Usage: road_e2e.sh PATH-TO-ZIBEDIT
set -u
ZIB=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

# expect_file WHAT NAME BYTES: the file NAME in the work directory holds exactly BYTES (printf).
expect_file() {
    local expected actual
    expected=$(printf "$3" | od -An -c | tr -s ' ')
    actual=$(od -An -c "$E2E_WORK/$2" | tr -s ' ')
    e2e_expect "$1" "$expected" "$actual"
}

# number_of NAME: the number the chooser shows beside NAME (the directory's order is its own).
number_of() {
    e2e_screen | perl -ne 'while (/(\d+)  (\S+)/g) { if ($2 eq "'"$1"'") { print $1; exit } }'
}

# choose NAME: from the menu's kind key on, through to the editor's first screen.
choose() {
    e2e_wait_for 'Please Choose One:' || { e2e_fail "chooser shown" "no prompt"; return 1; }
    local n
    n=$(number_of "$1")
    e2e_type "$n"
    e2e_check "confirmation names $1" e2e_wait_for "Your Choice was: $1"
    e2e_keys Enter
    e2e_check "editor opens $1" e2e_wait_for "Editing the File $1"
}

export LC_ALL=C.UTF-8
printf 'C:\\DATA\\*.TMP ; scratch\r\nC:\\DATA\\*.BAK\r\n' >"$E2E_WORK/ONE.XJB"
printf '*.TMP\r\nOLD.LINE ; to replace\r\n*.$$$\r\n' >"$E2E_WORK/TWO.XJB"

# The typical run: exclude lists, the second file, line 2 replaced, saved with Y.
e2e_start_shell
e2e_run "$ZIB"
e2e_check "menu shown" e2e_wait_for 'Return to ZIB'
e2e_keys 2
choose TWO.XJB
e2e_check "lines shown numbered from 1" e2e_wait_for 'Ln# 2  OLD.LINE'
e2e_check "the add hint" e2e_screen_has 'To Add a New Line, Press 4'
e2e_type 2
e2e_check "old line shown" e2e_wait_for 'Old Line: OLD.LINE'
e2e_type 'NEW.LINE'
e2e_check "redrawn with the new line" e2e_wait_for 'Ln# 2  NEW.LINE'
e2e_keys Enter
e2e_check "save prompt" e2e_wait_for "You've Made Changes to the File TWO.XJB"
e2e_expect "Y) in yellow on red" "fg=93 bg=41 bold=0 reverse=0" "$(e2e_style_at 36 14)"
e2e_keys y
e2e_check "ended, status 0, terminal modes restored" e2e_wait_for 'exit=0 modes=same'
e2e_check "the user's screen is back" e2e_screen_has 'BEFORE-THE-RUN'
expect_file "saved with CR LF, comments gone" TWO.XJB '*.TMP\r\nNEW.LINE\r\n*.$$$\r\n'
expect_file "the other file untouched" ONE.XJB 'C:\\DATA\\*.TMP ; scratch\r\nC:\\DATA\\*.BAK\r\n'
e2e_expect "no temporary file left" "ONE.XJB TWO.XJB" "$(cd "$E2E_WORK" && echo *)"

# A long name: its start and end around a mark in the listing, whole everywhere else, opened by
# its real name.
LONG=a-very-long-settings-name.jbk
printf 'C:\\DOCS\\*.TXT\r\n' >"$E2E_WORK/$LONG"
e2e_run "$ZIB"
e2e_wait_for 'Return to ZIB'
e2e_keys 3
e2e_check "long name cut with a mark" e2e_wait_for '0  a-very»me.jbk'
e2e_type 0
e2e_check "confirmation shows it whole" e2e_wait_for "Your Choice was: $LONG"
e2e_keys Enter
e2e_check "editor shows it whole" e2e_wait_for "Editing the File $LONG"
e2e_type 5
e2e_check "add question" e2e_wait_for 'NOT A VALID LINE NUMBER, ADD A LINE?'
e2e_keys y
e2e_wait_for 'New Line:'
e2e_type 'C:\DOCS\*.DOC'
e2e_check "added as line 2" e2e_wait_for 'Ln# 2  C:\DOCS\*.DOC'
e2e_keys Enter
e2e_wait_for "You've Made Changes"
e2e_keys c
e2e_wait_for "Change $LONG to:"
e2e_type 'COPY.JBK'
e2e_check "ended after Change Name" e2e_wait_for 'exit=0 modes=same'
expect_file "the new name holds the list" COPY.JBK 'C:\\DOCS\\*.TXT\r\nC:\\DOCS\\*.DOC\r\n'
expect_file "the long-named file untouched" "$LONG" 'C:\\DOCS\\*.TXT\r\n'

# A read-only target: the refusal shows and the question comes back.
chmod 444 "$E2E_WORK/ONE.XJB"
e2e_run "$ZIB"
e2e_wait_for 'Return to ZIB'
e2e_keys 2
choose ONE.XJB
e2e_type 1
e2e_wait_for 'New Line:'
e2e_type 'X'
e2e_wait_for 'Ln# 1  X'
e2e_keys Enter
e2e_wait_for "You've Made Changes"
e2e_keys y
e2e_check "read-only refusal shown" e2e_wait_for "CANNOT SAVE 'ONE.XJB': THE FILE IS READ-ONLY, PRESS A KEY"
e2e_keys k
e2e_check "the question again" e2e_wait_gone 'CANNOT SAVE'
e2e_keys a
e2e_check "abandoned, status 0" e2e_wait_for 'exit=0 modes=same'
expect_file "read-only file untouched" ONE.XJB 'C:\\DATA\\*.TMP ; scratch\r\nC:\\DATA\\*.BAK\r\n'

# A UTF-8 terminal and the C locale: a pasted letter the locale lacks costs only its own bytes;
# the rest of the paste and its Enter arrive.
chmod 644 "$E2E_WORK/ONE.XJB" # writable again first: only root writes a read-only file
printf 'OLD\r\n' >"$E2E_WORK/ONE.XJB"
e2e_run env LC_ALL=C "$ZIB"
e2e_wait_for 'Return to ZIB'
e2e_keys 2
choose ONE.XJB
e2e_type 1
e2e_wait_for 'New Line:'
e2e_tmux send-keys -l $'CAF\xc3\x89\\DATA\\*.*\r' # one burst, its Enter too
e2e_check "C locale: the rest of the paste and its Enter arrive" \
    e2e_wait_for 'Ln# 1  CAF\DATA\*.*'
e2e_keys Enter
e2e_wait_for "You've Made Changes"
e2e_keys y
e2e_check "C locale: saved" e2e_wait_for 'exit=0 modes=same'
expect_file "C locale: the line without the letter" ONE.XJB 'CAF\\DATA\\*.*\r\n'

e2e_finish
