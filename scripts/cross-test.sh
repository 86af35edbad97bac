#!/usr/bin/env bash
# Builds the unit tests for 64-bit ARM Linux, statically linked, and runs them under
# qemu-user: a CPU whose long double is not the x87's must give the same results.
# Installs g++-aarch64-linux-gnu and qemu-user-static when run as root and they are
# missing; without them it says so and skips (status 0). With --install-only it installs
# them and does nothing else, so that the test command can do all its installing first.
# Usage: cross-test.sh [--install-only | BUILD_DIR] (default build-aarch64)
set -euo pipefail
cd "$(dirname "$0")/.."
install_only=false
[ "${1:-}" = --install-only ] && { install_only=true; shift; }
directory=${1:-build-aarch64}
packages=(g++-aarch64-linux-gnu qemu-user-static)

have_tools() {
  command -v aarch64-linux-gnu-g++ >/dev/null && command -v qemu-aarch64-static >/dev/null &&
    [ -f /usr/src/googletest/CMakeLists.txt ]
}

why=""
if ! have_tools; then
  if [ "$(id -u)" -ne 0 ]; then
    why="installing them needs root"
  elif ! command -v apt-get >/dev/null; then
    why="there is no apt-get to install them with"
  else
    echo "installing: ${packages[*]}"
    export DEBIAN_FRONTEND=noninteractive
    # Another apt at work holds the lock for a while: wait for it rather than fail.
    apt=(apt-get -o DPkg::Lock::Timeout=600 -qq)
    log=$(mktemp)
    if ! { "${apt[@]}" update && "${apt[@]}" install -y --no-install-recommends \
        "${packages[@]}" libgtest-dev libgmock-dev; } >"$log" 2>&1; then
      cat "$log" >&2
      why="apt-get could not install them (its output is above)"
    fi
    rm -f "$log"
  fi
fi
$install_only && exit 0
if ! have_tools; then
  echo "cross test skipped: it needs ${packages[*]} and the GoogleTest sources" \
    "(/usr/src/googletest, from libgtest-dev); ${why:-they are not all there}" >&2
  exit 0
fi

toolchain=$PWD/cmake/aarch64-linux-gnu.cmake
mkdir -p "$directory"
directory=$(cd "$directory" && pwd)
. scripts/cross-googletest.sh
crossGoogleTest "$directory" "$toolchain"

# Static, so qemu needs no ARM libraries; test discovery runs under qemu too.
if [ ! -f "$directory/project/CMakeCache.txt" ]; then
  cmake -S . -B "$directory/project" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_FIND_ROOT_PATH="$gtest" -DCMAKE_EXE_LINKER_FLAGS=-static \
    -DCMAKE_CROSSCOMPILING_EMULATOR=qemu-aarch64-static >/dev/null
fi
cmake --build "$directory/project" -j "$(nproc)" --target unit_tests bkstart bkreport

# Without binfmt_misc a death test's child cannot re-execute itself under qemu: the
# fast style forks instead (the fixtures that choose a style leave it to the variable).
# qemu does not emulate the TIOCGSID request (tcgetsid), so the two tests of the cursor
# query on a terminal of this session cannot pass under it: left out on this run only.
excluded=-CursorQueryTest.ReadsTheTerminalsAnswer:CursorQueryTest.GivesUpOnATerminalThatDoesNotAnswer
GTEST_DEATH_TEST_STYLE=fast qemu-aarch64-static "$directory/project/bin/unit_tests" \
  --gtest_death_test_style=fast --gtest_filter="$excluded" --gtest_brief=1
echo "unit tests pass on aarch64 under qemu"
