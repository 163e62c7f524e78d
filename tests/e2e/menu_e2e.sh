#!/usr/bin/env bash
# The title screen and main menu of the real binary in an 80x25 tmux pane: frames, texts,
# colours, the hidden cursor, keys, every way out, and the terminal given back each time.
# Usage: bash menu_e2e.sh PATH-TO-ZIBEDIT

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: bash menu_e2e.sh PATH-TO-ZIBEDIT" >&2
    exit 2
fi
ZIBEDIT=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
export LC_ALL=C.UTF-8
source "$(dirname "$0")/lib.sh"

printf 'C:\\\r\nD:\\BACKUP\r\nWORK\r\nXJB\r\n/v1440\r\n' >"$E2E_WORK/SAMPLE.DFT"
printf '*.TMP\r\n*.BAK\r\n' >"$E2E_WORK/WORK.XJB"
printf 'C:\\DATA\r\n' >"$E2E_WORK/WORK.JBK"

MENU_LAST_ITEM=" Return to ZIB"

# Starts zibedit from a shell in a fresh pane and waits for the whole menu.
start_menu() {
    e2e_start_shell && e2e_run "$@" && e2e_wait_for "$MENU_LAST_ITEM"
}

# The checks after every way out: status, input modes, cursor, and the shell's screen back.
check_ended() {
    local how=$1 status=$2
    if ! e2e_wait_run_ended; then
        e2e_fail "$how: the program ends" "no exit line"
        return
    fi
    e2e_expect "$how: exit status and terminal modes" "exit=$status modes=same" \
        "$(e2e_screen | grep -o 'exit=[0-9]* modes=[a-z]*')"
    e2e_expect "$how: alternate screen left" 0 "$(e2e_format '#{alternate_on}')"
    e2e_expect "$how: cursor shown again" 1 "$(e2e_format '#{cursor_flag}')"
    e2e_expect "$how: keypad back in normal mode" 00 \
        "$(e2e_format '#{keypad_flag}#{keypad_cursor_flag}')"
    e2e_check "$how: the shell's screen is back" e2e_screen_has BEFORE-THE-RUN
    e2e_check "$how: no trace of the menu" e2e_screen_lacks "ZIB - BACKUP"
}

# --- The title screen, cell by cell where it matters.
if start_menu "$ZIBEDIT"; then
    e2e_pass "the menu appears"
else
    e2e_fail "the menu appears" "no '$MENU_LAST_ITEM' within ${E2E_TIMEOUT}s"
fi
e2e_check_menu_screen
# The keys send what the terminal description says they send: its application mode.
e2e_expect "keypad in application mode" 11 "$(e2e_format '#{keypad_flag}#{keypad_cursor_flag}')"

# --- Keys the menu ignores, then Escape, which proves the program still read keys after them.
MENU=$(e2e_screen_sgr)
e2e_keys x q F5 Enter Up
e2e_tmux send-keys -l $'\e[11;5#~\e[<0;3;4M' # sequences with no PC meaning
e2e_check "ignored keys change nothing" e2e_settled
e2e_expect "ignored keys leave the menu as it was" "$MENU" "$(e2e_screen_sgr)"
e2e_keys Escape
check_ended "Escape" 0

# --- "4".
start_menu "$ZIBEDIT"
e2e_keys 4
check_ended "key 4" 0

# --- Alt+N is the scan code of "1": the menu goes on to the chooser.
start_menu "$ZIBEDIT"
e2e_keys M-n
if e2e_wait_gone "$MENU_LAST_ITEM"; then
    e2e_pass "Alt+N leaves the menu"
    if e2e_screen_has "exit="; then
        e2e_expect "Alt+N: the program ended well" "exit=0 modes=same" \
            "$(e2e_screen | grep -o 'exit=[0-9]* modes=[a-z]*')"
    fi
else
    e2e_fail "Alt+N leaves the menu" "the menu stayed"
fi

# --- Signals from another process end the program with the terminal restored.
for signal in TERM:143 HUP:129 INT:130 SEGV:139; do
    start_menu "$ZIBEDIT"
    kill -s "${signal%%:*}" "$(e2e_pid)"
    check_ended "SIG${signal%%:*}" "${signal##*:}"
done

# --- A window smaller than 80x24: a notice, keys dropped meanwhile, the menu back when large
# enough.
start_menu "$ZIBEDIT"
e2e_tmux resize-window -x 60 -y 20
if e2e_wait_for "needs a terminal of at least 80x24"; then
    e2e_check "the notice tells the size" e2e_screen_has "60x20"
else
    e2e_fail "a small window shows the notice" "no notice"
fi
e2e_tmux resize-window -x 80 -y 25
e2e_check "the menu comes back" e2e_wait_for "$MENU_LAST_ITEM"
e2e_expect "the menu comes back whole" "$MENU" "$(e2e_screen_sgr)"
e2e_tmux resize-window -x 70 -y 25
e2e_wait_for "70x25"
e2e_keys Escape
e2e_check "Escape under the notice does nothing" e2e_settled
e2e_check "the program still runs" e2e_screen_lacks "exit="
e2e_tmux resize-window -x 80 -y 25
e2e_wait_for "$MENU_LAST_ITEM"
e2e_keys Escape
check_ended "Escape once the menu is back" 0

# --- The Escape wait: a lone Escape at the menu leaves once the input has been quiet for the
# escape delay, 25 ms unless ESCDELAY says otherwise. The waits' time limits are read from the
# poll recorder, not timed: the program waits without a limit for a key, and only the escape
# delay while a lone Escape may still begin a longer key.
POLL_LOG="$E2E_TOOLS/polls"
for c in "|25" "60|60"; do
    escdelay=${c%%|*}
    wait=${c##*|}
    what="Escape wait, ESCDELAY ${escdelay:-unset}"
    rm -f "$POLL_LOG"
    setting="-u ESCDELAY"
    [ -z "$escdelay" ] || setting="ESCDELAY=$escdelay"
    start_menu env $setting ASAN_OPTIONS=verify_asan_link_order=0 \
        LD_PRELOAD="$E2E_POLL_RECORD" ZIB_POLL_LOG="$POLL_LOG" "$ZIBEDIT"
    e2e_keys Escape
    check_ended "$what: a lone Escape leaves" 0
    e2e_expect "$what: the waits for input, by their limits" "-1 $wait" \
        "$(sort -un "$POLL_LOG" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"
done

# --- An 8-colour terminal: bright colours by bold.
start_menu env TERM=tmux "$ZIBEDIT"
e2e_expect "8 colours: screen" "fg=37 bg=44 bold=1 reverse=0" "$(e2e_style_at 1 1)"
e2e_expect "8 colours: number" "fg=33 bg=41 bold=1 reverse=0" "$(e2e_style_at 27 14)"
e2e_expect "8 colours: frame glyph" "╔" "$(e2e_text_at 19 10 1)"
e2e_keys Escape
check_ended "8 colours, Escape" 0

# --- Refusals, each with one line on standard error and status 1.
"$ZIBEDIT" </dev/null >/dev/null 2>"$E2E_TOOLS/stderr"
status=$?
e2e_expect "stdin not a terminal: status" 1 "$status"
e2e_expect "stdin not a terminal: one line" "1" "$(wc -l <"$E2E_TOOLS/stderr")"
e2e_start_shell
e2e_run env TERM=no-such-terminal "$ZIBEDIT"
e2e_wait_run_ended
e2e_expect "unknown terminal type: status" "exit=1 modes=same" \
    "$(e2e_screen | grep -o 'exit=[0-9]* modes=[a-z]*')"
e2e_check "unknown terminal type: says so" e2e_screen_has "zibedit: cannot use the terminal type"
# A terminal that cannot place the cursor: refused the same way, and nothing is drawn, so the
# pane holds just the marker, the one line and the exit line under the command.
e2e_start_shell
e2e_run env TERM=dumb "$ZIBEDIT"
e2e_wait_run_ended
e2e_expect "terminal without cursor placement: status" "exit=1 modes=same" \
    "$(e2e_screen | grep -o 'exit=[0-9]* modes=[a-z]*')"
e2e_expect "terminal without cursor placement: says so, nothing drawn" \
    "BEFORE-THE-RUN|zibedit: cannot use the terminal type \"dumb\": it cannot place the cursor|" \
    "$(e2e_screen | sed -n '/^BEFORE-THE-RUN$/,/^exit=/p' | grep -v '^exit=' | tr '\n' '|')"
e2e_expect "terminal without cursor placement: alternate screen never entered" 0 \
    "$(e2e_format '#{alternate_on}')"

e2e_finish
