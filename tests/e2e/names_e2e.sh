#!/usr/bin/env bash
# The real zibedit in a real terminal, in a UTF-8 locale (and once in C), with file names from outside the PC's
# world: letters that code page 437 has, control bytes, a name of 200 characters. Each is shown
# as its glyphs without touching the rest of the screen, and opened and saved by its real bytes;
# a name typed after C becomes a UTF-8 name. Escape abandons a new line and a new name.
# Usage: names_e2e.sh PATH-TO-ZIBEDIT
set -u
ZIB=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8

CAFE=$'caf\xc3\xa9.XJB'
UBER=$'\xc3\x9c''ber.JBK'
CONTROL=$'ctl\r\n\b\x1b[2J.XJB'
CONTROL_SHOWN='ctl♪◙◘←[2J.XJB'
LONG="$(printf 'N%.0s' $(seq 196)).XJB"
ORIGINAL='A\r\nB\r\n'

# only NAME...: the work directory holds exactly these files, each with the same two lines.
only() {
    rm -f "$E2E_WORK"/*
    local name
    for name in "$@"; do
        printf "$ORIGINAL" >"$E2E_WORK/$name"
    done
}

# expect_bytes WHAT NAME BYTES: the file NAME holds exactly BYTES (printf).
expect_bytes() {
    e2e_expect "$1" "$(printf "$3" | od -An -c)" "$(od -An -c "$E2E_WORK/$2" 2>&1)"
}

# blank_rows FROM TO: rows FROM to TO of the pane are empty.
blank_rows() {
    [ -z "$(e2e_screen | sed -n "${1},${2}p" | tr -d ' \n')" ]
}

# leave: Escape and Enter at the chooser's prompt, the second once the first is echoed (sent
# together they would read as Alt+Enter).
leave() {
    e2e_keys Escape
    e2e_wait_for 'Please Choose One: ←'
    e2e_keys Enter
}

e2e_start_shell

# The listing: each name as its glyphs, cut past 12 characters, the rows around untouched.
only "$CAFE" "$CONTROL" "$LONG" "$UBER"
e2e_run "$ZIB"
e2e_wait_for 'Return to ZIB'
e2e_keys 2
e2e_check "chooser shown" e2e_wait_for 'Please Choose One:'
e2e_check "café.XJB with its own letter" e2e_screen_has "  $CAFE"
e2e_check "control bytes as glyphs, start and end kept in 13" e2e_screen_has '  ctl♪◙◘»2J.XJB'
e2e_check "200 characters, start and end kept in 13" e2e_screen_has '  NNNNNN»NN.XJB'
e2e_check "rows 1 to 4 blank" blank_rows 1 4
e2e_check "rows 8 to 21 blank" blank_rows 8 21
e2e_expect "the prompt row" "                   Please Choose One:" "$(e2e_row 22 | sed 's/ *$//')"
leave
e2e_check "left" e2e_wait_for 'exit=0 modes=same'
e2e_run "$ZIB"
e2e_wait_for 'Return to ZIB'
e2e_keys 3
e2e_check "Über.JBK with its own letter" e2e_wait_for "0  $UBER"
leave
e2e_wait_for 'exit=0 modes=same'

# A name of control bytes: the confirmation and the header as they are for any name; the file
# opens; Escape in the new text keeps the line and the file.
only "$CONTROL"
e2e_run "$ZIB"
e2e_wait_for 'Return to ZIB'
e2e_keys 2
e2e_wait_for 'Please Choose One:'
e2e_type 0
e2e_check "confirmation" e2e_wait_for "Your Choice was: $CONTROL_SHOWN"
e2e_expect "confirmation row" "                   Your Choice was: $CONTROL_SHOWN" "$(e2e_row 23)"
e2e_expect "hint row" "                   Press Enter to Continue, ESCape to Abort" \
    "$(e2e_row 24 | sed 's/ *$//')"
e2e_check "row 25 blank" blank_rows 25 25
e2e_keys Enter
e2e_check "header" e2e_wait_for "Editing the File $CONTROL_SHOWN"
e2e_check "row 2 blank" blank_rows 2 2
e2e_check "lines read from the real name" e2e_screen_has 'Ln# 2  B'
e2e_type 1
e2e_wait_for 'New Line:'
e2e_tmux send-keys -l 'ABC'
e2e_wait_for 'New Line: ABC'
e2e_keys Escape
e2e_check "Escape brings back the line-number prompt" e2e_wait_gone 'New Line:'
e2e_check "line 1 kept" e2e_screen_has 'Ln# 1  A'
e2e_keys Enter
e2e_check "ended without a save question" e2e_wait_for 'exit=0 modes=same'
expect_bytes "the file byte for byte as it was" "$CONTROL" "$ORIGINAL"

# 200 characters: cut with a mark at column 80 in the confirmation and the header, the answers
# of the save prompt in view; Escape at the new name brings them back; a typed UTF-8 name.
only "$LONG"
e2e_run "$ZIB"
e2e_wait_for 'Return to ZIB'
e2e_keys 2
e2e_wait_for 'Please Choose One:'
e2e_type 0
e2e_check "confirmation cut" e2e_wait_for 'Your Choice was: NNN'
e2e_expect "confirmation ends at column 80" \
    "                   Your Choice was: $(printf 'N%.0s' $(seq 43))»" "$(e2e_row 23)"
e2e_expect "hint row" "                   Press Enter to Continue, ESCape to Abort" \
    "$(e2e_row 24 | sed 's/ *$//')"
e2e_check "row 25 blank" blank_rows 25 25
e2e_keys Enter
e2e_check "header" e2e_wait_for 'Editing the File NNN'
e2e_expect "header ends at column 80" \
    "                             Editing the File $(printf 'N%.0s' $(seq 33))»" "$(e2e_row 1)"
e2e_check "row 2 blank" blank_rows 2 2
e2e_type 1
e2e_wait_for 'New Line:'
e2e_type 'X'
e2e_wait_for 'Ln# 1  X'
e2e_keys Enter
e2e_check "save prompt" e2e_wait_for "You've Made Changes"
e2e_expect "the answers in view" \
    "         Save the File as  $(printf 'N%.0s' $(seq 24))» Y)es A)bort C)hange Name:" \
    "$(e2e_row 14 | sed 's/ *$//')"
e2e_keys c
e2e_wait_for 'to:'
e2e_tmux send-keys -l 'OTHER'
e2e_wait_for 'to: OTHER'
e2e_keys Escape
e2e_check "Escape brings back the answers" e2e_wait_gone 'to: OTHER'
e2e_check "the answers again" e2e_screen_has 'Y)es A)bort C)hange Name:'
e2e_keys c
e2e_wait_for 'to:'
e2e_type 'né.XJB'
e2e_check "saved under the typed name" e2e_wait_for 'exit=0 modes=same'
expect_bytes "a UTF-8 name holds the list" $'n\xc3\xa9.XJB' 'X\r\nB\r\n'
expect_bytes "the long-named file untouched" "$LONG" "$ORIGINAL"
e2e_expect "nothing else written" "2" "$(ls -A "$E2E_WORK" | wc -l)"

# Outside a UTF-8 locale the frames come from the terminal's line-drawing set (the pane keeps
# its letters: l, q, k) and a byte the locale's set lacks is one stand-in each.
only "$CAFE"
e2e_run env LC_ALL=C "$ZIB"
e2e_check "C locale: the title frame in line drawing" e2e_wait_for 'lqqqqqqqqqqqqqqqqqqqqqqqqqqqqqk'
e2e_keys 2
e2e_check "C locale: the name's two bytes as two stand-ins" e2e_wait_for '  caf??.XJB'
e2e_keys 0 Enter
e2e_check "C locale: the confirmation likewise" e2e_wait_for 'Your Choice was: caf??.XJB'
e2e_keys Escape
e2e_check "C locale: Escape leaves" e2e_wait_for 'exit=0 modes=same'

e2e_finish
