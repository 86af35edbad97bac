#!/usr/bin/env bash
# shellcheck disable=SC2030,SC2031  # each scenario sets the screen in its own subshell
# Times both programs against reference commands on this machine, as ratios of medians,
# and counts their system calls. On demand only; needs strace and python3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
runs=${BENCH_RUNS:-30}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTREL_BENCH=ON >/dev/null
# The DOS programs only where the machine can build them.
mapfile -t dosPrograms < <(ninja -C "$build" -t targets all 2>/dev/null | grep -oE "^dos/BK[A-Z]+\.COM" || true)
cmake --build "$build" --target bkstart bkreport bkscreen do_nothing same_work alternate stat_loop bkstart_static core_benchmark "${dosPrograms[@]}" >/dev/null
bin=$build/bin
work=$(mktemp -d /tmp/kestrel-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

source "$root/bench/scenarios.sh"
source "$root/bench/measure.sh"

# The typical run twice: where the work directory is (often a journalling disk, where
# replacing a file costs more than starting a process), and in memory where there is
# a tmpfs, which leaves the programs' own share.
typicalRun() {
  local where=$1 dir=$2
  echo "== typical run ($where): 20-line batch file, three logs, screen image, real clock"
  makeTypicalRun "$dir" "$bin"
  cp "$dir/screen.img" "$dir/report.img"
  (cd "$dir" &&
    KESTREL_SCREEN=$dir/screen.img startUp "bkstart" "$bin/bkstart" start &&
    KESTREL_SCREEN=$dir/screen.img startUp "bkstart linked static (not shipped)" \
      "$bin/bkstart_static" start &&
    KESTREL_SCREEN=$dir/report.img startUp "bkreport, all logs empty" "$bin/bkreport" report)
}
typicalRun "work directory in $(df -PT "$work" | awk 'NR == 2 { print $2 }')" "$work/typical"
if [ -d /dev/shm ] && [ "$(df -PT /dev/shm | awk 'NR == 2 { print $2 }')" = tmpfs ]; then
  memory=$(mktemp -d /dev/shm/kestrel-bench.XXXXXX)
  trap 'rm -rf "$work" "$memory"' EXIT
  typicalRun "work directory in tmpfs" "$memory/typical"
fi
(cd "$work/typical" && export KESTREL_SCREEN=$work/typical/report.img &&
  echo "a message in a log" >NIGHTLY.ELG &&
  compare "bkreport with a warning (its beep waits 0.44 s) vs do-nothing" 0 \
    "$bin/bkreport" \; "$bin/do_nothing" && : >NIGHTLY.ELG)

echo "== bkreport over long lists vs the same check as a sh loop, a C stat loop, and the"
echo "   calls bkreport needs a log (open, 128-byte read, seek to the end, close) in C"
# Both references read ERRLIST.TMP itself: the batch name first, then a path a line.
# shellcheck disable=SC2016  # the loop is the inner shell's
shLoop='cr=$(printf "\r"); n=0; { read -r batch
  while read -r path; do [ -s "${path%"$cr"}" ] && n=$((n+1)); done; } < ERRLIST.TMP; echo $n'
for count in 1000 10000 100000; do
  list=$work/list$count
  makeLogList "$list" "$count"
  (cd "$list" && export KESTREL_SCREEN=$list/screen.img &&
    runs=$((count < 100000 ? runs : 10)) compareAll "bkreport vs sh, stat, open loops, $count logs" \
      "$count" "$bin/bkreport" \; "$(command -v sh)" -c "$shLoop" \; \
      "$bin/stat_loop" ERRLIST.TMP \; "$bin/stat_loop" --open ERRLIST.TMP &&
    syscallsPerItem "bkreport, $count logs" "$count" "$bin/bkreport")
done

echo "== bkreport: 300 missing logs in a folder of 300,000 files that gains one every 0.5 s"
echo "   (goal: 3 s at most)"
changing=$work/changing
makeChangingFolder "$changing" 300000 300
(
  cd "$changing"
  export KESTREL_SCREEN=$changing/screen.img
  (i=0; while :; do : >"logs/added$i"; i=$((i + 1)); sleep 0.5; done) &
  adder=$!
  trap 'kill "$adder"' EXIT
  runs=5 compare "bkreport vs do-nothing, changing folder" 300 "$bin/bkreport" \; "$bin/do_nothing"
)

echo "== bkstart over a 10 MB batch file vs dd in 128-byte blocks"
big=$work/big
makeBigBatch "$big" "$bin" 10
(cd "$big" && export KESTREL_SCREEN=$big/screen.img &&
  runs=10 compare "bkstart vs dd bs=128, 10 MB" 0 "$bin/bkstart" \; \
    "$(command -v dd)" if=nightly.bat of=/dev/null bs=128 status=none &&
  syscallsPerItem "bkstart, per 128-byte block of 10 MB" $((10 * 1024 * 1024 / 128)) "$bin/bkstart")

echo "== sizes in bytes"
sizes "$bin" "$build/dos"

echo "== core operations (Google Benchmark, median of 5)"
"$bin/core_benchmark" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E '_median'
