#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite twice: plain, and built with
# AddressSanitizer and UndefinedBehaviorSanitizer. Either failing fails.
set -eu
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

qv_require_packages $QV_BUILD_PACKAGES $QV_TEST_PACKAGES

jobs=$(nproc)
qv_build "$QV_ROOT/build"
(cd "$QV_ROOT/build" && ctest --output-on-failure -j "$jobs") || { echo "Tests failed (plain build)" >&2; exit 1; }

qv_build "$QV_ROOT/build-asan" -DQV_SANITIZE=ON -DQV_BENCH=OFF
(cd "$QV_ROOT/build-asan" && ctest --output-on-failure -j "$jobs") || { echo "Tests failed (sanitizer build)" >&2; exit 1; }

echo "All tests passed, plain and under the sanitizers."
