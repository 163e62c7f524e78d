#!/usr/bin/env bash
# The Windows zip, unpacked as a user would: exactly the program, the manual as text, the README
# and the licence in one folder; the program runs from there; the manual has CR LF line ends and
# no overstrikes.   check_zip.sh WINE ZIP FOLDER VERSION
set -uo pipefail
wine=$1 zip=$2 folder=$3 version=$4
if [ ! -f "$zip" ]; then
    echo "skip - $zip not made yet (cmake --build build-windows --target zip)"
    exit 77
fi
passed=0 failed=0
check() {
    if [ "$2" = "$3" ]; then
        echo "ok - $1"
        passed=$((passed + 1))
    else
        printf 'FAIL - %s\n  seen:     %q\n  expected: %q\n' "$1" "$2" "$3"
        failed=$((failed + 1))
    fi
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip") || { echo "FAIL - the zip does not unpack"; exit 1; }
check "the zip's files" "$(cd "$work" && find . -type f | sort | tr '\n' ' ')" \
    "./$folder/LICENSE ./$folder/README.md ./$folder/zibedit.exe ./$folder/zibedit.txt "
check "the program runs from the zip's folder" \
    "$(cd "$work/$folder" && "$wine" ./zibedit.exe --version 2>/dev/null | tr -d '\r')" "zibedit $version"
manual="$work/$folder/zibedit.txt"
check "the manual's lines end CR LF" "$(grep -c $'\r$' "$manual")" "$(wc -l <"$manual" | tr -d ' ')"
check "the manual has no overstrikes or escapes" "$(grep -c $'[\b\e]' "$manual")" "0"
check "the manual names the program" "$(grep -c 'zibedit.exe is the same editor' "$manual")" "1"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
