#!/usr/bin/env bash
# End-to-end test of the real program in a virtual X display.
#
# Starts build/quorvane in Xvfb on a freshly generated data set with no save
# file, and checks with screenshots of its window that it shows what the
# replay harness shows for the same screen: the first start's speed setting
# (against every frame of the figure's 32-frame cycle), the speed after the
# left arrow (59, the knob 5 pixels to the left), and the opening's white
# screen after S (white but for a line of grey text). Then it closes the
# window as a window manager would and checks the exit status is 0 and that
# "save0" was not written (the title was never reached).
#
# Usage: real_window.sh BUILD_DIR. Exit 0 passed, 1 failed, 77 skipped (a
# program of the build is missing).
set -u

build=${1:?usage: real_window.sh BUILD_DIR}
build=$(cd "$build" && pwd) || exit 1

say() { echo "real_window: $*"; }
skip() { echo "real_window: SKIP: $*"; exit 77; }

# How long any one wait may take, in seconds (sanitizer builds are slow).
deadline=${QV_E2E_DEADLINE:-30}
# A window picture matches a harness picture when at most this many pixels
# differ by more than the fuzz (colour rounding of the display).
tolerance=100
fuzz=2%

find_exe() {
    local p
    for p in "$build/$1" "$build/tools/mkdata/$1" "$build/tools/replay/$1"; do
        if [ -x "$p" ] && [ -f "$p" ]; then
            echo "$p"
            return 0
        fi
    done
    return 1
}

game=$(find_exe quorvane) || skip "the game (quorvane) is not built in $build"
replay=$(find_exe quorvane-replay) || skip "the replay harness (quorvane-replay) is not built in $build"
mkdata=$(find_exe quorvane-mkdata) || skip "the data generator (quorvane-mkdata) is not built in $build"
closer=$(find_exe qv_wm_close) || skip "the window-close helper (qv_wm_close) is not built in $build"

for tool in Xvfb xdotool xdpyinfo import compare; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "real_window: FAIL: $tool is not installed (the README's test command installs it)" >&2
        exit 1
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-e2e-XXXXXX") || exit 1
xvfb_pid=""
game_pid=""
passed=0

# stop PID: ends a process this script started: asks first, then forces.
stop() {
    local pid=$1 i
    kill -0 "$pid" 2>/dev/null || return 0
    kill "$pid" 2>/dev/null
    for ((i = 0; i < 50; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

cleanup() {
    [ -n "$game_pid" ] && stop "$game_pid"
    [ -n "$xvfb_pid" ] && stop "$xvfb_pid"
    if [ "$passed" = 1 ]; then
        rm -rf "$work"
    else
        echo "real_window: the files of this run are kept in $work" >&2
    fi
}
trap cleanup EXIT

fail() {
    echo "real_window: FAIL: $*" >&2
    if [ -s "$work/game.err" ]; then
        echo "real_window: the game's standard error:" >&2
        sed 's/^/    /' "$work/game.err" >&2
    fi
    exit 1
}

# wait_for WHAT COMMAND...: runs COMMAND every 0.1 s until it succeeds; gives
# up after $deadline seconds, saying what it waited for.
wait_for() {
    local what=$1
    shift
    local end=$((SECONDS + deadline))
    while ! "$@"; do
        if [ "$SECONDS" -ge "$end" ]; then
            fail "gave up after ${deadline}s waiting for $what"
        fi
        sleep 0.1
    done
}

game_alive() {
    [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null
}

# differing_pixels A B: how many pixels of the two pictures differ.
differing_pixels() {
    local n
    n=$(compare -fuzz "$fuzz" -metric AE "$1" "$2" null: 2>&1)
    case "$n" in
        '' | *[!0-9]*) echo 999999999 ;;  # sizes differ, or not a picture
        *) echo "$n" ;;
    esac
}

# ---------------------------------------------------------------------------
# The data set and what the harness shows.

say "generating the data set"
"$mkdata" "$work/set" >"$work/mkdata.log" 2>&1 || fail "quorvane-mkdata failed: $(cat "$work/mkdata.log")"
[ -e "$work/set/save0" ] && fail "the generated data set holds a save file"

# harness NAME FRAMES SCRIPT FIRST LAST: runs the harness on a copy of the set
# with SCRIPT and writes the pictures of frames FIRST to LAST into NAME/.
harness() {
    local name=$1 frames=$2 script=$3 first=$4 last=$5 f
    local args=()
    mkdir -p "$work/$name"
    cp -r "$work/set" "$work/$name/data"
    printf '%b' "$script" >"$work/$name/input.txt"
    for ((f = first; f <= last; f++)); do
        args+=(--shot "$f:$work/$name/$f.png")
    done
    "$replay" --data "$work/$name/data" --input "$work/$name/input.txt" --frames "$frames" \
        --trace "$work/$name/trace.jsonl" "${args[@]}" 2>"$work/$name/replay.err" \
        || fail "the replay harness failed for '$name': $(cat "$work/$name/replay.err")"
}

say "running the replay harness"
# The first start: the speed setting from frame 1; the figure cycles through 32 frames.
harness start 40 "" 1 40
grep -q '"frame":40,.*"g_state":81,' "$work/start/trace.jsonl" \
    || fail "the harness does not show the speed setting (state 81) at frame 40"
# Left pressed at frame 60: the speed reads 59 from then on.
harness left 100 "60 left\n61 -\n" 60 100
grep -q '"frame":100,.*"g_frameDelay":1,' "$work/left/trace.jsonl" \
    || fail "the harness's left press did not make the frame delay 1"
# S pressed at frame 60: the opening, loaded inside that frame's poll; the
# frame's own update (step -1) leaves its white screen on show, and the next
# frame waits for a key stroke without presenting anything new.
harness white 61 "60 s\n61 -\n" 60 60
grep -q '"frame":60,.*"g_state":90,' "$work/white/trace.jsonl" \
    || fail "the harness's S press did not start the opening (state 90)"
grep -q '"frame":61,.*\["WaitForKeyStroke"\]' "$work/white/trace.jsonl" \
    || fail "the harness's opening did not wait for a key stroke in frame 61"
# The placeholder set's white picture carries a line of light grey text, so
# "white" means: at most 2% of the pixels are not pure white.
mostly_white() {
    local n
    n=$(compare -metric AE "$1" -size 640x480 xc:white null: 2>&1)
    case "$n" in '' | *[!0-9]*) return 1 ;; esac
    [ "$n" -le 6144 ]
}
mostly_white "$work/white/60.png" || fail "the harness's opening does not begin with a white screen"
# The change must show: each picture after the left press differs from the
# one before it at the same point of the figure's cycle (frame f and f - 32k;
# the press does not restart the cycle).
for f in $(seq 69 100); do
    g=$(((f - 2) % 32 + 2))
    [ "$(differing_pixels "$work/left/$f.png" "$work/start/$g.png")" -gt "$tolerance" ] \
        || fail "the harness shows the same picture before and after the left press (frames $g and $f)"
done

# ---------------------------------------------------------------------------
# The virtual display.

# start_display_and_game: a virtual display, then the game in it, until its
# window shows. Another test's display going away at the same moment can take
# our display number's socket with it (the game then finds no display at
# all); such a start is tried again on a fresh display, a few times.
start_display_and_game() {
    say "starting Xvfb"
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    wait_for "the virtual X display (Xvfb) to accept connections" display_ready
    say "display $DISPLAY"

    rm -rf "$work/run"
    mkdir -p "$work/run"
    cp -r "$work/set/." "$work/run/"
    say "starting the game"
    (cd "$work/run" && SDL_AUDIODRIVER=dummy exec "$game") >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
}

display_ready() {
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended at start: $(cat "$work/xvfb.log")"
    local n
    [ -f "$work/display" ] || return 1
    n=$(tr -dc '0-9' <"$work/display")
    [ -n "$n" ] || return 1
    xdpyinfo -display ":$n" >/dev/null 2>&1 || return 1
    export DISPLAY=":$n"
}

window=""
find_window() {
    if ! game_alive; then
        wait "$game_pid"
        local status=$?
        if grep -q 'cannot open the game window' "$work/game.err" && [ "$attempt" -lt 3 ]; then
            say "the game found no display (status $status): $(cat "$work/game.err"); trying again"
            game_pid=""
            stop "$xvfb_pid"
            attempt=$((attempt + 1))
            start_display_and_game
            return 1
        fi
        fail "the game ended (status $status) before its window appeared"
    fi
    window=$(xdotool search --onlyvisible --name '^Quorvane' 2>/dev/null | head -n 1)
    [ -n "$window" ]
}

attempt=1
start_display_and_game
wait_for "the game's window (caption Quorvane...) to appear" find_window
say "window $window"

# No window manager runs here: give the window the input focus ourselves (the
# game pauses while its window lacks it).
focused() {
    xdotool windowfocus "$window" 2>/dev/null
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]
}
wait_for "the game's window to take the input focus" focused

geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: *//p')
[ "$geometry" = 640x480 ] || fail "the window's client area is $geometry, not 640x480"

# shows NAME FIRST LAST: the window's picture now matches the harness's picture
# of one of the frames FIRST to LAST of run NAME.
matched=""
shows() {
    local name=$1 first=$2 last=$3 f n
    game_alive || { wait "$game_pid"; fail "the game ended (status $?) while its window was watched"; }
    import -window "$window" "$work/window.png" 2>/dev/null || return 1
    for ((f = first; f <= last; f++)); do
        n=$(differing_pixels "$work/window.png" "$work/$name/$f.png")
        if [ "$n" -le "$tolerance" ]; then
            matched="$name/$f ($n pixels differ)"
            return 0
        fi
    done
    return 1
}

# shows_none NAME FIRST LAST: the last window picture matches none of them.
shows_none() {
    local name=$1 first=$2 last=$3 f
    for ((f = first; f <= last; f++)); do
        [ "$(differing_pixels "$work/window.png" "$work/$name/$f.png")" -gt "$tolerance" ] \
            || fail "the window still shows $name/$f.png"
    done
}

wait_for "the window to show the speed setting as the harness shows it (any frame of its cycle)" \
    shows start 2 33
say "the speed setting shows: matches $matched"

# The left arrow: one step slower. Held until the change shows, then released.
xdotool keydown Left
wait_for "the window to show the speed 59 with the knob moved left (as the harness after left)" \
    shows left 69 100
xdotool keyup Left
shows_none start 2 33
say "after left: matches $matched"

# S: cancel, on to the opening, which shows a white screen and waits for a key.
xdotool keydown s
wait_for "the window to show the opening's white screen" shows white 60 60
xdotool keyup s
mostly_white "$work/window.png" || fail "the opening's screen is not white"
say "after S: the white screen shows"

# Close the window as a window manager would; the game must end on its own.
"$closer" "$window" || fail "could not ask the window to close"
game_ended() { ! game_alive; }
wait_for "the game to end after its window was closed" game_ended
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game's exit status is $status, not 0"
[ -e "$work/run/save0" ] && fail "save0 was written, though the title was never reached"

passed=1
say "passed"
