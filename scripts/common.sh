# Shared by the scripts: package installation and the incremental build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Parallel jobs of builds and test runs.
JOBS="${ZANDREL_JOBS:-$(nproc)}"

# The names hold on Debian 12 and 13 alike: libclang-rt-dev is the compiler runtime (libFuzzer and
# the sanitizers) of the release's default clang.
FUZZ_PACKAGES=(clang libclang-rt-dev)

BUILD_PACKAGES=(
    cmake ninja-build g++ ccache pkg-config gettext
    qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins qt6-translations-l10n liblnk-dev libgumbo-dev
    fonts-liberation locales
)
TEST_PACKAGES=(
    googletest libgtest-dev libgmock-dev nodejs
    xvfb xauth openbox xdotool xclip x11-utils imagemagick chromium firefox-esr
    desktop-file-utils appstream clang-format "${FUZZ_PACKAGES[@]}"
    time libbenchmark-dev
)
# What the benchmarks need beyond the build: bench/ links Google Benchmark and GLib (the key-file
# reference); scripts/bench-protect compares with a Python script on lxml and builds a site from the
# HTML pages of Python's documentation.
BENCH_PACKAGES=(xvfb xauth x11-utils time libbenchmark-dev libglib2.0-dev python3 util-linux)
BENCH_PROTECT_PACKAGES=(python3-lxml python3-doc)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages that are missing; quick when all are there.
ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# The German locale must exist for the catalogs to be used (glibc translates only into
# locales that are installed).
ensure_locale() {
    local name="$1"
    if ! locale -a 2>/dev/null | grep -qi "^${name/UTF-8/utf8}$"; then
        echo "Generating locale $name"
        as_root sed -i "s/^# *\(${name} UTF-8\)/\1/" /etc/locale.gen
        grep -q "^${name} UTF-8" /etc/locale.gen || echo "${name} UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
        as_root locale-gen >/dev/null
    fi
}

# Runs a command with the sanitizer runtime options of the -DZANDREL_SANITIZE=ON build: leaks are
# reported, and the suppressions name only third-party libraries (Qt's platform and font stack).
# No strict_string_checks: it takes a bounded strndup of an unterminated buffer, as libxkbcommon-x11
# does when the program connects to an X server, for an overflow.
with_sanitizer_options() {
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:check_initialization_order=1" \
    LSAN_OPTIONS="suppressions=$ROOT/tests/robustness/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "$@"
}

# configure <build dir> [-DNAME=VALUE...]: configures a new build folder, and configures an
# existing one again when one of the options differs from its cache (as when the tests are wanted
# in a folder that was configured without them).
configure() {
    local dir="$1"
    shift
    local options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "$@") option name value
    if [ -f "$dir/build.ninja" ] && [ -f "$dir/CMakeCache.txt" ]; then
        for option in "${options[@]}"; do
            option="${option#-D}"
            name="${option%%=*}" value="${option#*=}"
            grep -Eq "^${name}(:[A-Z]+)?=${value}\$" "$dir/CMakeCache.txt" || {
                cmake -S "$ROOT" -B "$dir" "${options[@]}"
                return
            }
        done
        return 0
    fi
    cmake -S "$ROOT" -B "$dir" -G Ninja "${options[@]}"
}

# configure_and_build <build dir> [cmake options...]: the whole build, tests included.
configure_and_build() {
    local dir="$1"
    shift
    configure "$dir" -DZANDREL_BUILD_TESTS=ON "$@" || return 1
    cmake --build "$dir" --parallel "$JOBS"
}

# The clang++ whose runtime libraries are installed (the fuzz build needs libFuzzer's).
fuzz_compiler() {
    local runtime
    runtime="$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-$(uname -m).a"
    if [ ! -f "$runtime" ]; then
        echo "clang++ has no libFuzzer runtime ($runtime): install libclang-rt-dev of the same release" >&2
        return 1
    fi
    command -v clang++
}
