#!/usr/bin/env bash
# The README's pictures must show the program as it is: draws them anew into a temporary
# directory and compares them byte for byte, and name for name, with the committed ones.
#   screens_current.sh ZIBSHOT EXAMPLES_DIR COMMITTED_DIR
set -euo pipefail
zibshot=$1 examples=$2 committed=$3
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT

"$zibshot" "$examples" "$fresh"
status=0
for file in "$fresh"/*.svg; do
    name=$(basename "$file")
    if [ ! -f "$committed/$name" ]; then
        echo "missing from $committed: $name"
        status=1
    elif ! cmp -s "$file" "$committed/$name"; then
        echo "out of date: $committed/$name"
        status=1
    fi
done
for file in "$committed"/*.svg; do
    [ -f "$fresh/$(basename "$file")" ] || { echo "no longer drawn: $file"; status=1; }
done
if [ $status -ne 0 ]; then
    echo "draw them anew with: cmake --build BUILD_DIR --target screens"
else
    echo "$(ls "$fresh" | wc -l) pictures current"
fi
exit $status
