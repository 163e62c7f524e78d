#!/usr/bin/env bash
# zibedit.exe under wine in an 80x25 tmux pane: the title and menu cell by cell in their colours,
# a key of each group as the key log has the PC bytes, Ctrl+C a key, the chooser, an edit saved
# by Y and by C, the question when the file changed on disk, a read-only, a hidden and a linked
# file through the save, the notice of a window too small,
# the console given back at the end, and the refusal of an input that is no console.
# What wine's console cannot deliver is left out, not made up: it never sees the terminal's
# resize (the window keeps its first size), gives the keypad's digits as the main row's keys and
# the grey keys without their enhanced flag (so as the keypad's with NumLock off), has no AltGr
# and no Ctrl+Break, and ends the program outright at the terminal's SIGHUP or SIGTERM where
# Windows would send the console's close event; the pure table of tests/test_console_keys.cpp
# covers the keys.
# Usage: console_e2e.sh PATH-TO-ZIBEDIT.EXE
set -u
if [ $# -lt 1 ] || [ ! -f "$1" ]; then
    echo "usage: console_e2e.sh PATH-TO-ZIBEDIT.EXE" >&2
    exit 2
fi
ZIB=$(realpath "$1")
export LC_ALL=C.UTF-8
source "$(dirname "$0")/wine_lib.sh"

printf 'C:\\\r\nD:\\BACKUP\r\nWORK\r\nXJB\r\n/v1440\r\n' >"$E2E_WORK/SAMPLE.DFT"
printf '*.TMP\r\nOLD.LINE ; to replace\r\n*.$$$\r\n' >"$E2E_WORK/TWO.XJB"
KEYLOG="$E2E_TOOLS/keys.log"

# --- Standard input that is no console: told, status 1, before any screen.
refusal=$(cd "$E2E_WORK" && wine "$ZIB" </dev/null 2>&1 >/dev/null)
status=$?
refusal=${refusal%$'\r'} # the C runtime ends a line of its text mode with CR LF
e2e_expect "no console: status 1" 1 "$status"
e2e_expect "no console: told" "zibedit: standard input and output must be a console" "$refusal"

# --- The title screen and the menu, cell by cell where it matters.
e2e_start_shell
e2e_run env ZIBEDIT_KEYLOG="$KEYLOG" TERM=xterm-256color wine "$ZIB"
if e2e_wait_for " Return to ZIB"; then
    e2e_pass "the menu appears"
else
    e2e_fail "the menu appears" "no menu within ${E2E_TIMEOUT}s"
fi
e2e_check_menu_screen
e2e_expect "the console's title" zibedit "$(e2e_format '#{pane_title}')"

# --- A key of each group, which the menu ignores: the key log has the PC bytes each gave, one
# line a key. Alt+Up gives nothing here: wine gives the grey arrows as the keypad's, and Alt with
# the keypad types a character code on the PC. Ctrl+C is a key, and stops nothing.
MENU=$(e2e_screen_sgr)
log_lines() { grep -c ' gave ' "$KEYLOG" 2>/dev/null; }
log_has() { [ "$(log_lines)" -ge "$1" ]; }
GAVE=()
# press KEY BYTES: the key (a tmux key name, or text given as -l TEXT), and the PC bytes it
# gives, "" for none; each that gives bytes is waited for in the log, so none overtakes another.
press() {
    if [ "$1" = -l ]; then
        e2e_tmux send-keys -l "$2"
        shift
    else
        e2e_keys "$1"
    fi
    if [ -n "$2" ]; then
        GAVE+=("$2")
        e2e_wait_until log_has ${#GAVE[@]} || e2e_fail "the key $1 logged" "$(log_lines) lines"
    fi
}
press F1 "00 3b"
press S-F5 "00 58"
press C-F5 "00 62"
press M-F5 "00 6c"
press F11 "00 85"
press S-F12 "00 88"
press M-a "00 1e"
press C-M-a "00 1e"
press C-c "03"
press M-Up ""
press Up "00 48"
press C-Up "00 8d"
press -l $'\e[H' "00 47" # Home as xterm sends it; wine reads no other form
press Tab "09"
press BTab "00 0f"
press BSpace "08"
press KP7 "37"
press KP- "2d"
press -l é "82"
e2e_check "the keys leave the menu as it was" e2e_settled
e2e_expect "the menu is as it was" "$MENU" "$(e2e_screen_sgr)"
e2e_keys Escape
e2e_expect "Escape ends it" "exit=0 modes=same" "$(exit_line)"
GAVE+=("1b")
want=$(printf '%s\n' "${GAVE[@]}")
e2e_expect "each key's PC bytes, in order" "$want" "$(sed -n 's/.* gave //p' "$KEYLOG" 2>/dev/null)"
e2e_expect "the cursor shown again" 1 "$(e2e_format '#{cursor_flag}')"
e2e_check "the console's title given back" test "$(e2e_format '#{pane_title}')" != zibedit

# --- Alt+N is the scan code of "1": the menu goes on to the chooser, whose Escape and Enter end
# the program. Each key waits for the last one's effect: wine's console reads an Escape with
# another key close behind it as Alt with that key.
zib_run
e2e_wait_for " Return to ZIB"
e2e_keys M-n
e2e_check "Alt+N: the chooser" e2e_wait_for "Please Choose One:"
e2e_check "Alt+N: the defaults file listed" e2e_screen_has "SAMPLE.DFT"
e2e_expect "the cursor shown after the prompt, column 39 of row 22" "1 38,21" \
    "$(e2e_format '#{cursor_flag} #{cursor_x},#{cursor_y}')"
e2e_keys Escape
e2e_check "the chooser echoes Escape" e2e_wait_for "Please Choose One: ←"
e2e_keys Enter
e2e_expect "the chooser's Escape ends it" "exit=0 modes=same" "$(exit_line)"

# --- An edit saved by Y: the file's bytes afterwards.
to_save_prompt 2 TWO.XJB 2 NEW.LINE
e2e_expect "Y) in yellow on red" "fg=93 bg=41 bold=0 reverse=0" "$(e2e_style_at 36 14)"
e2e_keys y
e2e_expect "saved by Y, ended" "exit=0 modes=same" "$(exit_line)"
expect_file "saved by Y with CR LF, the comment gone" TWO.XJB '*.TMP\r\nNEW.LINE\r\n*.$$$\r\n'

# --- Saved by C under a new name; the old file stays as it was.
to_save_prompt 2 TWO.XJB 1 FIRST.LINE
e2e_keys c
e2e_check "the new name asked" e2e_wait_for "Change TWO.XJB to:"
e2e_type COPY.XJB
e2e_expect "saved by C, ended" "exit=0 modes=same" "$(exit_line)"
expect_file "the new name holds the list" COPY.XJB 'FIRST.LINE\r\nNEW.LINE\r\n*.$$$\r\n'
expect_file "the old name untouched" TWO.XJB '*.TMP\r\nNEW.LINE\r\n*.$$$\r\n'

# --- Another program changes the file between the reading and the saving: the question, and an
# answer other than Y keeps the other's text.
to_save_prompt 2 TWO.XJB 1 MINE
printf 'OTHER\r\n' >"$E2E_WORK/TWO.XJB"
e2e_keys y
e2e_check "changed on disk: the question shows" \
    e2e_wait_for "'TWO.XJB' CHANGED ON DISK: Y OVERWRITES IT, OTHER KEYS KEEP IT"
e2e_keys n
e2e_check "changed on disk, other key: the save question again" \
    e2e_wait_for 'Y)es A)bort C)hange Name:'
e2e_keys a
e2e_expect "changed on disk, then A: ended" "exit=0 modes=same" "$(exit_line)"
expect_file "changed on disk: the other's text stays" TWO.XJB 'OTHER\r\n'
e2e_expect "no temporary file left" "COPY.XJB SAMPLE.DFT TWO.XJB" "$(cd "$E2E_WORK" && echo *)"

# --- A name from the command line, in characters outside ASCII: the system's UTF-16 arguments
# reach the screen as the name's CP437.
printf 'OLD\r\n' >"$E2E_WORK/CAFÉ.XJB"
zib_run CAFÉ.XJB
e2e_check "a named file outside ASCII opens at once" e2e_wait_for "Editing the File CAFÉ.XJB"
e2e_check "its line shown" e2e_screen_has "Ln# 1  OLD"
e2e_keys Enter # no line chosen, nothing changed: the end
e2e_expect "the named file's run ends" "exit=0 modes=same" "$(exit_line)"
rm -f "$E2E_WORK/CAFÉ.XJB"

# --- What the file was, the save keeps: a read-only file refused and left whole, a hidden one
# still hidden, one with another name written in place so that both names show the new text.
printf 'OLD\r\n' >"$E2E_WORK/READONLY.XJB"
chmod 444 "$E2E_WORK/READONLY.XJB"
to_save_prompt 2 READONLY.XJB 1 NEW
e2e_keys y
e2e_check "read-only: the refusal shows" \
    e2e_wait_for "CANNOT SAVE 'READONLY.XJB': THE FILE IS READ-ONLY, PRESS A KEY"
e2e_keys k
e2e_check "read-only: the question again" e2e_wait_gone 'CANNOT SAVE'
e2e_keys a
e2e_expect "read-only, then A: ended" "exit=0 modes=same" "$(exit_line)"
expect_file "read-only: the file untouched" READONLY.XJB 'OLD\r\n'

printf 'OLD\r\n' >"$E2E_WORK/HIDDEN.XJB"
(cd "$E2E_WORK" && wine attrib +h HIDDEN.XJB)
to_save_prompt 2 HIDDEN.XJB 1 NEW
e2e_keys y
e2e_expect "hidden: saved" "exit=0 modes=same" "$(exit_line)"
expect_file "hidden: the new text" HIDDEN.XJB 'NEW\r\n'
e2e_check "hidden: still hidden" \
    eval '(cd "$E2E_WORK" && wine attrib HIDDEN.XJB) | grep -q "^A *H "'

printf 'OLD\r\n' >"$E2E_WORK/LINKED.XJB"
ln "$E2E_WORK/LINKED.XJB" "$E2E_WORK/TWIN"
to_save_prompt 2 LINKED.XJB 1 NEW
e2e_keys y
e2e_expect "two names: saved" "exit=0 modes=same" "$(exit_line)"
expect_file "two names: the new text" LINKED.XJB 'NEW\r\n'
expect_file "two names: the other name shows it too" TWIN 'NEW\r\n'
e2e_expect "two names: still one file" 2 "$(stat -c %h "$E2E_WORK/TWIN")"
e2e_expect "no temporary file left after them" \
    "COPY.XJB HIDDEN.XJB LINKED.XJB READONLY.XJB SAMPLE.DFT TWIN TWO.XJB" \
    "$(cd "$E2E_WORK" && echo *)"

# --- A window smaller than 80x24 from the start: the notice tells both sizes, and keys do
# nothing meanwhile (wine's console keeps the size it started with, so the screen cannot come
# back here: a resize is the table's and a real console's to show).
E2E_SIZE=60x20
e2e_start_shell
zib_run
if e2e_wait_for "needs a console window of at least 80x24"; then
    e2e_check "the notice tells the window's size" e2e_screen_has "60x20"
else
    e2e_fail "a small window shows the notice" "no notice"
fi
NOTICE=$(e2e_screen_sgr)
e2e_keys Escape 4
e2e_check "keys under the notice do nothing" e2e_settled
e2e_expect "the notice stays" "$NOTICE" "$(e2e_screen_sgr)"
e2e_check "the program still runs" e2e_screen_lacks "exit="

e2e_finish
