# shellcheck shell=bash
# Work directories for bench/run.sh: each holds a screen image, a batch file or a list,
# and the logs, laid out as a real backup run leaves them.

# The prompt row that names the batch file, above the cursor at row 13.
makeScreen() {
  "$2/bkscreen" make "$1/screen.img" --cursor 13,1 --row 12 'C:\>nightly'
}

makeTypicalRun() {
  local dir=$1 bin=$2
  mkdir -p "$dir"
  makeScreen "$dir" "$bin"
  {
    printf '@echo off\r\nbkstart\r\n'
    for drive in C D E; do printf 'backup %s:\\ a: /s /b="NIGHTLY.%sLG"\r\n' "$drive" "$drive"; done
    for i in $(seq 1 14); do printf 'rem step %d of the nightly run\r\n' "$i"; done
    printf 'bkreport\r\n'
  } >"$dir/nightly.bat"
  for drive in C D E; do : >"$dir/NIGHTLY.${drive}LG"; done
  (cd "$dir" && KESTREL_SCREEN=$dir/screen.img "$bin/bkstart")
}

# ERRLIST.TMP naming `count` empty logs in logs/ (a message would add the beep's fixed
# wait), in lower case as the host spells them, so that each name is found by folding
# its case.
makeLogList() {
  local dir=$1 count=$2
  mkdir -p "$dir/logs"
  cp "$(dirname "$dir")/typical/screen.img" "$dir/screen.img"
  printf ' 36000 \r\n' >"$dir/BATSTART"
  python3 - "$dir" "$count" <<'PY'
import os, sys
dir, count = sys.argv[1], int(sys.argv[2])
paths = ["logs/log%06d.dlg" % i for i in range(count)]
for i, path in enumerate(paths):
    with open(os.path.join(dir, path), "w") as log:
        pass
with open(os.path.join(dir, "ERRLIST.TMP"), "w", newline="") as out:
    out.write("NIGHTLY.BAT\r\n" + "".join(p + "\r\n" for p in paths))
PY
}

# A batch file of `megabytes` MB: three lines naming logs, the rest ordinary commands.
makeBigBatch() {
  local dir=$1 bin=$2 megabytes=$3
  mkdir -p "$dir"
  makeScreen "$dir" "$bin"
  python3 - "$dir/nightly.bat" "$megabytes" <<'PY'
import sys
path, size = sys.argv[1], int(sys.argv[2]) * 1024 * 1024
line = b"copy c:\\data\\*.* a:\\data /v /y > nul   rem an ordinary batch line\r\n"
head = b"".join(b'backup %s:\\ a: /s /b="NIGHTLY.%sLG"\r\n' % (d, d) for d in (b"C", b"D", b"E"))
body = line * ((size - len(head)) // len(line) + 1)
open(path, "wb").write((head + body)[:size])
PY
}

# A folder of `entries` files that another program adds a file to every half second
# while bkreport runs, and ERRLIST.TMP naming `missing` logs in it that are not there:
# each miss must be believed without reading the whole folder again.
makeChangingFolder() {
  local dir=$1 entries=$2 missing=$3
  mkdir -p "$dir/logs"
  cp "$(dirname "$dir")/typical/screen.img" "$dir/screen.img"
  printf ' 36000 \r\n' >"$dir/BATSTART"
  (cd "$dir/logs" && seq -f "entry%06g.dat" "$entries" | xargs touch)
  {
    printf 'NIGHTLY.BAT\r\n'
    for i in $(seq 1 "$missing"); do printf 'logs\\MISSING%d.DLG\r\n' "$i"; done
  } >"$dir/ERRLIST.TMP"
}
