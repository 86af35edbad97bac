#!/usr/bin/env bash
# Long fuzz runs: builds the fuzz configuration (clang++) in build-fuzz and runs every
# target for SECONDS (default 300) each, side by side. New corpus inputs stay in
# build-fuzz/long-corpus; a crash is saved in fuzz/regressions/<target>/ to be kept.
# Usage: scripts/fuzz.sh [seconds-per-target] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DKESTREL_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for fuzzer in build-fuzz/bin/*_fuzzer; do targets+=("$(basename "$fuzzer" _fuzzer)"); done
fi

mkdir -p build-fuzz/long-corpus
pids=()
for name in "${targets[@]}"; do
  mkdir -p "fuzz/regressions/$name"
  bash fuzz/run_fuzzer.sh "build-fuzz/bin/${name}_fuzzer" "$seconds" fuzz \
    "build-fuzz/long-corpus/$name" "fuzz/regressions/$name/crash-" \
    >"build-fuzz/long-corpus/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "${targets[$i]}: no failure in ${seconds}s"
  else
    echo "${targets[$i]}: FAILED, see build-fuzz/long-corpus/${targets[$i]}.log and fuzz/regressions/${targets[$i]}/"
    failed=1
  fi
done
exit $failed
