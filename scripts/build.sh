#!/usr/bin/env bash
# Configures and builds into the directory given (default: build), with any extra
# CMake arguments after it. Ninja when it is there, unless the arguments name a generator.
set -euo pipefail
cd "$(dirname "$0")/.."
directory=${1:-build}
shift || true
generator=()
case " $* " in
  *" -G "*) ;;
  *) command -v ninja >/dev/null && generator=(-G Ninja) ;;
esac
if [ ! -f "$directory/CMakeCache.txt" ]; then
  cmake -S . -B "$directory" "${generator[@]}" "$@" >/dev/null
fi
cmake --build "$directory" -j "$(nproc)"
