#!/usr/bin/env bash
# The real zibedit started with an argument: a settings file opened at once, there already (in
# the current directory or another) or new; a directory worked in as the current one; an
# argument that means nothing here ignored, one that looks like an unknown option refused.
# Usage: arguments_e2e.sh PATH-TO-ZIBEDIT
set -u
ZIB=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/fault_lib.sh"
export LC_ALL=C.UTF-8

# add_line TEXT: at the line-number prompt, TEXT added after the last line.
add_line() {
    local next
    next=$(e2e_screen | grep -o 'To Add a New Line, Press [0-9]*' | grep -o '[0-9]*$')
    e2e_type "$next" && e2e_wait_for 'ADD A LINE?' && e2e_keys y && e2e_wait_for 'New Line:' &&
        e2e_type "$1" && e2e_wait_for "Ln# $next  $1"
}

# save_with_y NAME: editing ended, the save question for NAME answered Y, the run over.
save_with_y() {
    e2e_keys Enter && e2e_wait_for "You've Made Changes to the File $1" && e2e_keys y
    e2e_expect "$1: saved, status 0, the terminal back" "exit=0 modes=same" "$(exit_line)"
}

# opened_at_once NAME: the editor is the first screen, with neither title nor menu before it.
opened_at_once() {
    e2e_check "$1: the editor opens at once" e2e_wait_for "Editing the File $1"
    e2e_check "$1: no title, no menu" e2e_screen_lacks 'Return to ZIB'
}

rm -rf "${E2E_WORK:?}"/*
printf '*.TMP ; scratch\r\nOLD.LINE\r\n' >"$E2E_WORK/OTHER.XJB"
printf '*.TMP\r\n' >"$E2E_WORK/FIRST.XJB"
mkdir -p "$E2E_WORK/sub/deeper" "$E2E_WORK/jobs"
printf 'C:\\JOB\\*.*\r\n' >"$E2E_WORK/sub/deeper/JOB.JBK"
printf 'C:\\JOBS\\*.*\r\n' >"$E2E_WORK/jobs/NIGHT.JBK"
printf 'C:\\HERE\\*.*\r\n' >"$E2E_WORK/HERE.JBK"

# A file of the current directory, not the first of its kind: opened by its name alone.
e2e_start_shell
e2e_run "$ZIB" OTHER.XJB
opened_at_once OTHER.XJB
e2e_check "OTHER.XJB: its lines" e2e_screen_has 'Ln# 2  OLD.LINE'
edit_line 2 NEW.LINE
e2e_keys Enter && e2e_wait_for "You've Made Changes to the File OTHER.XJB"
e2e_expect "OTHER.XJB: its one comment is not saved" "A save leaves out: 1 comment" "$(e2e_row 16 | sed 's/^ *//')"
e2e_keys y
e2e_expect "OTHER.XJB: saved, status 0, the terminal back" "exit=0 modes=same" "$(exit_line)"
file_is "OTHER.XJB: written" OTHER.XJB '*.TMP\r\nNEW.LINE\r\n'
file_is "OTHER.XJB: the first exclude list untouched" FIRST.XJB '*.TMP\r\n'

# The bundled defaults file, named: its save question says that its comments are not saved.
cp "$(dirname "$0")/../../examples/WORK.DFT" "$E2E_WORK/WORK.DFT"
e2e_run "$ZIB" WORK.DFT
opened_at_once WORK.DFT
edit_line 3 HOME
e2e_keys Enter
e2e_check "WORK.DFT: the save question" e2e_wait_for "You've Made Changes to the File WORK.DFT"
e2e_expect "WORK.DFT: what the save leaves out" "A save leaves out: 3 comments" "$(e2e_text_at 10 16 29)"
e2e_keys a
e2e_expect "WORK.DFT: abandoned" "exit=0 modes=same" "$(exit_line)"
e2e_expect "WORK.DFT: untouched" "$(cksum <"$(dirname "$0")/../../examples/WORK.DFT")" \
    "$(cksum <"$E2E_WORK/WORK.DFT")"
rm "$E2E_WORK/WORK.DFT"

# A file in another directory: saved where it is, nothing left anywhere else.
before=$(dir_state)
e2e_run "$ZIB" sub/deeper/JOB.JBK
opened_at_once sub/deeper/JOB.JBK
add_line 'C:\JOB\*.LOG'
e2e_keys Enter && e2e_wait_for "You've Made Changes to the File sub/deeper/JOB.JBK"
e2e_expect "sub/deeper/JOB.JBK: nothing lost, nothing said" "" "$(e2e_row 16)"
e2e_keys y
e2e_expect "sub/deeper/JOB.JBK: saved, status 0" "exit=0 modes=same" "$(exit_line)"
file_is "sub/deeper/JOB.JBK: written where it is" sub/deeper/JOB.JBK \
    'C:\\JOB\\*.*\r\nC:\\JOB\\*.LOG\r\n'
e2e_expect "sub/deeper/JOB.JBK: nothing new in the current directory" "$before" "$(dir_state)"
e2e_expect "sub/deeper/JOB.JBK: nothing else in its own" "JOB.JBK" \
    "$(ls -A "$E2E_WORK/sub/deeper")"

# A new exclude list, any case: empty, and there only once saved.
e2e_run "$ZIB" New.Xjb
opened_at_once New.Xjb
e2e_check "New.Xjb: no lines, the add hint" e2e_screen_has 'To Add a New Line, Press 1'
e2e_check "New.Xjb: not made by opening it" test ! -e "$E2E_WORK/New.Xjb"
add_line 'C:\TMP\*.*'
save_with_y New.Xjb
file_is "New.Xjb: created by the save" New.Xjb 'C:\\TMP\\*.*\r\n'

# A new list left without a change is never created.
e2e_run "$ZIB" UNSAVED.XJB
opened_at_once UNSAVED.XJB
e2e_keys Enter
e2e_expect "UNSAVED.XJB left unchanged: status 0" "exit=0 modes=same" "$(exit_line)"
e2e_check "UNSAVED.XJB left unchanged: not created" test ! -e "$E2E_WORK/UNSAVED.XJB"

# A new defaults file: five blank lines beside the legend, each setting typed in turn.
e2e_run "$ZIB" NEW.DFT
opened_at_once NEW.DFT
for n in 1 2 3 4 5; do
    e2e_check "NEW.DFT: line $n blank" e2e_screen_has "Ln# $n"
done
e2e_check "NEW.DFT: no sixth line" e2e_screen_lacks 'Ln# 6'
e2e_check "NEW.DFT: the legend beside them" e2e_screen_has '#5 = Vol. Size Files'
n=0
for setting in 'C:\DATA\' 'A:\' WORK XJB /v1440; do
    n=$((n + 1))
    edit_line "$n" "$setting"
done
save_with_y NEW.DFT
file_is "NEW.DFT: the five settings" NEW.DFT 'C:\\DATA\\\r\nA:\\\r\nWORK\r\nXJB\r\n/v1440\r\n'

# A directory: the menu and the chooser work in it, and so does the save.
e2e_run "$ZIB" jobs
e2e_check "jobs: the menu" e2e_wait_for 'Return to ZIB'
e2e_keys 3
e2e_check "jobs: the chooser lists its file" e2e_wait_for '0  NIGHT.JBK'
e2e_check "jobs: and none of the current directory's" e2e_screen_lacks 'HERE.JBK'
e2e_type 0 && e2e_wait_for 'Your Choice was: NIGHT.JBK' && e2e_keys Enter
e2e_wait_for 'Editing the File NIGHT.JBK'
edit_line 1 'D:\JOBS\*.*'
save_with_y NIGHT.JBK
file_is "jobs: saved in jobs/" jobs/NIGHT.JBK 'D:\\JOBS\\*.*\r\n'
e2e_check "jobs: nothing saved in the current directory" test ! -e "$E2E_WORK/NIGHT.JBK"

# What the program that starts the editor passes for its own reasons changes nothing.
e2e_run "$ZIB" /nologo
e2e_check "/nologo: the menu as before" e2e_wait_for 'Return to ZIB'
e2e_keys 4
e2e_expect "/nologo: status 0" "exit=0 modes=same" "$(exit_line)"

# An unknown option: the usage on standard error (the pane), status 2, no screen taken.
e2e_run "$ZIB" -x
e2e_expect "-x: status 2" "exit=2 modes=same" "$(exit_line)"
e2e_check "-x: says why" e2e_screen_has 'zibedit: -x: not an option'
e2e_check "-x: the usage" e2e_screen_has 'Usage: zibedit [DIRECTORY]'

e2e_finish
