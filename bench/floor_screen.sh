#!/usr/bin/env bash
# Prints "same" when the floor program draws exactly zibedit's menu screen (every cell's glyph
# and colours, and the hidden cursor), as captured from an 80x25 tmux pane; else "different".
# Usage: bash bench/floor_screen.sh ZIBEDIT FLOOR
set -u
work=$(mktemp -d)
trap 'for s in ours floor; do tmux -L "zib-floor-$$-$s" kill-server >/dev/null 2>&1; done; rm -rf "$work"' EXIT

# capture LABEL PROGRAM: the pane's screen with its colours, and the cursor flag, once the menu
# is up. Each program gets a tmux server of its own: reusing one name right after kill-server
# races with the old server's exit.
capture() {
    local server="zib-floor-$$-$1"
    shift
    tmux -L "$server" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
        "env LC_ALL=C.UTF-8 $1" || return 1
    local i shot last=""
    for i in $(seq 200); do
        shot="$(tmux -L "$server" capture-pane -p -e; tmux -L "$server" display -p '#{cursor_flag}')"
        # The menu is up when its last item shows and the screen has stopped changing.
        if [ "$shot" = "$last" ] && grep -q "Return to ZIB" <<<"$shot"; then
            printf '%s\n' "$shot"
            return 0
        fi
        last=$shot
        sleep 0.05
    done
    return 1
}

ours=$(capture ours "$(realpath "$1")") || { echo "different"; exit 0; }
floor=$(capture floor "$(realpath "$2")") || { echo "different"; exit 0; }
if [ "$ours" = "$floor" ]; then echo "same"; else echo "different"; fi
