#!/usr/bin/env bash
# Sets up, builds and runs the game. With a folder that holds the game's own
# GDF/ and SE/, the game runs there; without one, on the placeholder data set,
# generated on first use into data/ beside the sources.
set -eu
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

qv_require_packages $QV_BUILD_PACKAGES
qv_build_play "$QV_ROOT/build"

if [ $# -ge 1 ]; then
    dir=$1
    if [ ! -d "$dir/GDF" ] || [ ! -d "$dir/SE" ]; then
        echo "$dir does not hold the GDF/ and SE/ folders the game reads" >&2
        exit 1
    fi
else
    dir="$QV_ROOT/data"
    if [ ! -d "$dir/GDF" ] || [ ! -d "$dir/SE" ]; then
        echo "Generating the placeholder data set in $dir"
        "$QV_ROOT/build/quorvane-mkdata" "$dir"
    fi
fi

cd "$dir"
exec "$QV_ROOT/build/quorvane"
