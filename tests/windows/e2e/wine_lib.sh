# The real-terminal helpers of tests/e2e/lib.sh for zibedit.exe under wine: the same private tmux
# server, waits and checks. The signal launcher of the POSIX tests is built by the host's
# compiler, which a cross build has not: a perl one stands in, which sets every signal to its
# default action, none blocked (whatever tmux started the pane with), notes the process id and
# runs the program, wine, which keeps that id through its own execs.
# Source it from a test script, after E2E_TIMEOUT if wanted; WINEPREFIX is the caller's.

E2E_TIMEOUT=${E2E_TIMEOUT:-30} # a first start of wine in a fresh prefix takes its time
E2E_LAUNCHER=$(mktemp -d)
cat >"$E2E_LAUNCHER/start" <<'LAUNCHER'
#!/usr/bin/perl
# start SIGNALS PIDFILE COMMAND...
use POSIX ();
my (undef, $pidfile, @command) = @ARGV;
$SIG{$_} = 'DEFAULT' for grep { !/^(KILL|STOP|__WARN__|__DIE__)$/ } keys %SIG;
POSIX::sigprocmask(POSIX::SIG_SETMASK(), POSIX::SigSet->new());
open(my $out, '>', $pidfile) or die "$pidfile: $!";
print $out "$$\n";
close $out;
exec { $command[0] } @command or die "$command[0]: $!";
LAUNCHER
chmod +x "$E2E_LAUNCHER/start"
E2E_SIGNAL_START="$E2E_LAUNCHER/start"
source "$(dirname "${BASH_SOURCE[0]}")/../../e2e/lib.sh"
rm -rf "$E2E_LAUNCHER" # lib.sh has its copy
# wine's console takes Ctrl+C as the terminal's SIGINT, which the terminal sends its whole
# foreground group: the run helper waits it out (a handler, not an ignore, so the program still
# gets it) and reports the run's end as ever.
sed -i '2i trap : INT' "$E2E_TOOLS/run"
# The report on a line of its own: the terminal's cursor is where wine's console last put it.
sed -i 's/^echo "exit=/echo; echo "exit=/' "$E2E_TOOLS/run"
# wine gives the terminal its modes back from a process of its own, which may still be ending
# when the program's has: the run helper waits for the modes to come back (for 20 s at most, in
# steps of a tenth of a second) before it tells whether they did.
sed -i 's/^if \[ "$(stty -g)" = "$before" \]/i=0; while [ "$(stty -g)" != "$before" ] \&\& [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done\n&/' \
    "$E2E_TOOLS/run"

export WINEDEBUG=${WINEDEBUG:--all}

# zib_run ARGS...: zibedit.exe through the run helper, as the README tells a user of a terminal
# to run it under wine: TERM as most terminals have it.
zib_run() { e2e_run env TERM=xterm-256color wine "$ZIB" "$@"; }

# The exit line of the last run: "exit=N modes=same|changed".
exit_line() {
    e2e_wait_run_ended && e2e_screen | grep -o 'exit=[0-9]* modes=[a-z]*' | tail -1
}

# expect_file WHAT NAME BYTES: the file NAME in the work directory holds exactly BYTES (printf).
expect_file() {
    e2e_expect "$1" "$(printf "$3" | od -An -c | tr -s ' ')" \
        "$(od -An -c "$E2E_WORK/$2" 2>/dev/null | tr -s ' ')"
}

# number_of NAME: the number the chooser shows beside NAME (the directory's order is its own).
number_of() {
    e2e_screen | perl -ne 'while (/(\d+)  (\S+)/g) { if ($2 eq "'"$1"'") { print $1; exit } }'
}

# choose NAME: from the menu's kind key on, through to the editor's first screen.
choose() {
    e2e_wait_for 'Please Choose One:' || { e2e_fail "chooser shown" "no prompt"; return 1; }
    e2e_type "$(number_of "$1")"
    e2e_check "confirmation names $1" e2e_wait_for "Your Choice was: $1"
    e2e_keys Enter
    e2e_check "editor opens $1" e2e_wait_for "Editing the File $1"
}

# to_save_prompt KIND NAME LINE TEXT: a run that replaces line LINE of NAME by TEXT and stops at
# the save question.
to_save_prompt() {
    zib_run
    e2e_wait_for 'Return to ZIB' || { e2e_fail "menu for $2" "no menu"; return 1; }
    e2e_keys "$1"
    choose "$2" || return 1
    e2e_type "$3"
    e2e_wait_for 'Old Line:'
    e2e_type "$4"
    e2e_wait_for "Ln# $3  $4"
    e2e_keys Enter
    e2e_check "save question for $2" e2e_wait_for "You've Made Changes to the File $2"
}
