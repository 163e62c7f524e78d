# Helpers for the end-to-end tests: the real zibedit in a real terminal, a tmux pane (80x25, or
# the size E2E_SIZE names) on a private tmux server, driven by send-keys and read back with
# capture-pane.
#
# Source it from a test script, which then calls e2e_start, e2e_wait_for, e2e_check ... and ends
# with e2e_finish. Every wait has a deadline; nothing waits a fixed time to be in step.

set -u

E2E_SERVER="zib-e2e-$$-0"
E2E_STARTS=0
E2E_WORK=$(mktemp -d)  # the program's current directory: example files only
E2E_TOOLS=$(mktemp -d) # helper scripts, kept out of the program's sight
E2E_PASSED=0
E2E_FAILED=0
E2E_TIMEOUT=${E2E_TIMEOUT:-10} # seconds any one wait may take
E2E_SIZE=${E2E_SIZE:-80x25}    # COLUMNSxROWS of the pane of the next e2e_start

e2e_tmux() { tmux -L "$E2E_SERVER" "$@"; }

e2e_cleanup() {
    tmux -L "$E2E_SERVER" kill-server >/dev/null 2>&1
    rm -rf "$E2E_WORK" "$E2E_TOOLS"
}
trap e2e_cleanup EXIT

# Every run starts through the signal launcher the tests build (E2E_SIGNAL_START, set by the
# test's CMake), never with what tmux handed the pane: its server can start the pane with every
# signal blocked.
if [ ! -x "${E2E_SIGNAL_START:-}" ]; then
    echo "E2E_SIGNAL_START must name the signal launcher (zib_signal_start)" >&2
    exit 2
fi
cp "$E2E_SIGNAL_START" "$E2E_TOOLS/signal_start"

# The run helper: starts a command as the shell's foreground job (so it owns the terminal),
# with its signals as E2E_SIGNALS names (default: every one at its default action, none
# blocked; see signal_start.cpp for the others), notes its pid in zib.pid and the signals it
# starts with ignored and blocked in zib.signals, and then prints its exit status and whether
# the terminal's modes came back as they were, as "exit=N modes=same|changed (run K)", K the
# run's number (E2E_RUN_NUMBER), which tells its report from the last run's.
cat >"$E2E_TOOLS/run" <<'EOF'
#!/bin/sh
ulimit -c 0
before=$(stty -g)
"$E2E_TOOLS/signal_start" "${E2E_SIGNALS:-default}" "$E2E_TOOLS/zib.pid" "$@"
status=$?
if [ "$(stty -g)" = "$before" ]; then modes=same; else modes=changed; fi
echo "exit=$status modes=$modes (run ${E2E_RUN_NUMBER:-0})"
EOF
chmod +x "$E2E_TOOLS/run"

# e2e_start COMMAND: a fresh server with one pane of E2E_SIZE running COMMAND in the work
# directory.
# The pane stays after COMMAND ends, so its exit status can be read. Each start has a server of
# its own name: a client can reach a server that is still shutting down.
e2e_start() {
    e2e_tmux kill-server >/dev/null 2>&1
    E2E_STARTS=$((E2E_STARTS + 1))
    E2E_SERVER="zib-e2e-$$-$E2E_STARTS"
    e2e_tmux -f /dev/null new-session -d -x "${E2E_SIZE%x*}" -y "${E2E_SIZE#*x}" \
        -c "$E2E_WORK" 'sleep 600' &&
        e2e_tmux set-option -g remain-on-exit on &&
        e2e_tmux respawn-pane -k -c "$E2E_WORK" \
            "env E2E_TOOLS='$E2E_TOOLS' PS1='$ ' ENV= $1"
}

# e2e_start_shell: a plain sh in the pane, ready for e2e_type.
e2e_start_shell() {
    e2e_start sh && e2e_wait_for '$'
}

# e2e_type TEXT: types TEXT into the pane and presses Enter.
e2e_type() { e2e_tmux send-keys -l "$1" && e2e_tmux send-keys Enter; }

# e2e_keys KEY...: tmux key names (Escape, M-n, F5) or characters.
e2e_keys() { e2e_tmux send-keys "$@"; }

# e2e_run ARGS...: clears the pane, prints a marker, then runs ARGS through the run helper, with
# the signals E2E_SIGNALS names in the test script (default when unset). The marker shows
# afterwards whether the pane got its previous contents back.
E2E_RUN_NUMBER=0
e2e_run() {
    rm -f "$E2E_TOOLS/zib.pid" "$E2E_TOOLS/zib.pid.signals"
    E2E_RUN_NUMBER=$((E2E_RUN_NUMBER + 1))
    local signals=${E2E_SIGNALS:-default}
    e2e_type "clear; echo BEFORE-THE-RUN; E2E_RUN_NUMBER=$E2E_RUN_NUMBER E2E_SIGNALS=$signals $E2E_TOOLS/run $*"
}

# e2e_wait_run_ended: until the last run's own report is on the pane. A program that ends at
# once can end before the shell has cleared the last run's report away.
e2e_wait_run_ended() { e2e_wait_for "(run $E2E_RUN_NUMBER)"; }

e2e_pid() { cat "$E2E_TOOLS/zib.pid" 2>/dev/null; }

# e2e_signals_are BLOCKED IGNORED: the last run started with these masks (16 hex digits each).
e2e_signals_are() {
    [ "$(cat "$E2E_TOOLS/zib.pid.signals" 2>/dev/null)" = "$(printf 'SigBlk:\t%s\nSigIgn:\t%s' \
        "$1" "$2")" ]
}

# e2e_signals_default: the last run started with no signal ignored or blocked.
e2e_signals_default() { e2e_signals_are 0000000000000000 0000000000000000; }

e2e_screen() { e2e_tmux capture-pane -p; }
e2e_screen_sgr() { e2e_tmux capture-pane -p -e; }
e2e_format() { e2e_tmux display-message -p "$1"; }

# e2e_row N: row N (1-based) of the pane as text.
e2e_row() { e2e_screen | sed -n "${1}p"; }

# e2e_text_at COLUMN ROW LENGTH: LENGTH characters from (COLUMN, ROW), 1-based.
e2e_text_at() {
    local line
    line=$(e2e_row "$2")
    printf '%s' "${line:$(($1 - 1)):$3}"
}

# e2e_style_at COLUMN ROW: the SGR state of the cell at (COLUMN, ROW), replayed from the
# captured escapes, as "fg=N bg=N bold=0|1 reverse=0|1" (N the SGR code: 30-37, 90-97, 38;5;n,
# 40-47, 100-107, 48;5;n, or "default"). tmux writes only the changes, from the first row on.
e2e_style_at() {
    e2e_tmux capture-pane -p -e -N | perl -e '
        my ($want_column, $want_row) = @ARGV;
        my ($fg, $bg, $bold, $rev) = ("default", "default", 0, 0);
        my $row = 0;
        while (my $line = <STDIN>) {
            utf8::decode($line);
            chomp $line;
            ++$row;
            my $column = 0;
            while (length $line) {
                if ($line =~ s/^\e\[([0-9;:]*)m//) {
                    my @p = split /[;:]/, $1;
                    @p = (0) unless @p;
                    while (@p) {
                        my $n = shift @p;
                        if ($n == 0) { ($fg, $bg, $bold, $rev) = ("default", "default", 0, 0) }
                        elsif ($n == 1) { $bold = 1 }
                        elsif ($n == 22) { $bold = 0 }
                        elsif ($n == 7) { $rev = 1 }
                        elsif ($n == 27) { $rev = 0 }
                        elsif (($n >= 30 && $n <= 37) || ($n >= 90 && $n <= 97)) { $fg = $n }
                        elsif (($n >= 40 && $n <= 47) || ($n >= 100 && $n <= 107)) { $bg = $n }
                        elsif ($n == 39) { $fg = "default" }
                        elsif ($n == 49) { $bg = "default" }
                        elsif ($n == 38 || $n == 48) {
                            my $kind = shift @p // 0;
                            my $value = $kind == 5 ? "$n;5;" . (shift @p // 0)
                                      : "$n;2;" . join(";", splice(@p, 0, 3));
                            if ($n == 38) { $fg = $value } else { $bg = $value }
                        }
                    }
                } elsif ($line =~ s/^\e[^a-zA-Z]*[a-zA-Z]//) {
                } else {
                    $line =~ s/^.//s;
                    if ($row == $want_row && ++$column == $want_column) {
                        print "fg=$fg bg=$bg bold=$bold reverse=$rev\n";
                        exit 0;
                    }
                }
            }
        }
        print "no cell at ($want_column, $want_row)\n";
    ' "$1" "$2"
}

# e2e_wait_until COMMAND...: runs COMMAND until it succeeds or the deadline passes.
e2e_wait_until() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until "$@"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            return 1
        fi
        sleep 0.05
    done
}

e2e_screen_has() { e2e_screen | grep -qF -- "$1"; }
e2e_screen_lacks() { ! e2e_screen_has "$1"; }
e2e_pane_dead() { [ "$(e2e_format '#{pane_dead}')" = 1 ]; }

# e2e_wait_for TEXT / e2e_wait_gone TEXT: until the pane shows TEXT / no longer shows it, and
# the program is not running on (e2e_program_asleep): TEXT can show while the rest of the
# screen is still on its way, and the checks after a wait read the rest too.
e2e_shows_drawn() { e2e_screen_has "$1" && e2e_program_asleep; }
e2e_lacks_drawn() { e2e_screen_lacks "$1" && e2e_program_asleep; }
e2e_wait_for() { e2e_wait_until e2e_shows_drawn "$1"; }
e2e_wait_gone() { e2e_wait_until e2e_lacks_drawn "$1"; }

# e2e_wait_dead: until the pane's command has ended; then e2e_dead_status gives its status.
e2e_wait_dead() { e2e_wait_until e2e_pane_dead; }
e2e_dead_status() { e2e_format '#{pane_dead_status}'; }

# e2e_input_read: the pane's terminal holds no input that its program has not read yet.
e2e_input_read() {
    perl -e 'use Fcntl;
        sysopen(my $tty, $ARGV[0], O_RDONLY | O_NOCTTY | O_NONBLOCK) or exit 1;
        my $count = pack("i", 0);
        ioctl($tty, 0x541B, $count) or exit 1; # FIONREAD
        exit(unpack("i", $count) == 0 ? 0 : 1)' "$(e2e_format '#{pane_tty}')"
}

# e2e_program_asleep: the last run's program sleeps (waiting for input), is stopped, or is gone;
# not running, so not in the middle of drawing.
e2e_program_asleep() {
    local pid state
    pid=$(e2e_pid)
    [ -n "$pid" ] || return 0
    state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d ' ' -f 1)
    case $state in
    '' | S | T | t | Z) return 0 ;;
    *) return 1 ;;
    esac
}

# e2e_steady: the program has read every key it was sent and sleeps, and the pane then shows
# the same over a short while.
e2e_steady() {
    local before
    e2e_program_asleep && e2e_input_read || return 1
    before=$(e2e_screen_sgr)
    sleep 0.3
    e2e_program_asleep && e2e_input_read && [ "$(e2e_screen_sgr)" = "$before" ]
}

# e2e_settled: until the pane is steady, however long a loaded machine takes to get there: for a
# picture of a finished screen, and for checks that something does NOT happen (every such check
# is followed by one against a known state, or by one that proves the program read keys on).
e2e_settled() { e2e_wait_until e2e_steady; }

e2e_pass() {
    E2E_PASSED=$((E2E_PASSED + 1))
    echo "ok - $1"
}

# e2e_fail WHAT SEEN: reports a failed check, with what was seen and the pane as it is.
e2e_fail() {
    E2E_FAILED=$((E2E_FAILED + 1))
    echo "FAIL - $1"
    echo "  seen: $2"
    echo "  pane:"
    e2e_screen 2>/dev/null | sed 's/^/  | /'
}

# e2e_expect WHAT EXPECTED ACTUAL: passes when the two strings are equal.
e2e_expect() {
    if [ "$2" = "$3" ]; then
        e2e_pass "$1"
    else
        e2e_fail "$1" "'$3', expected '$2'"
    fi
}

# e2e_check WHAT COMMAND...: passes when COMMAND succeeds.
e2e_check() {
    local what=$1
    shift
    if "$@"; then
        e2e_pass "$what"
    else
        e2e_fail "$what" "'$*' did not hold"
    fi
}

# e2e_check_menu_screen: the title screen and the menu on the pane, cell by cell where it
# matters: the frames, the lines, their colours, the cursor hidden. Every console shows the same.
e2e_check_menu_screen() {
    local DOUBLE_29 DOUBLE_39 row item
    DOUBLE_29=$(printf '═%.0s' $(seq 29))
    DOUBLE_39=$(printf '═%.0s' $(seq 39))
    e2e_expect "title frame top" "╔${DOUBLE_29}╗" "$(e2e_text_at 24 2 31)"
    e2e_expect "title line" "║  ZIB - BACKUP - EDITOR v1.5 ║" "$(e2e_text_at 24 3 31)"
    e2e_expect "title frame bottom" "╚${DOUBLE_29}╝" "$(e2e_text_at 24 6 31)"
    e2e_expect "menu frame top" "╔${DOUBLE_39}╗" "$(e2e_text_at 19 10 41)"
    e2e_expect "menu frame side" "║" "$(e2e_text_at 59 15 1)"
    e2e_expect "menu frame bottom" "╚${DOUBLE_39}╝" "$(e2e_text_at 19 20 41)"
    row=12
    for item in " 1  Edit a Defaults File" " 2  Edit an Exclude File" " 3  Edit an Include File" \
        " 4  Return to ZIB"; do
        e2e_expect "menu item on row $row" "$item" "$(e2e_text_at 26 $row ${#item})"
        row=$((row + 2))
    done
    e2e_expect "screen bright white on blue" "fg=97 bg=44 bold=0 reverse=0" "$(e2e_style_at 1 1)"
    e2e_expect "bottom-right cell bright white on blue" "fg=97 bg=44 bold=0 reverse=0" \
        "$(e2e_style_at 80 25)"
    e2e_expect "title yellow on black" "fg=93 bg=40 bold=0 reverse=0" "$(e2e_style_at 26 3)"
    e2e_expect "menu frame yellow on blue" "fg=93 bg=44 bold=0 reverse=0" "$(e2e_style_at 19 10)"
    e2e_expect "number yellow on red" "fg=93 bg=41 bold=0 reverse=0" "$(e2e_style_at 27 14)"
    e2e_expect "item yellow on blue" "fg=93 bg=44 bold=0 reverse=0" "$(e2e_style_at 30 14)"
    e2e_expect "cursor hidden" 0 "$(e2e_format '#{cursor_flag}')"
}

e2e_finish() {
    echo "$E2E_PASSED passed, $E2E_FAILED failed"
    [ "$E2E_FAILED" -eq 0 ]
}
