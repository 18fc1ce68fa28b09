#!/usr/bin/env bash
# Regenerates the screenshots under docs/screenshots/ from the placeholder data
# set, by replaying the input scripts beside them on the headless backend.
# Usage: screenshots.sh [BUILD]: a build with the replay harness (build/ by
# default, as scripts/test.sh leaves it; the play command builds no harness).
set -eu
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
for p in quorvane-replay quorvane-mkdata; do
    if [ ! -x "$build/$p" ]; then
        echo "screenshots.sh: $build/$p is not built (scripts/test.sh builds it)" >&2
        exit 1
    fi
done
out=$root/docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/quorvane-mkdata" "$work/data" >/dev/null
# A later start: the first-run flag set and music on, so the opening can be
# skipped to the title.
printf '\001\000\000\000\000\001' > "$work/save0"
head -c 38 /dev/zero >> "$work/save0"

for script in "$out"/input/*.txt; do
    name=$(basename "$script" .txt)
    cp "$work/save0" "$work/data/save0"
    # Each script ends with its screen on view; the picture is taken three
    # frames after its last input line.
    last=$(awk '$1 ~ /^[0-9]+$/ { f = $1 } END { print f }' "$script")
    shot=$((last + 3))
    "$build/quorvane-replay" --data "$work/data" --input "$script" --frames "$shot" \
        --shot "$shot:$work/$name.png"
    if command -v convert >/dev/null; then
        convert "$work/$name.png" -define png:compression-level=9 -define png:exclude-chunk=date,time "$out/$name.png"
    else
        cp "$work/$name.png" "$out/$name.png"
    fi
    echo "docs/screenshots/$name.png"
done
