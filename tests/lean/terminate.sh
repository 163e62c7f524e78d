#!/usr/bin/env bash
# The program's own terminate handler: an exception that escapes main prints one line and ends
# by SIGABRT, and neither the probe (which links the exception runtime) nor the program links
# the C++ runtime's demangler, which its default handler would bring in.
# Usage: bash terminate.sh PATH-TO-ZIBEDIT PATH-TO-PROBE
set -u
if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
    echo "usage: bash terminate.sh PATH-TO-ZIBEDIT PATH-TO-PROBE" >&2
    exit 2
fi
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

err=$("$2" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 134 ] || fail "the probe ended with status $status, not by SIGABRT (134)"
[ "$err" = "zibedit: terminated" ] || fail "the probe said \"$err\""
for program in "$1" "$2"; do
    if nm "$program" | grep -q __cxa_demangle; then
        fail "$(basename "$program") links the demangler"
    fi
done
# The probe shows the test means something: it does link the exception runtime.
nm "$2" | grep -q __cxa_throw || fail "the probe throws without the exception runtime"
[ "$failed" -eq 0 ] && echo "terminate: all passed"
exit "$failed"
