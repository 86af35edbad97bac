# shellcheck shell=bash disable=SC2154
# Measuring helpers for bench/run.sh, which sets $runs.

# Median wall times of two commands taken in turn, run after run, $runs times, the
# ratio of the medians and, with a count of items, the time per item:
#   compare LABEL ITEMS command args \; command args
compare() {
  local label=$1 items=$2 times
  shift 2
  mapfile -t times < <("$bin/alternate" "$runs" 3 -- "$@")
  python3 - "$label" "$items" "${times[@]}" <<'PY'
import sys
label, items, (a, b) = sys.argv[1], int(sys.argv[2]), map(float, sys.argv[3:5])
per = f", {a / items * 1e3:.2f} us / {b / items * 1e3:.2f} us per item" if items else ""
print(f"{label}: {a:.3f} ms / {b:.3f} ms = {a / b:.2f}x{per}")
PY
}

# A program against references, all taken in turn run after run, with the time per
# item:  compareAll LABEL ITEMS program args \; reference args [\; reference args ...]
compareAll() {
  local label=$1 items=$2 times
  shift 2
  mapfile -t times < <("$bin/alternate" "$runs" 3 -- "$@")
  python3 - "$label" "$items" "${times[@]}" <<'PY'
import sys
label, items, times = sys.argv[1], int(sys.argv[2]), [float(t) for t in sys.argv[3:]]
program, references = times[0], times[1:]
print(f"{label}: {' / '.join(f'{t:.3f}' for t in times)} ms;"
      f" program against each: {' / '.join(f'{program / t:.2f}x' for t in references)};"
      f" {' / '.join(f'{t / items * 1e3:.2f}' for t in times)} us per item")
PY
}

# A program's start-up against the do-nothing floor and against the same work done
# directly, the three taken in turn run after run: a shared machine's load drifts, and
# the ratios of a few hundred microseconds would drift with it.
startUp() {
  local label=$1 program=$2 work=$3 times
  mapfile -t times < <("$bin/alternate" "$((runs * 10))" 20 -- \
    "$program" \; "$bin/do_nothing" \; "$bin/same_work" "$work")
  python3 - "$label" "${times[@]}" <<'PY'
import sys
label, (a, floor, same) = sys.argv[1], map(float, sys.argv[2:5])
print(f"{label}: {a:.3f} ms; do-nothing {floor:.3f} ms = {a / floor:.2f}x;"
      f" the same work in C {same:.3f} ms = {a / same:.2f}x")
PY
}

# All system calls of one run, and per item.
syscallsPerItem() {
  local label=$1 items=$2 trace
  shift 2
  trace=$(mktemp)
  strace -f -c -o "$trace" "$@" >/dev/null 2>&1
  awk -v label="$label" -v items="$items" '$NF == "total" {
    printf "%s: %d system calls, %.2f per item\n", label, $4, $4 / items }' "$trace"
  rm -f "$trace"
}

sizes() {
  local bin=$1 dos=$2 stripped
  stripped=$(mktemp -d)
  for program in bkstart bkreport; do
    strip -o "$stripped/$program" "$bin/$program"
    printf '%s: %d unstripped, %d stripped\n' "$program" \
      "$(stat -c %s "$bin/$program")" "$(stat -c %s "$stripped/$program")"
  done
  for com in BKSTART.COM BKREPORT.COM; do
    if [ -f "$dos/$com" ]; then printf '%s: %d\n' "$com" "$(stat -c %s "$dos/$com")"; fi
  done
  rm -rf "$stripped"
}
