#!/usr/bin/env bash
# The install, as a packager or a user meets it: `cmake --install` into a
# fresh prefix puts quorvane, quorvane-mkdata and quorvane-replay in its bin/
# and nothing else anywhere; the installed programs run from there: the data
# generator makes a data set in a folder, the harness replays a few frames on
# it, and the game started in that folder (SDL's offscreen video driver, the
# disk audio driver) plays its first screen's sound from the folder's SE/
# and ends with status 0 on SIGTERM.
#
# Usage: install.sh BUILD_DIR. Exit 0 passed, 1 failed, 77 skipped (a program
# of the build is missing). QV_E2E_KEEP=1 keeps the work folder.
set -u

e2e_name=install
. "$(dirname "${BASH_SOURCE[0]}")/display.bash"

build=${1:?usage: install.sh BUILD_DIR}
build=$(cd "$build" && pwd) || exit 1
for p in quorvane quorvane-mkdata quorvane-replay; do
    [ -x "$build/$p" ] || skip "$p is not built in $build"
done
e2e_require_tools cmake

e2e_make_work
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
    || fail "cmake --install failed: $(cat "$work/install.log")"
installed=$(cd "$prefix" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\./||' | sort | tr '\n' ' ')
[ "$installed" = "bin/quorvane bin/quorvane-mkdata bin/quorvane-replay " ] \
    || fail "the prefix holds '$installed', not bin/quorvane, bin/quorvane-mkdata and bin/quorvane-replay alone"
for p in quorvane quorvane-mkdata quorvane-replay; do
    [ -x "$prefix/bin/$p" ] || fail "bin/$p is not executable"
done
say "installed: ${installed% }"

# From here on the installed programs only, by name, as from a user's PATH.
export PATH="$prefix/bin:$PATH"
data=$work/data
quorvane-mkdata "$data" >"$work/mkdata.log" 2>&1 || fail "the installed quorvane-mkdata failed: $(cat "$work/mkdata.log")"
[ -d "$data/GDF" ] && [ -d "$data/SE" ] || fail "the installed quorvane-mkdata made no GDF/ and SE/ in $data"

cp -r "$data" "$work/replayed"
quorvane-replay --data "$work/replayed" --frames 5 --trace "$work/trace.jsonl" 2>"$work/replay.err" \
    || fail "the installed quorvane-replay failed: $(cat "$work/replay.err")"
grep -q '^{"frame":5,.*"g_state":81,' "$work/trace.jsonl" && grep -q '^{"end":true,"frames":5,.*"exit":0' "$work/trace.jsonl" \
    || fail "the installed quorvane-replay did not trace 5 frames of the speed setting and an orderly end"
say "quorvane-mkdata made a data set; quorvane-replay replayed 5 frames on it"

# The game, from the data folder. Its sound is recorded once its platform is
# up; a non-zero sample means its frames run and it found SE/ in the folder.
e2e_game=$(command -v quorvane)
e2e_start_game "$data" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
heard() {
    game_alive || { wait "$game_pid"; fail "the installed game ended (status $?) on its own"; }
    [ -f "$work/audio.raw" ] && [ "$(tr -d '\0' <"$work/audio.raw" | head -c 1 | wc -c)" -eq 1 ]
}
wait_for "the installed game to play its first screen's sound (recorded in $work/audio.raw)" heard
kill -TERM "$game_pid"
e2e_wait_game_end "after SIGTERM"
[ "$game_status" -eq 0 ] || fail "the installed game's exit status after SIGTERM is $game_status, not 0"
say "the installed game ran in its data folder and ended with status 0 on SIGTERM"

say "passed"
