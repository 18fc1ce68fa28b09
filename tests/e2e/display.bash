# Shared by the end-to-end scripts (sourced, not run): messages, a work folder
# that goes away with the script, waits that poll with a deadline, the virtual
# X display, and the game started in it until its window shows.
#
# The sourcing script sets e2e_name (the prefix of its messages) and e2e_game
# (the game's program) before it calls these.

# How long any one wait may take, in seconds (sanitizer builds are slow).
e2e_deadline=${QV_E2E_DEADLINE:-30}

work=""
xvfb_pid=""
game_pid=""
game_status=""
window=""

say() { echo "$e2e_name: $*"; }
skip() {
    echo "$e2e_name: SKIP: $*"
    exit 77
}
fail() {
    echo "$e2e_name: FAIL: $*" >&2
    if [ -n "$work" ] && [ -s "$work/game.err" ]; then
        echo "$e2e_name: the game's standard error:" >&2
        sed 's/^/    /' "$work/game.err" >&2
    fi
    exit 1
}

# e2e_require_tools TOOL...: each must be installed (the test command installs them).
e2e_require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 \
            || fail "$tool is not installed (the README's test command installs it)"
    done
}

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

# e2e_make_work: the work folder, under the temporary folder; at the script's
# end, passed, failed or interrupted, whatever it started is stopped and the
# folder removed (kept only with QV_E2E_KEEP=1, to look into a failure).
e2e_make_work() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-e2e-XXXXXX") \
        || { echo "$e2e_name: FAIL: cannot make a work folder under ${TMPDIR:-/tmp}" >&2; exit 1; }
    trap e2e_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

e2e_cleanup() {
    [ -n "$game_pid" ] && stop "$game_pid"
    [ -n "$xvfb_pid" ] && stop "$xvfb_pid"
    if [ -n "$work" ]; then
        if [ "${QV_E2E_KEEP:-0}" = 1 ]; then
            echo "$e2e_name: the files of this run are kept in $work (QV_E2E_KEEP=1)" >&2
        else
            rm -rf "$work"
        fi
    fi
}

# wait_for WHAT COMMAND...: runs COMMAND every 0.1 s until it succeeds; gives
# up after $e2e_deadline seconds, saying what it waited for.
wait_for() {
    local what=$1
    shift
    local end=$((SECONDS + e2e_deadline))
    while ! "$@"; do
        if [ "$SECONDS" -ge "$end" ]; then
            fail "gave up after ${e2e_deadline}s waiting for $what"
        fi
        sleep 0.1
    done
}

game_alive() {
    [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null
}

# e2e_start_display: a fresh virtual display (Xvfb picks a free number and
# tells it); DISPLAY is set to it once it accepts connections.
e2e_start_display() {
    say "starting Xvfb"
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    wait_for "the virtual X display (Xvfb) to accept connections" e2e_display_ready
    say "display $DISPLAY"
}

e2e_display_ready() {
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended at start: $(cat "$work/xvfb.log")"
    local n
    [ -f "$work/display" ] || return 1
    n=$(tr -dc '0-9' <"$work/display")
    [ -n "$n" ] || return 1
    xdpyinfo -display ":$n" >/dev/null 2>&1 || return 1
    export DISPLAY=":$n"
}

# e2e_start_game DIR [VAR=VALUE...]: the game, started in DIR with those
# variables set, its output in $work/game.out and $work/game.err.
e2e_game_dir=""
e2e_game_env=()
e2e_start_game() {
    e2e_game_dir=$1
    shift
    e2e_game_env=("$@")
    say "starting the game in $e2e_game_dir"
    (cd "$e2e_game_dir" && exec env "${e2e_game_env[@]}" "$e2e_game") >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    game_status=""
}

# e2e_wait_for_window: until the game's window (caption Quorvane...) shows;
# its id in $window. Another test's display going away at the same moment can
# take our display number's socket with it (the game then finds no display at
# all); such a start is tried again on a fresh display, a few times.
e2e_wait_for_window() {
    e2e_attempt=1
    window=""
    wait_for "the game's window (caption Quorvane...) to appear" e2e_find_window
    say "window $window"
}

e2e_find_window() {
    if ! game_alive; then
        wait "$game_pid"
        local status=$?
        if grep -q 'cannot open the game window' "$work/game.err" && [ "$e2e_attempt" -lt 3 ]; then
            say "the game found no display (status $status): $(cat "$work/game.err"); trying again"
            game_pid=""
            stop "$xvfb_pid"
            e2e_attempt=$((e2e_attempt + 1))
            e2e_start_display
            e2e_start_game "$e2e_game_dir" "${e2e_game_env[@]}"
            return 1
        fi
        game_pid=""
        fail "the game ended (status $status) before its window appeared"
    fi
    window=$(xdotool search --onlyvisible --name '^Quorvane' 2>/dev/null | head -n 1)
    [ -n "$window" ]
}

# e2e_focus: no window manager runs here: the script gives the window the
# input focus itself (the game pauses while its window lacks it).
e2e_focus() {
    wait_for "the game's window to take the input focus" e2e_focused
}
e2e_focused() {
    xdotool windowfocus "$window" 2>/dev/null
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]
}

# e2e_wait_game_end WHAT: until the game has ended; its status in $game_status.
e2e_wait_game_end() {
    wait_for "the game to end $1" e2e_game_ended
    wait "$game_pid"
    game_status=$?
    game_pid=""
}
e2e_game_ended() { ! game_alive; }

# e2e_tap KEY: holds KEY for a few frames, then lets go for a few (the game
# sees a press only as a frame with the key held after one without it).
e2e_tap() {
    xdotool keydown "$1" && sleep 0.1 && xdotool keyup "$1" && sleep 0.1
}

# e2e_write_tune FILE SECONDS: a WAV file of SECONDS of stereo 16-bit noise at
# 22050 Hz: a tune as long as a real game's may be, whose conversion to the
# mixer's 44100 Hz takes a second or more.
e2e_write_tune() {
    local bytes=$(($2 * 22050 * 4))
    {
        printf 'RIFF'
        e2e_le32 $((bytes + 36))
        printf 'WAVEfmt '
        e2e_le32 16
        e2e_le16 1 && e2e_le16 2 && e2e_le32 22050 && e2e_le32 $((22050 * 4)) && e2e_le16 4 && e2e_le16 16
        printf 'data'
        e2e_le32 "$bytes"
        head -c "$bytes" /dev/urandom
    } >"$1"
}
e2e_le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
e2e_le32() { e2e_le16 $(($1 & 65535)) && e2e_le16 $(($1 >> 16 & 65535)); }

# e2e_make_opening_convert DIR: the data set in DIR made to start as a later
# start does (the first run done: straight to the opening), with the opening's
# two tunes two minutes long, so that they convert for a second or more.
e2e_make_opening_convert() {
    { printf '\001'; head -c 43 /dev/zero; } >"$1/save0"
    local tune
    for tune in b01 m07; do e2e_write_tune "$1/SE/$tune.wav" 120; done
}

# e2e_quit_while_converting DIR MODE HOW DELAY CLOSER: starts the game in DIR
# (dummy audio; SDL_AUDIO_RESAMPLING_MODE=MODE unless MODE is empty), waits
# until its window shows and has the focus, then DELAY seconds, and ends it as
# e2e_end_game HOW CLOSER does; fails unless its status is 0.
e2e_quit_while_converting() {
    local settings=(SDL_AUDIODRIVER=dummy)
    [ -n "$2" ] && settings+=(SDL_AUDIO_RESAMPLING_MODE=$2)
    e2e_start_game "$1" "${settings[@]}" >&2
    e2e_wait_for_window >&2
    e2e_focus
    sleep "$4"
    e2e_end_game "$3" "$5"
    [ "$game_status" -eq 0 ] || fail "the game's exit status is $game_status, not 0 ($3 ${4}s after the window showed, resampler ${2:-built in})"
}

# e2e_end_game HOW CLOSER: ends the game by SIGTERM (HOW term) or by closing
# its window with the helper CLOSER (HOW close), and waits for it, looking
# every 10 ms; its status in $game_status, the time from the request to its end
# in $end_ms.
e2e_end_game() {
    local start end deadline=$((SECONDS + e2e_deadline))
    start=$(date +%s%N)
    case $1 in
        term) kill -TERM "$game_pid" ;;
        close) "$2" "$window" || fail "could not ask the window to close" ;;
    esac
    while game_alive; do
        [ "$SECONDS" -ge "$deadline" ] && fail "gave up after ${e2e_deadline}s waiting for the game to end ($1)"
        sleep 0.01
    done
    end=$(date +%s%N)
    wait "$game_pid"
    game_status=$?
    game_pid=""
    end_ms=$(((end - start) / 1000000))
}
