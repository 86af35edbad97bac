#!/usr/bin/env bash
# Times the programs under Wine against a do-nothing .exe under Wine, as ratios of
# medians: what a run costs beyond starting a Windows process there. First unattended
# (standard output a pipe: the plain rows), then on an 80 x 25 console, a tmux pane of
# the run's own: the report of the typical run, and the same report with the longest
# first line of ERRLIST.TMP there can be (32,750 bytes), which wraps over and scrolls the
# screen some 400 times. Needs the Windows build (scripts/windows-test.sh makes
# build-windows/project), wine and tmux. On demand only; a prefix, wineserver and tmux
# server of its own, ended by pid.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build-windows/project/bin}" && pwd)
runs=${BENCH_RUNS:-30}
consoleRuns=${BENCH_CONSOLE_RUNS:-11}
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-wine-bench.XXXXXX")
. "$root/scripts/own-wine.sh"
endBench() {
  [ ! -S "$work/tmux.socket" ] || tmux -S "$work/tmux.socket" kill-server 2>/dev/null || true
  endOwnWine
}
trap endBench EXIT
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
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2fx", a / b}'; }
# Each under the cmd that runs a batch file, as in use: bkstart finds it on cmd's line.
baseline=$(timeRuns wine cmd /c do_nothing.exe)
start=$(timeRuns wine cmd /c nightly.bat)
bkstart=$(timeRuns wine cmd /c bkstart.exe)
bkreport=$(timeRuns wine cmd /c bkreport.exe)
echo "unattended, median of $runs runs, each as wine cmd /c PROGRAM:"
echo "  do_nothing.exe  $((baseline / 1000000)) ms"
echo "  bkstart.exe     $((bkstart / 1000000)) ms  $(ratio "$bkstart" "$baseline")"
echo "  bkreport.exe    $((bkreport / 1000000)) ms  $(ratio "$bkreport" "$baseline")"
echo "  nightly.bat     $((start / 1000000)) ms  (bkstart and bkreport from the batch file)"

# On the console every log is empty: the tone after a warning holds the report 0.44 s
# by design, which would hide what drawing costs.
: >LOG2.TXT
cp ERRLIST.TMP short.lst
{
  head -c 32746 /dev/zero | tr '\0' N
  printf '.BAT\r\n'
  tail -n +2 short.lst
} >long.lst
# The runs alternate, so that the machine's drift reaches all three alike; each run's
# time goes to a file named after what ran.
cat >console-runs.sh <<'EOF'
for _ in $(seq 1 "$1"); do
  for what in nothing short long; do
    program=bkreport.exe
    case $what in nothing) program=do_nothing.exe ;; *) cp "$what.lst" ERRLIST.TMP ;; esac
    start=$(date +%s%N)
    wine cmd /c "$program" || true
    echo $(( $(date +%s%N) - start )) >>"$what.times"
  done
done
touch console-runs.done
EOF
tmux -S "$work/tmux.socket" -f /dev/null new-session -d -s bench -x 80 -y 25 -c "$work/run" \
  "bash console-runs.sh $consoleRuns"
while [ ! -f console-runs.done ]; do sleep 0.5; done
nothing=$(median <nothing.times)
short=$(median <short.times)
long=$(median <long.times)
echo "on an 80 x 25 console, median of $consoleRuns runs, each as wine cmd /c PROGRAM:"
echo "  do_nothing.exe                   $((nothing / 1000000)) ms"
echo "  bkreport.exe, typical list       $((short / 1000000)) ms  $(ratio "$short" "$nothing")"
echo "  bkreport.exe, 32,750-byte line   $((long / 1000000)) ms  $(ratio "$long" "$nothing")" \
  "($(ratio "$long" "$short") the typical list)"
