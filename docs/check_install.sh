#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that the program and its manual page are
# where they belong: check_install.sh BUILD_DIR BIN_DIR MAN1_DIR MANUAL
# The page is installed gzipped where gzip was found at configure time, else as it is.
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
page=$prefix/$man1dir/zibedit.1
if [ -f "$page.gz" ]; then
    page=$page.gz
    installed() { gzip -dc "$page"; }
else
    installed() { cat "$page"; }
fi
if ! installed 2>/dev/null | cmp -s "$manual" -; then
    echo "not installed as it is: $man1dir/$(basename "$page")"
    status=1
fi
[ $status -eq 0 ] && echo "installed: $bindir/zibedit, $man1dir/$(basename "$page")"
exit $status
