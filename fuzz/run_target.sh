#!/usr/bin/env bash
# Runs a fuzz target for CTest: with SECONDS 0 every input of its corpora once,
# otherwise fuzzing from them for SECONDS. New inputs, the target's scratch
# files and anything it leaves go to a temporary folder removed afterwards;
# a failing input is copied to ./artifacts/ first and named.
#
# Usage: run_target.sh TARGET CORPUS_DIR REGRESSION_DIR SECONDS
set -u

target=${1:?usage: run_target.sh TARGET CORPUS_DIR REGRESSION_DIR SECONDS}
corpus=${2:?corpus folder}
regression=${3:?regression folder}
seconds=${4:?seconds}
name=$(basename "$target")

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-fuzz-XXXXXX") || { echo "$name: cannot make a temporary folder" >&2; exit 1; }
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' INT TERM

# A huge allocation is a failure: the largest a valid image may ask of the
# decoder is 256 MB (64 Mpx at 4 bytes), so one of 512 MB means a size guard
# let something through.
limits=(-malloc_limit_mb=512 -rss_limit_mb=2048 -timeout=60 "-artifact_prefix=$tmp/")

inputs=()
for dir in "$corpus" "$regression"; do
    [ -d "$dir" ] || continue
    for f in "$dir"/*; do
        [ -f "$f" ] && inputs+=("$f")
    done
done

if [ "$seconds" -eq 0 ]; then
    [ ${#inputs[@]} -gt 0 ] || { echo "$name: no inputs in $corpus or $regression" >&2; exit 1; }
    TMPDIR=$tmp "$target" "${limits[@]}" "${inputs[@]}"
else
    mkdir "$tmp/new"
    dirs=("$tmp/new")
    for dir in "$corpus" "$regression"; do
        [ -d "$dir" ] && dirs+=("$dir")
    done
    TMPDIR=$tmp "$target" "${limits[@]}" -seed=1 -max_total_time="$seconds" -print_final_stats=1 "${dirs[@]}"
fi
status=$?

if [ $status -ne 0 ]; then
    mkdir -p artifacts
    for f in "$tmp"/crash-* "$tmp"/oom-* "$tmp"/timeout-* "$tmp"/leak-* "$tmp"/slow-unit-*; do
        [ -f "$f" ] || continue
        cp "$f" "artifacts/$name-$(basename "$f")"
        echo "$name: failing input kept as $PWD/artifacts/$name-$(basename "$f")" >&2
    done
    echo "$name: failed (status $status)" >&2
fi
exit $status
