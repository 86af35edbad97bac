#!/usr/bin/env bash
# Checks the sources' layout, builds everything and runs every test: the unit,
# end-to-end, DOSBox, Linux console, fault and package tests, the build again with Make
# in parallel, the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# a few seconds of each fuzz target on its seed corpus, and the unit tests built for
# aarch64 under qemu, and the Windows build under Wine. Fails too when the run changed
# the machine outside its scratch folders.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh
scripts/cross-test.sh --install-only
jobs=$(nproc)

# What no test may change, however it goes wrong: the devices tests are tempted to name,
# /tmp's own mode and the package database. Taken once everything is installed, and
# compared when the run ends.
systemState() {
  local device
  for device in /dev/null /dev/zero /dev/full; do
    stat -c '%n: %F, mode %a, device %t:%T, inode %i, modified %y' "$device" 2>&1
  done
  stat -c '%n: %F, mode %a' /tmp 2>&1
  [ -e /var/lib/dpkg/status ] && stat -c '%n: %F, modified %y' /var/lib/dpkg/status 2>&1
  return 0
}
stateBefore=$(systemState)
# What the run left in the temporary folder it was given, beside its own scratch
# folder: a program that ignores TMPDIR. Other work on the machine may leave entries
# there too, so only under CI=true, where nothing else runs, is one a failure.
temporary=${TMPDIR:-/tmp}
temporaryEntries() { find "$temporary" -mindepth 1 -maxdepth 1 -user "$(id -u)" -printf '%f\n' 2>/dev/null | sort; }
entriesBefore=$(temporaryEntries)
# libfaketime keeps a faked clock in two entries of /dev/shm named for the process that
# made them, and takes them away only when that process exits normally: a program of
# the tests ended by a signal leaves them. The run removes the ones whose process is gone.
clockEntries() {
  find /dev/shm -maxdepth 1 -user "$(id -u)" \( -name 'faketime_shm_*' -o -name 'sem.faketime_sem_*' \) \
    -printf '%f\n' 2>/dev/null | sort
}
clockEntriesBefore=$(clockEntries)
removeClockEntries() {
  local name
  for name in $(comm -13 <(echo "$clockEntriesBefore") <(clockEntries)); do
    [ -d "/proc/${name##*_}" ] || rm -f "/dev/shm/$name"
  done
}
checkSystemState() {
  local stateAfter left status=0
  stateAfter=$(systemState)
  if [ "$stateAfter" != "$stateBefore" ]; then
    echo "FAILED: the run changed the machine outside its scratch folders:" >&2
    diff <(echo "$stateBefore") <(echo "$stateAfter") |
      sed -n 's/^</  before:/p; s/^>/  after: /p' >&2 || true
    status=1
  fi
  left=$(comm -13 <(echo "$entriesBefore") <(temporaryEntries))
  if [ -n "$left" ]; then
    echo "left in $temporary by the run (or by other work meanwhile):" $left >&2
    [ "${CI:-}" = true ] && status=1
  fi
  left=$(comm -13 <(echo "$clockEntriesBefore") <(clockEntries))
  if [ -n "$left" ]; then
    echo "left in /dev/shm by a process still running:" $left >&2
    [ "${CI:-}" = true ] && status=1
  fi
  return "$status"
}

# Every test's scratch folder lies in one of this run's own, which goes with the run
# however it ends that the shell sees: a test killed half way leaves nothing behind.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-tests.XXXXXX")
chmod 711 "$scratch"  # the tests that run a program as another user reach their folders
# The tmux servers of the terminal tests keep their sockets there too, so that one a
# killed test left running is found and ended; so does the Wine of the Windows tests
# (scripts/own-wine.sh), whose processes are found by the prefix in their environment.
endTmuxServers() {
  local socket
  while IFS= read -r socket; do
    tmux -S "$socket" kill-server 2>/dev/null || true
  done < <(find "$scratch" -type s \( -path "*/tmux-*/*" -o -name "tmux.socket" \) 2>/dev/null)
  return 0
}
. scripts/own-wine.sh
endRun() {
  local status=$?
  endTmuxServers
  endWineProcessesUnder "$scratch"
  rm -rf "$scratch"
  removeClockEntries
  checkSystemState || status=1
  exit "$status"
}
trap endRun EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
export TMPDIR=$scratch TMUX_TMPDIR=$scratch

scripts/check-format.sh
scripts/check-sources.sh
scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs" -LE windows

# Make in parallel builds only what the targets' dependencies order, so a missing one
# fails here rather than on a user's machine.
scripts/build.sh build-make -G "Unix Makefiles"

scripts/build.sh build-sanitize -DKESTREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L unit

scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DKESTREL_FUZZ=ON
ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -L fuzz

# The unit tests again on a CPU without the x87 (aarch64 under qemu), where the tools
# for it can be installed.
scripts/cross-test.sh

# The Windows programs, built with mingw-w64, under Wine: the host's unit tests and the
# runs of tests/windows against the same runs on Linux.
scripts/windows-test.sh build build-windows
