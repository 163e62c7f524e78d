#!/usr/bin/env bash
# clang-tidy 14 over every C++ source of the repository with the checks of .clang-tidy, each
# warning an error. Takes a configured build directory (it needs compile_commands.json, which
# the top CMakeLists.txt always writes; configure with the tests on so they are checked too).
set -euo pipefail
build=$(realpath "${1:?usage: tidy.sh BUILD_DIR}")
cd "$(dirname "$0")/../.."

if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy.sh: no $build/compile_commands.json; configure first" >&2
    exit 2
fi
# The Windows program's own files (*_windows.cpp, tests/windows/ and any that includes the
# Windows API) are built by the cross compiler, whose warnings are errors too in CI, and are left
# out here.
mapfile -t files < <(git ls-files '*.cpp' ':!:*_windows.cpp' ':!:tests/windows/*' |
    xargs grep -L '^#include <windows.h>')
others=$(( $(git ls-files '*.cpp' | wc -l) - ${#files[@]} ))
# Four at a time: the machine is shared. Clang's count of the warnings it generated (in system
# headers, and filtered out by the checks) is noise; anything else it says on stderr is kept.
if ! printf '%s\0' "${files[@]}" |
    xargs -0 -P4 -n1 clang-tidy-14 -p "$build" --quiet 2> >(grep -v ' warnings\? generated\.$' >&2); then
    echo "clang-tidy: warnings found (above)" >&2
    exit 1
fi
echo "clang-tidy: ${#files[@]} files clean ($others of the Windows build only, not compiled here)"
