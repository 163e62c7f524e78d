#!/usr/bin/env bash
# Every way out of the real zibedit gives the terminal back: each signal that would end it, sent
# at the chooser (a request to end: status 128 + the signal; a fault: killed by that signal, with
# no core), a stack overflow under the smallest stack ncurses starts in, a fault inside the output
# library at the chooser and during the start, and a stop by SIGSTOP with the terminal set cooked
# meanwhile, after which the keys work as before. A description whose Ss takes a string is used
# without it; a TERM holding escape sequences is refused without one of them reaching the
# terminal, and the cursor's shape at the end is the terminal's own where the terminal can be
# told so.
# Usage: restore_e2e.sh PATH-TO-ZIBEDIT PATH-TO-FAULT-LIBRARY PATH-TO-STACK-OUT-LIBRARY
set -u
ZIB=$(realpath "$1")
STACK_OUT=$(realpath "$3")
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/fault_lib.sh"
export LC_ALL=C.UTF-8

printf '*.TMP\r\nOLD.LINE ; note\r\n' >"$E2E_WORK/LIST.XJB"
BEFORE=$(dir_state)

# given_back WHAT EXIT-LINE: the run ended with EXIT-LINE and the terminal is the shell's again.
given_back() {
    e2e_expect "$1: ended so, terminal modes restored" "$2" "$(exit_line)"
    e2e_expect "$1: alternate screen left" 0 "$(e2e_format '#{alternate_on}')"
    e2e_expect "$1: cursor shown" 1 "$(e2e_format '#{cursor_flag}')"
    e2e_check "$1: the shell's screen is back" e2e_screen_has BEFORE-THE-RUN
}

# signal_number NAME: the number of a signal named as kill -l names it, or given as a number.
signal_number() {
    case $1 in
    [0-9]*) echo "$1" ;;
    *) kill -l "$1" ;;
    esac
}

# end_each SIGNALS START-WITH BLOCKED IGNORED NAME...: each signal sent at the chooser of a run
# started with the signals E2E_SIGNALS=SIGNALS sets (seen as those masks) ends the program by
# it, the terminal given back.
end_each() {
    local E2E_SIGNALS=$1 start_with=$2 blocked=$3 ignored=$4 name number what
    shift 4
    for name in "$@"; do
        number=$(signal_number "$name")
        case $name in
        [0-9]*) what="signal $name" ;;
        *) what="SIG$name" ;;
        esac
        [ "$E2E_SIGNALS" = default ] || what="$what, started with $start_with"
        if [ -n "${ZIB_GENERIC_POSIX:-}" ] && [[ $name == 3[23] ]]; then
            echo "skip - $what: the generic POSIX build cannot reach the C library's own signals"
            continue
        fi
        if ! to_chooser 2; then
            e2e_fail "$what: reached" "the chooser did not show"
            continue
        fi
        e2e_check "$what: the program started so" e2e_signals_are "$blocked" "$ignored"
        kill -s "$number" "$(e2e_pid)"
        given_back "$what" "exit=$((128 + number)) modes=same"
        e2e_expect "$what: no file changed, none left behind, no core" "$BEFORE" "$(dir_state)"
    done
}

# --- Requests to end and faults, each at the chooser; 32 and 33 are the C library's own
# real-time signals, which have no name. Every run before starts with every signal at its
# default, none blocked; then with every one blocked, as a tmux pane can start: the program
# unblocks them, and each ends it as before.
REQUESTS="HUP INT QUIT TERM USR1 USR2 ALRM VTALRM PROF XCPU PWR IO PIPE 32 33 RTMIN RTMIN+1
    RTMAX-1 RTMAX"
FAULTS="ILL TRAP SYS STKFLT SEGV BUS FPE ABRT"
NONE=0000000000000000
EVERY=fffffffffffbfeff # all but SIGKILL and SIGSTOP, which no process can block or ignore
# shellcheck disable=SC2086 # the lists split into names
end_each default "" "$NONE" "$NONE" \
    USR1 USR2 ALRM VTALRM PROF XCPU PWR IO PIPE 32 33 RTMIN RTMIN+1 RTMAX-1 RTMAX $FAULTS
# shellcheck disable=SC2086
end_each blocked "every signal blocked" "$EVERY" "$NONE" $REQUESTS $FAULTS
# Every signal ignored besides: a fault takes the program's handler all the same (the kernel
# ends a process on a fault of the hardware, ignored or not).
# shellcheck disable=SC2086
end_each blocked-ignored "every signal blocked and ignored" "$EVERY" "$EVERY" $FAULTS

# A request to end that the program was started with ignored stays ignored, as nohup asks:
# every one of them sent, the program reads keys on and ends as ever.
what="every signal blocked and ignored"
if E2E_SIGNALS=blocked-ignored to_chooser 2; then
    e2e_check "$what: the program started so" e2e_signals_are "$EVERY" "$EVERY"
    for name in $REQUESTS; do
        kill -s "$(signal_number "$name")" "$(e2e_pid)"
    done
    e2e_type 0
    e2e_check "$what: each request to end ignored, the keys read on" \
        e2e_wait_for 'Press Enter to Continue'
    e2e_keys Enter && e2e_wait_for 'Replace Which Line #:' && e2e_keys Enter
    given_back "$what, every request to end sent" "exit=0 modes=same"
else
    e2e_fail "$what: reached" "the chooser did not show"
fi

# --- Stopped by SIGSTOP, the terminal made cooked from outside, continued: the program's own
# modes come back, the screen is drawn again, and Enter still ends a line input.
if to_chooser 2; then
    pid=$(e2e_pid)
    tty=$(e2e_format '#{pane_tty}')
    modes=$(stty -g <"$tty")
    kill -s STOP "$pid"
    e2e_check "SIGSTOP: stopped" e2e_wait_until grep -q '^[0-9]* (.*) T' "/proc/$pid/stat"
    stty sane <"$tty"
    e2e_tmux send-keys -R # the pane cleared, as a shell's prompt would have drawn over it
    e2e_tmux clear-history
    kill -s CONT "$pid"
    e2e_check "SIGCONT: the screen drawn again" e2e_wait_for 'Please Choose One:'
    modes_back() { [ "$(stty -g <"$tty")" = "$modes" ]; }
    e2e_check "SIGCONT: the program's terminal modes back" e2e_wait_until modes_back
    e2e_type 0
    e2e_check "SIGCONT: Enter ends the line input" e2e_wait_for 'Press Enter to Continue'
    # Enter on the unchanged file ends the run: no save question comes.
    e2e_keys Enter && e2e_wait_for 'Replace Which Line #:' && e2e_keys Enter
    given_back "SIGSTOP, SIGCONT" "exit=0 modes=same"
else
    e2e_fail "SIGSTOP: reached" "the chooser did not show"
fi

# --- A stack overflow, with the stack as small as the program starts in (the first of these
# sizes, in KiB, it starts in: about 116 on x86-64 glibc, more under the sanitizers) and with
# the usual 8 MiB. The stack-out library, preloaded, has the key x run the stack out from inside
# the program's read of it.
# overflow_run KIB: a run in a stack of KIB KiB; true once the menu shows, false when the program
# ended without it (too small a stack to start in).
overflow_run() {
    e2e_start_shell
    e2e_run sh -c "'ulimit -s $1 && exec \"\$@\"'" sh env ASAN_OPTIONS=verify_asan_link_order=0 \
        LD_PRELOAD="$STACK_OUT" ZIB_STACK_OUT_KEY=x "$ZIB"
    e2e_wait_until menu_or_ended && e2e_screen_has 'Return to ZIB'
}
menu_or_ended() { e2e_screen_has 'Return to ZIB' || e2e_screen_has 'exit='; }
smallest=
for stack in 64 96 112 116 120 128 160 192 256 384 512 1024 2048 4096; do
    if overflow_run "$stack"; then
        smallest=$stack
        break
    fi
done
e2e_check "stack overflow: the program starts in a stack of some size" test -n "$smallest"
echo "# the smallest stack tried that the program starts in: ${smallest:-none} KiB"
for stack in $smallest 8192; do
    what="stack overflow, ulimit -s $stack"
    if [ "$stack" != "$smallest" ] && ! overflow_run "$stack"; then
        e2e_fail "$what: started" "the program did not start"
        continue
    fi
    e2e_keys x
    given_back "$what" "exit=$((128 + $(kill -l SEGV))) modes=same"
done

# --- A fault inside the output library, the call cut short there (a second call into it waits
# for ever, as into a library that holds a lock): at the chooser's first render, as the cursor's
# shape goes out, and during the start, after raw mode is set, as the description's cursor shape
# is read. The terminal comes back without a call into the library, and the fault ends the
# program.
FAULT_LIB=$(realpath "$2")
MARK="$E2E_TOOLS/fault-struck"
for c in "tputs@2|the chooser" "tiparm|the start"; do
    fault=${c%%|*}
    what="a fault in ${fault%@*} at ${c#*|}"
    rm -f "$MARK"
    e2e_start_shell
    e2e_run env TERM=tmux-256color ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD="$FAULT_LIB" \
        ZIB_FAULT="$fault:SEGV" ZIB_FAULT_MARK="$MARK" "$ZIB"
    if [ "$fault" = tputs@2 ]; then
        e2e_wait_for 'Return to ZIB' && e2e_keys 2
    fi
    e2e_check "$what: struck" e2e_wait_until test -e "$MARK"
    given_back "$what" "exit=$((128 + $(kill -l SEGV))) modes=same"
    [ -z "$(e2e_pid)" ] || kill -s KILL "$(e2e_pid)" 2>/dev/null # hung: not left behind
done

# --- A description whose Ss takes a string, compiled with tic -x into a TERMINFO of the user's:
# such an Ss is treated as absent, so the program starts, shows no shape, and ends as ever.
INFO="$E2E_TOOLS/terminfo"
infocmp -x tmux-256color | sed 's/Ss=[^,]*,/Ss=\\E]0;%p1%s\\007,/' >"$E2E_TOOLS/odd.info"
tic -x -o "$INFO" "$E2E_TOOLS/odd.info"
e2e_expect "Ss with a string: in the description" 'Ss=\E]0;%p1%s\007' \
    "$(TERMINFO="$INFO" infocmp -x tmux-256color | grep -o 'Ss=[^,]*')"
OUT="$E2E_TOOLS/output"
e2e_start_shell
rm -f "$OUT"
e2e_tmux pipe-pane -o "cat >>'$OUT'"
e2e_run env TERMINFO="$INFO" TERM=tmux-256color "$ZIB"
e2e_check "Ss with a string: the program starts" e2e_wait_for 'Return to ZIB'
e2e_keys 2 && e2e_wait_for 'Please Choose One:' && e2e_type 0 &&
    e2e_wait_for 'Press Enter to Continue' && e2e_keys Enter &&
    e2e_wait_for 'Replace Which Line #:' && e2e_keys Enter &&
    e2e_wait_for 'Y)es A)bort C)hange Name:' && e2e_keys a
given_back "Ss with a string" "exit=0 modes=same"
e2e_expect "Ss with a string: neither it nor a shape sent" "" \
    "$(grep -aoE $'\033\\]0;|\033\\[[0-9] q' "$OUT")"

# --- TERM with escape sequences in it: refused, and standard error holds none of them.
e2e_start_shell
ERR="$E2E_TOOLS/stderr"
e2e_type "TERM=\$(printf 'x\\033]0;OWNED\\007\\033[2J') $E2E_TOOLS/run $ZIB 2>$ERR"
e2e_expect "escapes in TERM: refused" "exit=1 modes=same" "$(exit_line)"
e2e_expect "escapes in TERM: no escape byte on standard error" 0 \
    "$(tr -cd '\033\007' <"$ERR" | wc -c)"
e2e_expect "escapes in TERM: the value shown escaped" \
    'zibedit: cannot use the terminal type "x\x1b]0;OWNED\x07\x1b[2J"' "$(head -n 1 "$ERR")"

# --- The cursor's shape at the end: DECSCUSR 0 (the user's own) where Ss is DECSCUSR, as in
# xterm's and tmux's descriptions, never Se's fixed steady block; a terminal without Ss is sent
# no shape at all.
OUT="$E2E_TOOLS/output"
for c in "xterm-256color|yes" "tmux-256color|yes" "screen|no"; do
    term=${c%%|*}
    decscusr=${c##*|}
    e2e_start_shell
    rm -f "$OUT"
    e2e_tmux pipe-pane -o "cat >>'$OUT'"
    e2e_run env TERM="$term" "$ZIB"
    e2e_wait_for 'Return to ZIB' && e2e_keys 2 && e2e_wait_for 'Please Choose One:' &&
        e2e_type 0 && e2e_wait_for 'Press Enter to Continue' && e2e_keys Enter &&
        e2e_wait_for 'Replace Which Line #:' && e2e_keys Enter
    exit_line >/dev/null
    shapes=$(grep -ao $'\033\\[[0-9] q' "$OUT" | tr -d '\033' | tr '\n' ' ')
    if [ "$decscusr" = yes ]; then
        e2e_expect "TERM=$term: underline, then the terminal's own shape" "[3 q [0 q " "$shapes"
    else
        e2e_expect "TERM=$term: no shape sent" "" "$shapes"
    fi
done

e2e_finish
