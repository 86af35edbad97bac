#!/usr/bin/env bash
# Builds the Windows programs with Debian's mingw-w64 cross compiler, and their ZIP
# package as the README's install lines do, checks the package, and runs under Debian's
# Wine the host's unit tests and the Windows tests of tests/windows (interactive in
# tmux, unattended, the platforms agreeing, faults, the package's install steps) on the
# programs unpacked from it. One
# WINEPREFIX for the run, in its scratch folder; its wineserver is started here and
# ended by its pid however the run ends. No X server is needed.
# Where the tools cannot be had it says why and skips (status 0), except under CI=true,
# where it fails.
# Usage: windows-test.sh [LINUX_BUILD_DIR] [WINDOWS_BUILD_DIR] (default build, build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=${1:-build}
directory=${2:-build-windows}
packages=(wine wine64 g++-mingw-w64-x86-64-posix)

have_tools() {
  command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null &&
    command -v wineserver >/dev/null && command -v tmux >/dev/null &&
    [ -f /usr/src/googletest/CMakeLists.txt ]
}

skip() {
  echo "Windows tests skipped: $1" >&2
  [ "${CI:-}" = true ] && { echo "(CI=true: a skip is a failure)" >&2; exit 1; }
  exit 0
}

if ! have_tools && [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  echo "installing: ${packages[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt=(apt-get -o DPkg::Lock::Timeout=600 -qq)
  log=$(mktemp)
  { "${apt[@]}" update && "${apt[@]}" install -y --no-install-recommends "${packages[@]}" \
      libgtest-dev tmux; } >"$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; skip "apt-get could not install ${packages[*]}"; }
  rm -f "$log"
fi
have_tools || skip "it needs ${packages[*]}, tmux and the GoogleTest sources (libgtest-dev)"
[ -x "$linux_build/bin/windows_tests" ] || skip "no $linux_build/bin/windows_tests: build $linux_build first"

toolchain=$PWD/cmake/x86_64-w64-mingw32.cmake
mkdir -p "$directory"
directory=$(cd "$directory" && pwd)
. scripts/cross-googletest.sh
crossGoogleTest "$directory" "$toolchain" -Dgtest_disable_pthreads=ON
if [ ! -f "$directory/project/CMakeCache.txt" ]; then
  cmake -S . -B "$directory/project" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_FIND_ROOT_PATH="$gtest" >/dev/null
fi
cmake --build "$directory/project" -j "$(nproc)"
bin=$directory/project/bin

# The package as the README's install lines build it (doc/windows.md gives the same
# lines), in the Windows build folder: the two programs and the text on installing them,
# nothing else. The tests below run the programs unpacked from it.
installLines() {
  sed -n "/^## $2/,/^## /p" "$1" | sed -n '/^```sh$/,/^```$/p' | grep '^cmake ' | sed 's/ *#.*//'
}
lines=$(installLines README.md "On Windows and DOS")
[ -n "$lines" ] && [ "$lines" = "$(installLines doc/windows.md "Building and installing")" ] ||
  { echo "README.md and doc/windows.md give other install lines" >&2; exit 1; }
(
  export CMAKE_BUILD_PARALLEL_LEVEL=$(nproc)
  while read -r line; do eval "${line//build-windows/\"\$directory\"}" >/dev/null; done <<<"$lines"
)
zip=$directory/kestrel-$(sed -n 's/^project(kestrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)-win64.zip
[ -f "$zip" ] || { echo "no package $zip" >&2; exit 1; }
listing=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip")
[ "$listing" = $'INSTALL.txt\nbkreport.exe\nbkstart.exe' ] ||
  { echo "the package holds: $listing" >&2; exit 1; }

# The run's own Wine, in its scratch folder, ended however the run ends.
. scripts/own-wine.sh
trap endOwnWine EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-wine.XXXXXX")
startOwnWine "$scratch" ||
  { cat "$scratch/wineboot.log" >&2; skip "wineboot could not make a prefix"; }

# The programs as the package holds them, and beside them the test tools.
programs=$scratch/programs
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$programs"
for program in bkstart bkreport; do
  others=$(x86_64-w64-mingw32-objdump -p "$programs/$program.exe" | sed -n 's/.*DLL Name: //p' |
    grep -vx -e KERNEL32.dll -e ADVAPI32.dll -e msvcrt.dll || true)
  [ -z "$others" ] || { echo "$program.exe needs DLLs beyond Windows' own: $others" >&2; exit 1; }
done
echo "package $(basename "$zip"): bkstart.exe, bkreport.exe, INSTALL.txt; Windows' own DLLs only"
for tool in console_dump hold_file start_exactly faked_owner; do cp "$bin/$tool.exe" "$programs/"; done

wine "$bin/windows_unit_tests.exe" --gtest_brief=1 </dev/null
echo "Windows unit tests pass under Wine"

KESTREL_WINDOWS_BIN_DIR=$programs KESTREL_WINDOWS_PACKAGE=$zip \
  ctest --test-dir "$linux_build" --output-on-failure -L windows
