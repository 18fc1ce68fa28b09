#!/usr/bin/env bash
# The play path, as a new user meets it, on the play command's own build:
# the configuration said in one line what it left out, and only the game and
# the data generator were built; the generator makes a data set in a folder
# of the user's; the game started there shows its window in a virtual X
# display and ends with status 0 when the window is closed; a later start
# that reached the title (so it rewrote "save0") ends with status 0 on
# SIGTERM, leaving save0 whole and no save0.tmp behind.
#
# Usage: play_path.sh PLAY_BUILD HELPER_BUILD. PLAY_BUILD is built as the
# play command builds (scripts/test.sh makes it, with the test frameworks and
# X11 made unfindable, and keeps the output of that build in
# PLAY_BUILD/build.log); HELPER_BUILD is the test build, for the helper that
# closes a window as a window manager would. Exit 0 passed, 1 failed.
# QV_E2E_KEEP=1 keeps the work folder.
set -u

e2e_name=play_path
. "$(dirname "${BASH_SOURCE[0]}")/display.bash"

[ $# -eq 2 ] || { echo "usage: play_path.sh PLAY_BUILD HELPER_BUILD" >&2; exit 1; }
play=$(cd "$1" && pwd) || fail "no play build at $1"
helper=$(cd "$2" && pwd) || fail "no helper build at $2"

e2e_game=$play/quorvane
mkdata=$play/quorvane-mkdata
closer=$helper/qv_wm_close
for p in "$e2e_game" "$mkdata" "$closer"; do
    [ -x "$p" ] || fail "$p is not built"
done
e2e_require_tools Xvfb xdotool xdpyinfo import compare

# ---------------------------------------------------------------------------
# The build.

if [ -f "$play/build.log" ]; then
    left_out=$(grep -c 'quorvane: left out:' "$play/build.log")
    [ "$left_out" -eq 1 ] || fail "the configuration said $left_out times what it left out, not once (see $play/build.log)"
    line=$(grep 'quorvane: left out:' "$play/build.log")
    for part in tests benchmarks; do
        case "$line" in *"$part"*) ;; *) fail "the configuration's line does not say it left out the $part: $line" ;; esac
    done
    say "the configuration said: ${line#-- }"
else
    say "no $play/build.log: the configuration's line is not checked"
fi
built=$(cd "$play" && find . -name CMakeFiles -prune -o -type f -perm -u+x -print | sed 's|^\./||' | sort | tr '\n' ' ')
[ "$built" = "quorvane quorvane-mkdata " ] || fail "the play build made more than the game and the data generator: $built"
say "built: ${built% }"

# ---------------------------------------------------------------------------
# A data set in a folder of the user's.

e2e_make_work
data=$work/home/quorvane-data
mkdir -p "$work/home"
say "generating the data set"
"$mkdata" "$data" >"$work/mkdata.log" 2>&1 || fail "quorvane-mkdata failed: $(cat "$work/mkdata.log")"
[ -d "$data/GDF" ] && [ -d "$data/SE" ] || fail "quorvane-mkdata made no GDF/ and SE/ in $data"
[ -e "$data/save0" ] && fail "the generated data set holds a save file"

# not_black: the last window picture is not all black (the game drew it).
not_black() {
    import -window "$window" "$work/window.png" 2>/dev/null || return 1
    local n
    n=$(compare -metric AE "$work/window.png" -size 640x480 xc:black null: 2>&1)
    case "$n" in '' | *[!0-9]*) return 1 ;; esac
    [ "$n" -gt 6144 ]
}

# ---------------------------------------------------------------------------
# The first start: the speed setting shows; the window is closed.

e2e_start_display
e2e_start_game "$data" SDL_AUDIODRIVER=dummy
e2e_wait_for_window
e2e_focus
wait_for "the window to show the game's first screen (not all black)" not_black
say "the first start shows its screen"
"$closer" "$window" || fail "could not ask the window to close"
e2e_wait_game_end "after its window was closed"
[ "$game_status" -eq 0 ] || fail "the game's exit status after its window was closed is $game_status, not 0"
[ -e "$data/save0" ] && fail "save0 was written, though the title was never reached"
say "closing the window ended it with status 0"

# ---------------------------------------------------------------------------
# A later start (the first-run flag set, music on): through the opening to
# the title, which rewrites save0; then SIGTERM.

printf '\001\000\000\000\000\001' >"$data/save0"
head -c 38 /dev/zero >>"$data/save0"
cp "$data/save0" "$work/save0.expected"
before=$(stat -c %i "$data/save0")

e2e_start_game "$data" SDL_AUDIODRIVER=dummy
e2e_wait_for_window
e2e_focus

# The opening waits for a key stroke, and a confirm from its second step on
# skips it to the title; the title's load writes save0.tmp and renames it
# over save0 (a new file, so a new inode).
save_rewritten() {
    game_alive || { wait "$game_pid"; fail "the game ended (status $?) before it reached the title"; }
    e2e_tap a
    [ "$(stat -c %i "$data/save0" 2>/dev/null)" != "$before" ] && [ ! -e "$data/save0.tmp" ]
}
wait_for "the title to load and rewrite save0 (A pressed again and again through the opening)" save_rewritten
cmp -s "$data/save0" "$work/save0.expected" \
    || fail "the title wrote a save0 that differs from the one read: $(od -An -tu1 "$data/save0" | tr -s ' \n' ' ')"
say "the title rewrote save0"

kill -TERM "$game_pid"
e2e_wait_game_end "after SIGTERM"
[ "$game_status" -eq 0 ] || fail "the game's exit status after SIGTERM is $game_status, not 0"
[ -e "$data/save0.tmp" ] && fail "save0.tmp was left behind after SIGTERM"
cmp -s "$data/save0" "$work/save0.expected" \
    || fail "save0 is damaged after SIGTERM: $(od -An -tu1 "$data/save0" | tr -s ' \n' ' ')"
say "SIGTERM ended it with status 0; save0 is whole, no save0.tmp"

say "passed"
