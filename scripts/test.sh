#!/usr/bin/env bash
# Sets up, builds and runs every check:
#   build/        GCC, Release (-O3), warnings as errors: the whole suite and
#                 the benchmarks' build
#   build-asan/   clang, AddressSanitizer and UndefinedBehaviorSanitizer,
#                 warnings as errors: the whole suite again and the fuzz targets
#   build-tsan/   clang, ThreadSanitizer: the suites whose loads run on the
#                 background threads
#   build-play/   configured and built afresh exactly as the play command does,
#                 with the test frameworks and X11 made unfindable, then played
#                 in a virtual display as a new user would
# Every test removes what it makes in the temporary folder: the command runs
# them all with a temporary folder of its own and checks after each build's
# tests that no quorvane-* entry is left in it.
# Any failing fails the command.
set -eu -o pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

qv_require_packages $QV_BUILD_PACKAGES $QV_TEST_PACKAGES

jobs=$QV_JOBS
start=$SECONDS

tmp=$(mktemp -d "${TMPDIR:-/tmp}/qv-test-command-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export TMPDIR=$tmp

# qv_no_leftovers WHAT: fails the command if the tests of WHAT left anything.
qv_no_leftovers() {
    local left
    left=$(cd "$TMPDIR" && find . -maxdepth 1 -name 'quorvane-*' | sed 's|^\./||' | sort | tr '\n' ' ')
    if [ -n "$left" ]; then
        echo "The tests of $1 left these in the temporary folder: $left" >&2
        exit 1
    fi
}

qv_fresh_for_compiler "$QV_ROOT/build" g++
CXX=g++ qv_build "$QV_ROOT/build" -DCMAKE_BUILD_TYPE=Release -DQV_WERROR=ON \
    -DQV_TESTS=ON -DQV_BENCH=ON -DQV_FUZZ=OFF -DQV_SANITIZE=OFF
(cd "$QV_ROOT/build" && ctest --output-on-failure -j "$jobs") || { echo "Tests failed (GCC Release build)" >&2; exit 1; }
qv_no_leftovers "the GCC Release build"

qv_fresh_for_compiler "$QV_ROOT/build-asan" clang++
CXX=clang++ qv_build "$QV_ROOT/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WERROR=ON \
    -DQV_SANITIZE=ON -DQV_TESTS=ON -DQV_BENCH=OFF -DQV_FUZZ=ON
(cd "$QV_ROOT/build-asan" && ctest --output-on-failure -j "$jobs") || { echo "Tests failed (clang sanitizer build)" >&2; exit 1; }
qv_no_leftovers "the clang sanitizer build"

# Only the suites that load images and sounds, where the background threads
# work: the rest of the game runs on one thread.
qv_fresh_for_compiler "$QV_ROOT/build-tsan" clang++
CXX=clang++ qv_configure "$QV_ROOT/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WERROR=ON \
    -DQV_SANITIZE=thread -DQV_TESTS=ON -DQV_BENCH=OFF -DQV_FUZZ=OFF
tsan_suites="platform_workers_test platform_core_test platform_image_test platform_sound_end_test runtime_scene_loader_test stage_layout_test"
cmake --build "$QV_ROOT/build-tsan" -j "$jobs" --target $tsan_suites || { echo "Build failed (build-tsan)" >&2; exit 1; }
for suite in $tsan_suites; do
    "$QV_ROOT/build-tsan/tests/$suite" --gtest_brief=1 \
        || { echo "Tests failed (clang thread sanitizer build: $suite)" >&2; exit 1; }
done
qv_no_leftovers "the clang thread sanitizer build"

# The play command's own build, from nothing, as on a machine without the
# test packages; its output is kept for the play path's check of what the
# configuration said it left out.
rm -rf "$QV_ROOT/build-play"
mkdir -p "$QV_ROOT/build-play"
qv_build_play "$QV_ROOT/build-play" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON 2>&1 | tee "$QV_ROOT/build-play/build.log"
bash "$QV_ROOT/tests/e2e/play_path.sh" "$QV_ROOT/build-play" "$QV_ROOT/build" \
    || { echo "The play path failed (build-play)" >&2; exit 1; }
qv_no_leftovers "the play path"

echo "All tests passed: GCC Release, clang address and thread sanitizers, the play path ($((SECONDS - start)) s)."
