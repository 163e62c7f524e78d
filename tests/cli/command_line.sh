#!/usr/bin/env bash
# The options of the real binary, run as a script or a package check runs it: standard input
# from /dev/null, standard output a pipe or a file, no terminal anywhere.
# Usage: bash command_line.sh PATH-TO-ZIBEDIT VERSION
set -u
if [ $# -ne 2 ] || [ ! -x "$1" ]; then
    echo "usage: bash command_line.sh PATH-TO-ZIBEDIT VERSION" >&2
    exit 2
fi
zibedit=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0 failed=0

# run NAME COMMAND...: runs COMMAND in a session of its own (no controlling terminal), input
# from /dev/null and output into a pipe; keeps its status, output and errors under NAME.
run() {
    local name=$1
    shift
    (
        cd "$scratch" || exit 99
        setsid -w "$@" </dev/null 2>"$scratch/$name.err" | cat >"$scratch/$name.out"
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
    fi
}
status_is() { [ "$(cat "$scratch/$1.status")" = "$2" ]; }
output_is() { [ "$(cat "$scratch/$1.out")" = "$2" ]; }
output_has() { grep -qF -- "$2" "$scratch/$1.out"; }
errors_none() { [ ! -s "$scratch/$1.err" ]; }
errors_have() { grep -qF -- "$2" "$scratch/$1.err"; }

run version "$zibedit" --version
check "--version: status 0" status_is version 0
check "--version: the name and the project's version" output_is version "zibedit $version"
check "--version: nothing on standard error" errors_none version

run help "$zibedit" --help
check "--help: status 0" status_is help 0
check "--help: nothing on standard error" errors_none help
for text in "Usage: zibedit" "current directory" "*.DFT" "*.XJB" "*.JBK" "4 or Escape leaves" \
    "Enter alone at the line number ends the editing" "A or Escape abandons" "--version" "--check" \
    "--print FILE..." "--replace [--drop] FILE N TEXT" "--ensure" "--remove" "--drop" \
    "man zibedit" "man ./docs/zibedit.1" "80x24"; do
    check "--help: tells '$text'" output_has help "$text"
done
check "--help: fits an 80-column terminal" \
    awk 'length > 79 { exit 1 }' "$scratch/help.out"

# Without TERM the editor could not start; the options need no terminal type.
run no_term env -u TERM "$zibedit" --version
check "--version without TERM" output_is no_term "zibedit $version"

# An answer that cannot be written is an error, not a silent success.
(cd "$scratch" && "$zibedit" --help </dev/null >/dev/full 2>"$scratch/full.err")
echo $? >"$scratch/full.status"
check "--help to a full disk: status 1" status_is full 1
check "--help to a full disk: the reason" errors_have full "cannot write to standard output"

# An argument that begins with '-' and is no option: why, and the usage forms, on standard
# error; status 2, nothing on standard output, no terminal asked for.
for args in "--helpme" "-h" "-x WORK.DFT" "-"; do
    name=refused_$((passed + failed))
    # shellcheck disable=SC2086 # the words of each case are its arguments
    run "$name" "$zibedit" $args
    check "'$args' is refused: status 2, nothing on standard output" \
        eval "status_is $name 2 && output_is $name ''"
    check "'$args' is refused: says why" errors_have "$name" "zibedit: ${args%% *}: not an option"
    check "'$args' is refused: the usage forms" errors_have "$name" "Usage: zibedit [DIRECTORY]"
done

# A settings file named in a directory that is not there: said so, before any terminal.
run missing_directory "$zibedit" no/such/NEW.XJB
check "a new file in no directory: status 1" status_is missing_directory 1
check "a new file in no directory: why" errors_have missing_directory \
    "zibedit: no/such/NEW.XJB: no such directory to make it in"

# An argument that looks like a path (a '/' in it, or an extension) and leads nowhere, or to a
# file that is no settings file, is refused with the reason, before any terminal; so is a name
# that is not there as typed while several files differ from it only in case.
printf 'notes\n' >"$scratch/notes.txt"
printf 'A\r\n' >"$scratch/Twice.XJB"
printf 'B\r\n' >"$scratch/TWICE.xjb"
for c in "../set|no such directory" "no/such/dir|no such directory" \
    "notes.txt|not a settings file" "WORK.DTF|not a settings file" "jobs/x.txt|not a settings file" \
    "twice.xjb|no such file, and more than one differs from it only in case"; do
    arg=${c%%|*}
    name=path_$((passed + failed))
    run "$name" "$zibedit" "$arg"
    check "'$arg' is refused: status 1, nothing on standard output" \
        eval "status_is $name 1 && output_is $name ''"
    check "'$arg' is refused: says why" errors_have "$name" "zibedit: $arg: ${c#*|}"
done

# A settings file's path may be as long as the system takes (PATH_MAX), not only as long as a
# name: a new file at the end of a 300-byte path is taken, and the editor asks for a terminal.
long_dir=$(printf 'd%.0s' $(seq 1 100))/$(printf 'e%.0s' $(seq 1 100))/$(printf 'f%.0s' $(seq 1 90))
mkdir -p "$scratch/$long_dir"
run long_path "$zibedit" "$long_dir/NEW.XJB"
check "a 300-byte path: taken, the editor wants a terminal" errors_have long_path \
    "standard input and output must be a terminal"

# Any other argument is ignored: the editor starts as without one, and so asks for a terminal.
# So do a settings file and a directory, which the editor opens.
mkdir "$scratch/jobs"
for args in "foo" "/nologo" "C:\\ZIB --version" "NEW.XJB" "jobs" "work.dft --nothing"; do
    name=ignored_$((passed + failed))
    # shellcheck disable=SC2086 # the words of each case are its arguments
    run "$name" "$zibedit" $args
    check "'$args': the editor wants a terminal" errors_have "$name" \
        "standard input and output must be a terminal"
    check "'$args': status 1 and nothing on standard output" \
        eval "status_is $name 1 && output_is $name ''"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
