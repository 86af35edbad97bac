#!/usr/bin/env bash
# Builds and runs the fault tests: failing system calls under strace, a full disk (as
# root), a kill in the middle of a scan, and hostile inputs. Needs strace and libfaketime.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" -G Ninja
cmake --build "$build"
ctest --test-dir "$build" -L faults --output-on-failure -j "$(nproc)"
