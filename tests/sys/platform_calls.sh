#!/usr/bin/env bash
# The C library calls the program imports, read by nm from its dynamic symbols: every call into
# the shared C library shows there, whichever part of the program (the static C++ runtime too)
# makes it. Usage: platform_calls.sh NM ZIBEDIT linux|posix
#   posix: none of Linux's own calls may be imported; the test fails naming those that are.
#   linux: the Linux build imports the ones its platform file makes, which shows that the check
#          reads the binary right.
set -euo pipefail
nm=$1
binary=$2
platform=$3

# Linux's own calls, which macOS and the BSDs lack (or have with other meanings).
linux_only='renameat2 fallocate fallocate64 pipe2 getdents64 getrandom syscall fstatfs fstatfs64
statfs statfs64 flistxattr fgetxattr fsetxattr fremovexattr listxattr getxattr setxattr
removexattr llistxattr lgetxattr lsetxattr lremovexattr'
# Of them, the ones the Linux build must import.
linux_uses='renameat2 fallocate getdents64 getrandom fstatfs flistxattr fgetxattr fsetxattr
fremovexattr'

imported=$("$nm" -D --undefined-only "$binary" | awk '{ sub(/@.*/, "", $NF); print $NF }' | sort -u)
if [ -z "$imported" ]; then
    echo "not ok - nm found no imported symbols in $binary"
    exit 1
fi
has() { grep -qxF "$1" <<<"$imported"; }

status=0
if [ "$platform" = posix ]; then
    for call in $linux_only; do
        if has "$call"; then
            echo "not ok - the generic POSIX build imports $call"
            status=1
        fi
    done
    [ $status -eq 0 ] && echo "ok - the generic POSIX build imports none of Linux's own calls"
else
    for call in $linux_uses; do
        if ! has "$call"; then
            echo "not ok - the Linux build does not import $call: the check reads nothing"
            status=1
        fi
    done
    [ $status -eq 0 ] && echo "ok - the Linux build imports its platform's calls, as nm shows"
fi
exit $status
