#!/usr/bin/env bash
# The options of the real zibedit.exe under wine, as a script runs them: standard input from
# /dev/null, standard output a pipe, names and arguments in UTF-8 from this side, which
# wine hands the program in UTF-16. What the program writes to a pipe is its bytes as they stand:
# UTF-8, lines ended by CR LF as the C library's text mode writes them.
# Usage: bash command_line.sh WINE PATH-TO-ZIBEDIT.EXE VERSION
set -u
if [ $# -ne 3 ]; then
    echo "usage: bash command_line.sh WINE PATH-TO-ZIBEDIT.EXE VERSION" >&2
    exit 2
fi
wine=$1
version=$3
if [ ! -f "$2" ]; then
    echo "skipped: $2 is not built (it links once every layer builds for Windows)"
    exit 77
fi
zibedit=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
export LC_ALL=C.UTF-8 WINEDEBUG=${WINEDEBUG:--all}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0 failed=0
cr=$'\r'

# run NAME ARGUMENT...: runs the program in the scratch directory, input from /dev/null,
# output into a pipe and errors into a file; keeps its status, output and errors under NAME.
run() {
    local name=$1
    shift
    (
        cd "$scratch/work" || exit 99
        "$wine" "$zibedit" "$@" </dev/null 2>"$scratch/$name.err" | cat >"$scratch/$name.out"
        exit "${PIPESTATUS[0]}"
    )
    echo $? >"$scratch/$name.status"
}

check() {
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "ok - $what"
    else
        failed=$((failed + 1))
        echo "FAIL - $what"
        for stream in out err; do
            [ -s "$scratch/$last.$stream" ] && sed "s/^/  $stream: /" "$scratch/$last.$stream" | cat -v
        done
    fi
}
status_is() { [ "$(cat "$scratch/$1.status")" = "$2" ]; }
# The whole output, every line ended by CR LF.
output_is() { [ "$(cat "$scratch/$1.out")" = "$(printf '%s\r\n' "${@:2}")" ]; }
output_has() { grep -qF -- "$2" "$scratch/$1.out"; }
output_none() { [ ! -s "$scratch/$1.out" ]; }
errors_none() { [ ! -s "$scratch/$1.err" ]; }
errors_have() { grep -qF -- "$2" "$scratch/$1.err"; }
# shellcheck disable=SC2059 # the bytes a file should hold are given as printf escapes
file_is() { [ "$(od -An -c "$scratch/work/$1")" = "$(printf "$2" | od -An -c)" ]; }
# shellcheck disable=SC2012 # the names here are known, and ls sorts them
only_files() { [ "$(cd "$scratch/work" && ls -A | tr '\n' ' ')" = "$1" ]; }
mkdir "$scratch/work"

last=version
run version --version
check "--version: status 0" status_is version 0
check "--version: the name and the version, one line ended by CR LF" \
    output_is version "zibedit $version"
check "--version: nothing on standard error" errors_none version

last=help
run help --help
check "--help: status 0" status_is help 0
check "--help: nothing on standard error" errors_none help
for text in "Usage: zibedit [DIRECTORY]" "--check" "--print FILE..." "--version$cr" \
    "The manual: zibedit.txt" "a '/' or '\\' in it"; do
    check "--help: tells '$text'" output_has help "$text"
done
check "--help: fits an 80-column console" \
    awk '{ sub(/\r$/, "") } length > 79 { exit 1 }' "$scratch/help.out"

last=unknown
run unknown --helpme
check "an unknown option: status 2" status_is unknown 2
check "an unknown option: nothing on standard output" output_none unknown
check "an unknown option: why, and the usage forms" \
    eval 'errors_have unknown "zibedit: --helpme: not an option" &&
          errors_have unknown "Usage: zibedit [DIRECTORY]" &&
          errors_have unknown "More: zibedit --help, or the manual, zibedit.txt"'

# --check on a list with a Ctrl-Z and text after it (a warning), and on one named and quoting
# characters outside ASCII (a note): findings in UTF-8, the status the worst finding gives.
printf 'C:\\WORK\r\n\x1aJUNK\r\n' >"$scratch/work/B.XJB"
printf 'C:\\WORK ;\x82t\x82\r\n' >"$scratch/work/caf"$'\xc3\xa9'".XJB"
last=check
run check --check B.XJB "café.XJB"
check "--check: a warning gives status 1" status_is check 1
check "--check: the findings, names and quoted text in UTF-8" output_is check \
    "B.XJB:2: warning: a Ctrl-Z ends the text here: the 6 bytes after it are not read, and lost when the file is saved" \
    "café.XJB:1: note: a save drops the comment \" ;été\""
last=check_missing
run check_missing --check NOPE.XJB
check "--check of a missing file: status 2 and why" \
    eval 'status_is check_missing 2 && errors_have check_missing "zibedit: NOPE.XJB: "'

# The list commands on a file with a name outside ASCII: printed in UTF-8, a line added from a
# UTF-8 argument as its CP437 byte, saved with CR LF and no temporary file left beside it.
printf 'C:\\WORK\r\nC:\\CAF\x90\r\n' >"$scratch/work/Liste "$'\xc3\xa9'".XJB"
last=print
run print --print "Liste é.XJB"
check "--print: status 0" status_is print 0
check "--print: the lines in UTF-8, ended by CR LF" output_is print 'C:\WORK' 'C:\CAFÉ'
last=add
run add --add "Liste é.XJB" 'C:\NEÜ' 'C:\╔'
check "--add: status 0, nothing said" eval 'status_is add 0 && errors_none add && output_none add'
check "--add: the new lines as CP437 bytes, every line ended by CR LF" \
    file_is "Liste é.XJB" 'C:\\WORK\r\nC:\\CAF\220\r\nC:\\NE\232\r\nC:\\\311\r\n'
check "--add: no temporary file beside the list" only_files "B.XJB Liste é.XJB café.XJB "
last=add_euro
run add_euro --add "Liste é.XJB" 'C:\€'
check "--add of a character CP437 lacks: status 1, the file as it was" \
    eval 'status_is add_euro 1 &&
          file_is "Liste é.XJB" "C:\\\\WORK\r\nC:\\\\CAF\220\r\nC:\\\\NE\232\r\nC:\\\\\311\r\n"'
check "--add of a character CP437 lacks: why, the character in UTF-8" \
    errors_have add_euro 'lacks: "€"'
last=add_new
run add_new --add "Neu ü.JBK" 'C:\X'
check "--add to a new list: made, with CR LF" \
    eval 'status_is add_new 0 && file_is "Neu ü.JBK" "C:\\\\X\r\n"'

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
