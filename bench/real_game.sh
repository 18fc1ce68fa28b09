#!/usr/bin/env bash
# The real game's cost in a stage: build/quorvane in a virtual X display (Xvfb),
# on a freshly generated data set, taken by key presses (xdotool) from the
# opening through the title and the stage select into a stage; then its CPU
# time and resident set are read from /proc over a few windows of seconds, and
# its frames counted by a small probe loaded into it (libqv_present_probe.so,
# which also names SDL's renderer). Prints the figures; the goals are at most
# 10 % of a core and 120 MB at 60 frames a second.
#
# Usage: bench/real_game.sh BUILD_DIR [STAGE] [SECONDS]
#   STAGE 0..4 (default 0), SECONDS per measuring window (default 5; three
#   windows). The environment reaches the game, so QV_RENDERER=software or
#   QV_RENDERER=accelerated force the renderer (README).
# Needs Xvfb, xdotool, xdpyinfo and ImageMagick (import, compare); a build with
# -DQV_BENCH=ON (for the probe).
set -u

build=${1:?usage: real_game.sh BUILD_DIR [STAGE] [SECONDS]}
stage=${2:-0}
window_seconds=${3:-5}
build=$(cd "$build" && pwd) || exit 1

# Messages, the work folder, polled waits, the display and the window: as the
# end-to-end tests have them.
e2e_name=real_game
. "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/display.bash"

tolerance=400  # pixels that may differ from the harness's picture (pulses, rounding)
fuzz=2%

game=$build/quorvane
e2e_game=$game
replay=$build/quorvane-replay
mkdata=$build/quorvane-mkdata
probe_lib=$build/bench/libqv_present_probe.so
for p in "$game" "$replay" "$mkdata" "$probe_lib"; do
    [ -f "$p" ] || { echo "real_game: $p is not built (configure with -DQV_BENCH=ON)" >&2; exit 1; }
done
for tool in Xvfb xdotool xdpyinfo import compare; do
    command -v "$tool" >/dev/null 2>&1 || { echo "real_game: $tool is not installed" >&2; exit 1; }
done
case "$stage" in [0-4]) ;; *) echo "real_game: STAGE is 0 to 4" >&2; exit 1 ;; esac

e2e_make_work

# ---- the data set, and the pictures the harness shows on the way ---------------

"$mkdata" "$work/set" >/dev/null 2>"$work/mkdata.err" || fail "quorvane-mkdata failed: $(cat "$work/mkdata.err")"
# The first run done: the game boots into the opening.
{ printf '\001'; head -c 43 /dev/zero; } >"$work/set/save0"

script="stroke\n90 a\n91 -\n120 a\n121 -\n124 down\n125 -\n128 down\n129 -\n132 down\n133 -\n136 down\n137 -\n140 a\n141 -\n"
for ((k = 0; k < stage; k++)); do script+="$((150 + 4 * k)) down\n$((151 + 4 * k)) -\n"; done
script+="170 a\n171 -\n"
printf '%b' "$script" >"$work/input.txt"
cp -r "$work/set" "$work/harness"
shots=()
for f in 110 123 139 148 $(seq 180 10 260); do shots+=(--shot "$f:$work/h$f.png"); done
"$replay" --data "$work/harness" --input "$work/input.txt" --frames 260 "${shots[@]}" 2>"$work/replay.err" \
    || fail "the harness failed: $(cat "$work/replay.err")"

# ---- the display and the game --------------------------------------------------

e2e_start_display >&2

mkdir "$work/run"
cp -r "$work/set/." "$work/run/"
probe=$work/probe
started=$(date +%s%N)
e2e_start_game "$work/run" QV_PRESENT_PROBE="$probe" LD_PRELOAD="$probe_lib" \
    SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" >&2

presents() { [ -f "$probe" ] && od -An -t u8 -N 8 "$probe" | tr -d ' ' || echo 0; }
first_picture() {
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended at start"
    [ "$(presents)" -ge 2 ]
}
wait_for "the game's first picture" first_picture
startup_ms=$(( ($(date +%s%N) - started) / 1000000 ))
renderer=$(dd if="$probe" bs=1 skip=8 count=56 2>/dev/null | tr -d '\0')

e2e_wait_for_window >&2
e2e_focus

# shows FRAME...: the window shows what the harness showed at one of the frames.
shows() {
    local f n
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
    import -window "$window" "$work/window.png" 2>/dev/null || return 1
    for f in "$@"; do
        n=$(compare -fuzz "$fuzz" -metric AE "$work/window.png" "$work/h$f.png" null: 2>&1)
        case "$n" in '' | *[!0-9]*) continue ;; esac
        [ "$n" -le "$tolerance" ] && return 0
    done
    return 1
}
tap() {
    xdotool keydown "$1"
    sleep 0.1
    xdotool keyup "$1"
    sleep 0.15
}

# shows_within SECONDS FRAME...: polls shows for a short while.
shows_within() {
    local end=$(($(date +%s%N) + $1 * 1000000000))
    shift
    while [ "$(date +%s%N)" -lt "$end" ]; do
        shows "$@" && return 0
    done
    return 1
}
# The opening's "press a key", then confirm until its skip is allowed and the
# title shows; a confirm too many has opened the title's menu.
tap a
menu_open=0
skip_to_title() {
    tap a
    shows_within 1 110 && return 0
    shows 123 && menu_open=1
}
wait_for "the title (the opening skipped)" skip_to_title
[ "$menu_open" = 1 ] || tap a
for k in 1 2 3 4; do tap Down; done
wait_for "the title's menu on its stage select row" shows 139
tap a
wait_for "the stage select" shows 148
for ((k = 0; k < stage; k++)); do tap Down; done
tap a
wait_for "stage $stage" shows $(seq 180 10 260)
say "in stage $stage (renderer: ${renderer:-unknown})"

# ---- the figures ---------------------------------------------------------------

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
status_kib() { awk -v k="$1:" '$1 == k {print $2}' "/proc/$game_pid/status"; }
results=()
for w in 1 2 3; do
    c0=$(cpu_ticks)
    p0=$(presents)
    t0=$(date +%s%N)
    sleep "$window_seconds"
    c1=$(cpu_ticks)
    p1=$(presents)
    t1=$(date +%s%N)
    results+=("$(awk -v c=$((c1 - c0)) -v p=$((p1 - p0)) -v ns=$((t1 - t0)) -v hz="$ticks" -v rss="$(status_kib VmRSS)" \
        'BEGIN { s = ns / 1e9; printf "%.1f %.1f %.1f", 100 * c / hz / s, p / s, rss / 1024 }')")
done
hwm=$(status_kib VmHWM)

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
cpu=$(printf '%s\n' "${results[@]}" | awk '{print $1}' | median)
fps=$(printf '%s\n' "${results[@]}" | awk '{print $2}' | median)
rss=$(printf '%s\n' "${results[@]}" | awk '{print $3}' | median)

echo "real game in stage $stage, renderer ${renderer:-unknown}, first picture after ${startup_ms} ms"
for r in "${results[@]}"; do
    set -- $r
    echo "  window of ${window_seconds}s: CPU $1 % of a core, $2 frames/s, RSS $3 MiB"
done
awk -v c="$cpu" -v f="$fps" -v r="$rss" -v h="$hwm" 'BEGIN {
    printf "median: CPU %.1f %% of a core, %.1f frames/s, RSS %.1f MiB = %.1f MB (peak %.1f MB)\n", c, f, r, r * 1.048576, h / 1024 * 1.048576
    printf "<= 10 %% of a core: %s; <= 120 MB: %s; 60 frames/s: %s\n", c <= 10 ? "met" : "NOT met",
        r * 1.048576 <= 120 ? "met" : "NOT met", (f >= 59 && f <= 61) ? "met" : "NOT met"
}'
