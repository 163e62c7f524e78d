#!/usr/bin/env bash
# Fails, naming the files, when any C++ file of the repository is not as clang-format 14 would
# leave it under the repo's .clang-format. Fix with: clang-format-14 -i FILE...
set -euo pipefail
cd "$(dirname "$0")/../.."

mapfile -t files < <(git ls-files '*.cpp' '*.hpp')
bad=()
for file in "${files[@]}"; do
    if ! clang-format-14 --dry-run --Werror "$file" >/dev/null 2>&1; then
        bad+=("$file")
    fi
done
if [ ${#bad[@]} -gt 0 ]; then
    echo "clang-format: not formatted: ${bad[*]}" >&2
    exit 1
fi
echo "clang-format: ${#files[@]} files clean"
