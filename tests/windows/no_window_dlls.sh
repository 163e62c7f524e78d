#!/usr/bin/env bash
# zibedit.exe loads neither user32 nor gdi32 (nor shell32, which loads user32): a console program
# that loads either gets no CTRL_LOGOFF_EVENT or CTRL_SHUTDOWN_EVENT, so its console would not be
# given back, nor a save's temporary file removed, at a logoff or a shutdown.
# Usage: no_window_dlls.sh OBJDUMP PATH-TO-ZIBEDIT.EXE
set -u
dlls=$("$1" -p "$2" | sed -n 's/^\s*DLL Name: //p')
if [ -z "$dlls" ]; then
    echo "FAIL - no imports read from $2"
    exit 1
fi
echo "imports: $(echo $dlls)"
if echo "$dlls" | grep -qiE '^(user32|gdi32|shell32)\.dll$'; then
    echo "FAIL - a window library is imported"
    exit 1
fi
echo "ok - no window library"
