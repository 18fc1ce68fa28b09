# Shared set-up of the play and test commands: the Debian packages the build
# needs, then a CMake build. Sourced, not run.

QV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Parallel jobs of the builds and test runs (all cores unless asked).
QV_JOBS=${QV_JOBS:-$(nproc)}

# Packages for building and running the game.
QV_BUILD_PACKAGES="build-essential cmake pkg-config libsdl2-dev"
# Further packages for the tests: the test frameworks, clang with its
# sanitizer and fuzzer runtimes, and a virtual X display with the tools that
# drive and photograph the real window.
QV_TEST_PACKAGES="googletest libgtest-dev libbenchmark-dev clang libclang-rt-dev libx11-dev xvfb xdotool x11-utils imagemagick"

# qv_require_packages PKG...: installs what is missing when root, otherwise
# prints the exact command to run and stops.
qv_require_packages() {
    local missing=() pkg status
    for pkg in "$@"; do
        # Read whole, not piped: the test command runs with pipefail.
        status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
        [ "$status" = "install ok installed" ] || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local line="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages: ${missing[*]}" >&2
        echo "Run as root:" >&2
        echo "  $line" >&2
        exit 1
    fi
    echo "Installing missing Debian packages: ${missing[*]}"
    apt-get update || { echo "apt-get update failed" >&2; exit 1; }
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" \
        || { echo "apt-get install failed for: ${missing[*]}" >&2; exit 1; }
}

# qv_configure DIR [CMAKE ARGS...]: configures the project into DIR.
qv_configure() {
    local dir=$1
    shift
    cmake -S "$QV_ROOT" -B "$dir" "$@" || { echo "CMake configuration failed ($dir)" >&2; exit 1; }
}

# qv_build DIR [CMAKE ARGS...]: configures and builds the whole project into DIR.
qv_build() {
    local dir=$1
    qv_configure "$@"
    cmake --build "$dir" -j "$QV_JOBS" || { echo "Build failed ($dir)" >&2; exit 1; }
}

# qv_build_play DIR [CMAKE ARGS...]: what the play command builds: the game and
# the data generator, nothing else.
qv_build_play() {
    local dir=$1
    qv_configure "$@"
    cmake --build "$dir" -j "$QV_JOBS" --target quorvane quorvane-mkdata \
        || { echo "Build failed ($dir)" >&2; exit 1; }
}

# qv_fresh_for_compiler DIR CXX: a build folder configured with another
# compiler cannot be switched; start it again.
qv_fresh_for_compiler() {
    local dir=$1 cxx
    cxx=$(command -v "$2") || return 0
    if [ -f "$dir/CMakeCache.txt" ] &&
        ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$cxx" "$dir/CMakeCache.txt"; then
        rm -rf "$dir"
    fi
}
