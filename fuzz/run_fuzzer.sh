#!/usr/bin/env bash
# One fuzz target for a few seconds: its seed corpus and every kept regression are run
# first, new inputs go to a work directory, never into the source tree.
# Usage: run_fuzzer.sh FUZZER SECONDS FUZZ_SOURCE_DIR WORK_DIR [ARTIFACT_PREFIX]
set -euo pipefail
fuzzer=$1 seconds=$2 source_dir=$3 work=$4
name=$(basename "$fuzzer" _fuzzer)
artifacts=${5:-$work/crash-}
mkdir -p "$work/corpus" "$(dirname "$artifacts")"
inputs=("$work/corpus" "$source_dir/corpus/$name")
[ -d "$source_dir/regressions/$name" ] && inputs+=("$source_dir/regressions/$name")
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts" "${inputs[@]}"
