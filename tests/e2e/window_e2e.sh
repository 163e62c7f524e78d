#!/usr/bin/env bash
# The real zibedit in windows of other sizes: a default terminal window of 80x24 shows every
# screen (rows 1-24 of the PC's; the view follows a cursor on row 25), a smaller one shows a
# notice from the first start on and drops what is typed until the window is large enough.
# Usage: window_e2e.sh PATH-TO-ZIBEDIT
set -u
ZIB=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8

# shot NAME: the pane, colours too, once it has stopped changing, kept as NAME.
shot() {
    e2e_settled
    e2e_screen_sgr >"$E2E_TOOLS/$E2E_SIZE.$1"
}

# save_road: the menu, the chooser's confirmation (row 24), the editor and the save question
# shot one by one, line 2 replaced and saved with Y.
save_road() {
    printf '*.TMP\r\nOLD.LINE\r\n' >"$E2E_WORK/ONE.XJB"
    e2e_start_shell && e2e_run "$ZIB" && e2e_wait_for 'Return to ZIB' && shot menu
    e2e_keys 2 && e2e_wait_for 'Please Choose One:' && e2e_type 0 &&
        e2e_wait_for 'Press Enter to Continue' && shot confirmation
    e2e_keys Enter && e2e_wait_for 'Replace Which Line #:' && shot editor
    e2e_type 2 && e2e_wait_for 'New Line:' && e2e_type NEW.LINE &&
        e2e_wait_for 'Ln# 2  NEW.LINE' && e2e_keys Enter &&
        e2e_wait_for 'Y)es A)bort C)hange Name:' && shot question
    e2e_keys y
    e2e_check "$E2E_SIZE: saved, status 0" e2e_wait_for 'exit=0 modes=same'
    e2e_expect "$E2E_SIZE: the file's bytes" "$(printf '*.TMP\r\nNEW.LINE\r\n' | od -An -c)" \
        "$(od -An -c "$E2E_WORK/ONE.XJB")"
}

# scroll_road: Ctrl-Js typed into a line scroll the screen until the cursor is on row 25; the
# text of the pane and where its cursor is are kept.
scroll_road() {
    e2e_start_shell && e2e_run "$ZIB" && e2e_wait_for 'Return to ZIB'
    e2e_keys 2 && e2e_wait_for 'Please Choose One:' && e2e_type 0 &&
        e2e_wait_for 'Press Enter to Continue' && e2e_keys Enter &&
        e2e_wait_for 'Replace Which Line #:' && e2e_type 1 && e2e_wait_for 'New Line:'
    e2e_keys C-j C-j C-j C-j C-j C-j SCROLLED && e2e_wait_for SCROLLED && e2e_settled
    e2e_screen >"$E2E_TOOLS/$E2E_SIZE.scrolled"
    e2e_format '#{cursor_x} #{cursor_y} #{cursor_flag}' >"$E2E_TOOLS/$E2E_SIZE.cursor"
    kill -TERM "$(e2e_pid)"
    e2e_wait_run_ended
}

for E2E_SIZE in 80x25 80x24; do
    save_road
    scroll_road
done

# 80x24 shows rows 1-24 of what 80x25 shows, cell for cell.
for screen in menu confirmation editor question; do
    e2e_expect "80x24: the $screen whole" "$(head -n 24 "$E2E_TOOLS/80x25.$screen")" \
        "$(cat "$E2E_TOOLS/80x24.$screen")"
done
e2e_check "80x24: the confirmation is on the last row" \
    grep -q 'Press Enter to Continue' <(sed -n 24p "$E2E_TOOLS/80x24.confirmation")
# Once the cursor is on row 25, 80x24 shows rows 2-25, the cursor on its last row.
e2e_expect "80x24: the view follows the cursor to row 25" \
    "$(sed -n 2,25p "$E2E_TOOLS/80x25.scrolled")" "$(cat "$E2E_TOOLS/80x24.scrolled")"
e2e_expect "80x25: the cursor on row 25" "27 24 1" "$(cat "$E2E_TOOLS/80x25.cursor")"
e2e_expect "80x24: the cursor on the last row" "27 23 1" "$(cat "$E2E_TOOLS/80x24.cursor")"

# 80x23: the notice from the start, worded for it; a key typed there does nothing, and keys act
# again once the window is large enough.
E2E_SIZE=80x23
e2e_start_shell && e2e_run "$ZIB"
e2e_check "80x23: the notice" \
    e2e_wait_for 'needs a terminal of at least 80x24; this one is 80x23.'
e2e_check "80x23: worded for a first start" e2e_screen_lacks 'again'
e2e_keys 2
e2e_check "80x23: a key does nothing" e2e_settled
e2e_tmux resize-window -x 80 -y 24
e2e_check "80x24 again: the menu, not the chooser" e2e_wait_for 'Return to ZIB'
e2e_check "80x24 again: no chooser" e2e_screen_lacks 'Please Choose One:'
e2e_keys 2
e2e_check "80x24 again: keys act" e2e_wait_for 'Please Choose One:'
e2e_keys Escape && e2e_wait_for '←' && e2e_keys Enter
e2e_check "80x24 again: Escape ends the run" e2e_wait_for 'exit=0 modes=same'

e2e_finish
