#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that the program and its manual page are
# where they belong: check_install.sh BUILD_DIR BIN_DIR MAN1_DIR MANUAL
set -euo pipefail
build=$1 bindir=$2 man1dir=$3 manual=$4
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
if [ ! -x "$prefix/$bindir/zibedit" ]; then
    echo "not installed: $bindir/zibedit"
    status=1
fi
if ! cmp -s "$manual" "$prefix/$man1dir/zibedit.1"; then
    echo "not installed as it is: $man1dir/zibedit.1"
    status=1
fi
[ $status -eq 0 ] && echo "installed: $bindir/zibedit, $man1dir/zibedit.1"
exit $status
