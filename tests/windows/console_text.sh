#!/usr/bin/env bash
# UTF-8 on a console under wine, in a tmux pane: the command line's answers, printed with the
# console made to read UTF-8, show their characters, and the console's code page is given back.
# A probe prints as the answers do and tells the code page; zibedit.exe itself, once it is
# built, answers --print, --check and a refusal there.
# Usage: bash console_text.sh WINE PATH-TO-CONSOLE_TEXT_PROBE.EXE PATH-TO-ZIBEDIT.EXE
set -u
if [ $# -ne 3 ] || [ ! -f "$2" ]; then
    echo "usage: bash console_text.sh WINE PATH-TO-CONSOLE_TEXT_PROBE.EXE PATH-TO-ZIBEDIT.EXE" >&2
    exit 2
fi
if ! command -v tmux >/dev/null; then
    echo "skipped: no tmux"
    exit 77
fi
wine=$1
probe=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
server="" servers=0
work=$(mktemp -d)
trap 'tmux -L "$server" kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT
passed=0 failed=0

# in_pane: runs the script $work/pane.sh in a fresh 80x25 pane in the work directory and keeps
# the pane's text once the line END shows that it ended (a deadline of 60 s). Each pane has a
# server of its own: a new one under the name of a server still shutting down can meet its end.
in_pane() {
    pane=""
    tmux -L "$server" kill-server >/dev/null 2>&1
    servers=$((servers + 1))
    server="zib-wintext-$$-$servers"
    tmux -L "$server" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
        "env LC_ALL=C.UTF-8 WINEDEBUG=-all sh '$work/pane.sh'; echo END; sleep 600" || return
    for _ in $(seq 1 300); do
        pane=$(tmux -L "$server" capture-pane -p) || return
        case $pane in *END*) return ;; esac
        sleep 0.2
    done
}

check() {
    if grep -qF -- "$2" <<<"$pane"; then
        passed=$((passed + 1))
        echo "ok - $1"
    else
        failed=$((failed + 1))
        echo "FAIL - $1: no '$2' on the pane"
        printf 'The pane:\n%s\n' "$pane"
    fi
}

# The name has a control byte, which the program escapes, and a letter outside ASCII.
cat >"$work/pane.sh" <<SCRIPT
'$wine' '$probe' "\$(printf '\\303\\234ber\\033.XJB')"
echo status \$?
SCRIPT
in_pane
check "the probe ended well" "status 0"
check "a list's line shows its CP437 glyphs" 'C:\CAFÉ ╔═╗'
check "a name from the command line shows its letters, its control escaped" \
    'zibedit: Über\x1b.XJB: no such directory'
check "the console read UTF-8 for the answers and got its code page back" "code page 437 65001 437"

if [ -f "$3" ]; then
    zibedit=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
    printf 'C:\\WORK\r\nC:\\\311\315\273\r\n' >"$work/Liste "$'\xc3\xa9'".XJB"
    printf 'C:\\WORK ;\202t\202\r\n' >"$work/caf"$'\xc3\xa9'".XJB"
    cat >"$work/pane.sh" <<SCRIPT
'$wine' '$zibedit' --print 'Liste é.XJB'
'$wine' '$zibedit' --check café.XJB
'$wine' '$zibedit' Ü/x.XJB
SCRIPT
    in_pane
    check "zibedit --print: a list's line in its characters" 'C:\╔═╗'
    check "zibedit --check: a name and a quoted text in their characters" \
        'café.XJB:1: note: a save drops the comment " ;été"'
    check "zibedit: a refused name in its characters" \
        'zibedit: Ü/x.XJB: no such directory to make it in'
else
    echo "note: zibedit.exe is not built, so only the probe ran"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
