#!/usr/bin/env bash
# UTF-8 on a console under wine, in a tmux pane: the command line's answers, printed with the
# console made to read UTF-8, show their characters, and the console's code page is given back.
# Usage: bash console_text.sh WINE PATH-TO-CONSOLE_TEXT_PROBE.EXE
set -u
if [ $# -ne 2 ] || [ ! -f "$2" ]; then
    echo "usage: bash console_text.sh WINE PATH-TO-CONSOLE_TEXT_PROBE.EXE" >&2
    exit 2
fi
if ! command -v tmux >/dev/null; then
    echo "skipped: no tmux"
    exit 77
fi
wine=$1
probe=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
server="zib-wintext-$$"
trap 'tmux -L "$server" kill-server >/dev/null 2>&1' EXIT
passed=0 failed=0

# The name has a control byte, which the program escapes, and a letter outside ASCII.
tmux -L "$server" -f /dev/null new-session -d -x 80 -y 25 \
    "env LC_ALL=C.UTF-8 WINEDEBUG=-all '$wine' '$probe' \$'\\xc3\\x9c''ber'\$'\\x1b''.XJB'; echo END \$?; sleep 600"
pane=""
for _ in $(seq 1 300); do # a wait with a deadline: until the probe has ended, or 60 s
    pane=$(tmux -L "$server" capture-pane -p)
    case $pane in *"END "*) break ;; esac
    sleep 0.2
done

check() {
    if grep -qF -- "$2" <<<"$pane"; then
        passed=$((passed + 1))
        echo "ok - $1"
    else
        failed=$((failed + 1))
        echo "FAIL - $1: no '$2' on the pane"
    fi
}
check "the probe ended well" "END 0"
check "a list's line shows its CP437 glyphs" 'C:\CAFÉ ╔═╗'
check "a name from the command line shows its letters, its control escaped" \
    'zibedit: Über\x1b.XJB: no such directory'
check "the console read UTF-8 for the answers and got its code page back" "code page 437 65001 437"
[ "$failed" -eq 0 ] || printf 'The pane:\n%s\n' "$pane"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
