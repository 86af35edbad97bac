#!/usr/bin/env bash
# Fails when a source file is not laid out as .clang-format says; prints what differs.
# Run `git ls-files '*.cc' '*.h' '*.c' | xargs clang-format -i` to lay them out.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "format check skipped: no clang-format (scripts/install-dependencies.sh installs it)" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 0
fi
git ls-files -z '*.cc' '*.h' '*.c' | xargs -0 clang-format --dry-run --Werror
echo "every source file is laid out as .clang-format says"
