#!/usr/bin/env bash
# Configures and builds into the directory given (default: build), with any extra
# CMake arguments after it.
set -euo pipefail
cd "$(dirname "$0")/.."
directory=${1:-build}
shift || true
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$directory/CMakeCache.txt" ]; then
  cmake -S . -B "$directory" "${generator[@]}" "$@" >/dev/null
fi
cmake --build "$directory" -j "$(nproc)"
