#!/usr/bin/env bash
# Times each program's typical run under Wine against a do-nothing .exe under Wine, as
# ratios of medians: what a run costs beyond starting a Windows process there. Needs the
# Windows build (scripts/windows-test.sh makes build-windows/project) and wine. On demand
# only; a prefix and wineserver of its own, ended by pid.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build-windows/project/bin}
runs=${BENCH_RUNS:-30}
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-wine-bench.XXXXXX")
. "$root/scripts/own-wine.sh"
trap endOwnWine EXIT
startOwnWine "$work"
mkdir -p "$work/run"

# The typical run: a 20-line batch file naming three logs, one of them with a message.
cd "$work/run"
cp "$bin"/bkstart.exe "$bin"/bkreport.exe "$bin"/do_nothing.exe .
{
  printf '@echo off\r\nbkstart\r\n'
  for i in $(seq 1 17); do printf 'backup C:\\DATA%s E:\\ /b="LOG%s.TXT"\r\n' "$i" "$((i % 3))"; done
  printf 'bkreport\r\n'
} >nightly.bat
: >LOG0.TXT
: >LOG1.TXT
echo "1 file skipped" >LOG2.TXT
wine cmd /c bkstart.exe </dev/null >/dev/null 2>&1  # a first run warms the prefix

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
timeRuns() {
  for _ in $(seq 1 "$runs"); do
    start=$(date +%s%N)
    "$@" </dev/null >/dev/null 2>&1 || true
    echo $(( $(date +%s%N) - start ))
  done | median
}
# Each under the cmd that runs a batch file, as in use: bkstart finds it on cmd's line.
baseline=$(timeRuns wine cmd /c do_nothing.exe)
start=$(timeRuns wine cmd /c nightly.bat)
bkstart=$(timeRuns wine cmd /c bkstart.exe)
bkreport=$(timeRuns wine cmd /c bkreport.exe)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2fx", a / b}'; }
echo "median of $runs runs, each as wine cmd /c PROGRAM:"
echo "  do_nothing.exe  $((baseline / 1000000)) ms"
echo "  bkstart.exe     $((bkstart / 1000000)) ms  $(ratio "$bkstart" "$baseline")"
echo "  bkreport.exe    $((bkreport / 1000000)) ms  $(ratio "$bkreport" "$baseline")"
echo "  nightly.bat     $((start / 1000000)) ms  (bkstart and bkreport from the batch file)"
