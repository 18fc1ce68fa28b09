#!/usr/bin/env bash
# End-to-end test of the real program in a virtual X display.
#
# Starts build/quorvane in Xvfb on a freshly generated data set with no save
# file, and checks with screenshots of its window that it shows what the
# replay harness shows for the same screen: the first start's speed setting
# (against every frame of the figure's 32-frame cycle), the speed after the
# left arrow (59, the knob 5 pixels to the left), and the opening's white
# screen after S (white but for a line of grey text). Its sound goes to SDL's
# disk audio driver: until the left arrow, the recording must hold the
# figure's step sound where the harness starts it, at the level its file and
# the volume law give, and nothing else. Then it closes the window as a
# window manager would and checks the exit status is 0 and that "save0" was
# not written (the title was never reached).
#
# Then it quits the game while long tunes convert: a later start goes to the
# opening, which loads its two tunes, here two minutes long; SIGTERM or the
# window's close, at moments through their conversion, with SDL resampling
# through libsamplerate (SDL_AUDIO_RESAMPLING_MODE=medium, which SDL unloads
# as it ends) and through its own resampler, must end it with status 0 each
# time. How long each end took is said, not checked (bench/quit_latency.sh).
#
# Usage: real_window.sh BUILD_DIR. Exit 0 passed, 1 failed, 77 skipped (a
# program of the build is missing). QV_E2E_KEEP=1 keeps the work folder.
set -u

build=${1:?usage: real_window.sh BUILD_DIR}
build=$(cd "$build" && pwd) || exit 1

e2e_name=real_window
. "$(dirname "${BASH_SOURCE[0]}")/display.bash"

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

e2e_game=$(find_exe quorvane) || skip "the game (quorvane) is not built in $build"
replay=$(find_exe quorvane-replay) || skip "the replay harness (quorvane-replay) is not built in $build"
mkdata=$(find_exe quorvane-mkdata) || skip "the data generator (quorvane-mkdata) is not built in $build"
closer=$(find_exe qv_wm_close) || skip "the window-close helper (qv_wm_close) is not built in $build"
audio_check=$(find_exe qv_audio_check) || skip "the recorded-sound check (qv_audio_check) is not built in $build"

e2e_require_tools Xvfb xdotool xdpyinfo import compare
e2e_make_work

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
# What the speed setting plays without input: which sound handle starts on
# which frames, which file that handle holds (handles count the loads from
# 1), and that nothing else plays or changes its volume or pan.
harness sound 600 "" 1 0
trace_calls() { grep -o "\\[\"$1\"[^]]*\\]" "$work/sound/trace.jsonl"; }
sound_frames=$(awk '/\["StartSoundHandle",1,1,1\]/ { match($0, /"frame":[0-9]+/); print substr($0, RSTART + 8, RLENGTH - 8) }' \
    "$work/sound/trace.jsonl" | tr '\n' ' ')
[ -n "$sound_frames" ] || fail "the harness starts no sound on the speed setting"
sound_file=$(trace_calls LoadSoundFromFile | head -n 1 | sed 's/.*\\\\\([^"]*\)".*/\1/')
[ -f "$work/set/SE/$sound_file" ] || fail "the speed setting's sound (handle 1) is not a file of the set: '$sound_file'"
others=$(trace_calls 'Start[A-Za-z]*Sound[A-Za-z]*' | grep -v '^\["StartSoundHandle",1,1,1\]$' || true)
[ -z "$others" ] || fail "the harness plays more than one sound on the speed setting: $others"
[ -z "$(trace_calls 'SetSoundHandle[A-Za-z]*')" ] || fail "the harness changes a sound's volume or pan on the speed setting"
sound_volume=10000  # as loaded
say "the harness starts $sound_file at frames $(echo $sound_frames | cut -d' ' -f1-4) ..."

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

rm -rf "$work/run"
mkdir -p "$work/run"
cp -r "$work/set/." "$work/run/"
e2e_start_display
e2e_start_game "$work/run" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
e2e_wait_for_window
e2e_focus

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

# The sound until now: the speed setting alone, before any key. The recording
# grows by 44100 frames of 8 bytes (float stereo) a second.
audio_bytes() { stat -c %s "$work/audio.raw" 2>/dev/null || echo 0; }
audio_holds() { [ "$(audio_bytes)" -ge $((44100 * 8 * $1 / 10)) ]; }
wait_for "the disk audio driver to record 3 s of the game's sound in $work/audio.raw" audio_holds 30
head -c "$(audio_bytes)" "$work/audio.raw" >"$work/speed.raw"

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
e2e_wait_game_end "after its window was closed"
[ "$game_status" -eq 0 ] || fail "the game's exit status is $game_status, not 0"
[ -e "$work/run/save0" ] && fail "save0 was written, though the title was never reached"

# What the speed setting sounded like, against what the harness plays there.
"$audio_check" "$work/speed.raw" "$work/set/SE/$sound_file" "$sound_volume" $sound_frames \
    >"$work/audio_check.log" 2>&1 || fail "the recorded sound does not match the harness:
$(sed 's/^/    /' "$work/audio_check.log")"
say "$(tail -n 1 "$work/audio_check.log" | sed 's/^qv_audio_check: //')"

# ---------------------------------------------------------------------------
# Quitting while long tunes convert.

rm -rf "$work/quit"
cp -r "$work/set" "$work/quit"
e2e_make_opening_convert "$work/quit"
for mode in medium ""; do
    for how in term close; do
        for delay in 0.1 0.5 0.9; do
            e2e_quit_while_converting "$work/quit" "$mode" "$how" "$delay" "$closer" 2>&1
            say "$how ${delay}s after the window showed, resampler ${mode:-built in}: status 0, ended in $end_ms ms"
        done
    done
done

say "passed"
