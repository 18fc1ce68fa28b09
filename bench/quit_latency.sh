#!/usr/bin/env bash
# How quickly the real game ends while long tunes convert: build/quorvane in a
# virtual X display (Xvfb), started after a first run so that it goes to the
# opening, which loads its two tunes, here two minutes long at 22050 Hz; then
# ended by SIGTERM or by closing its window at a random moment in the first
# 1.2 s after its window showed, RUNS times for each way, with SDL resampling
# through libsamplerate (SDL_AUDIO_RESAMPLING_MODE=medium) and through its own
# resampler. Prints the time from the request to the game's end: median and
# worst of each, against the goal of at most 200 ms.
#
# Usage: bench/quit_latency.sh BUILD_DIR [RUNS]   (RUNS default 10)
# Needs Xvfb, xdotool and xdpyinfo; the build's qv_wm_close (-DQV_TESTS=ON).
set -u

build=${1:?usage: quit_latency.sh BUILD_DIR [RUNS]}
runs=${2:-10}
build=$(cd "$build" && pwd) || exit 1

e2e_name=quit_latency
. "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/display.bash"

e2e_game=$build/quorvane
mkdata=$build/quorvane-mkdata
closer=$build/qv_wm_close
for p in "$e2e_game" "$mkdata" "$closer"; do
    [ -x "$p" ] || { echo "quit_latency: $p is not built" >&2; exit 1; }
done
e2e_require_tools Xvfb xdotool xdpyinfo
e2e_make_work

"$mkdata" "$work/set" >/dev/null 2>"$work/mkdata.err" || fail "quorvane-mkdata failed: $(cat "$work/mkdata.err")"
e2e_make_opening_convert "$work/set"
e2e_start_display >&2

for mode in medium ""; do
    for how in term close; do
        times=()
        for ((i = 0; i < runs; i++)); do
            ms=$((RANDOM % 1200))
            e2e_quit_while_converting "$work/set" "$mode" "$how" "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))" "$closer"
            times+=("$end_ms")
        done
        line=$(printf '%s\n' "${times[@]}" | sort -n | awk -v how="$how" -v mode="${mode:-built in}" '
            { t[NR] = $1 }
            END { printf "%-5s resampler %-8s %d runs: median %d ms, worst %d ms: %s", how, mode, NR,
                  t[int((NR + 1) / 2)], t[NR], t[NR] <= 200 ? "met" : "NOT met" }')
        echo "$line"
    done
done
echo "goal: the game ends within 200 ms of the close or SIGTERM"
