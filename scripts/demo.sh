#!/usr/bin/env bash
# A whole backup run on a screen image: the prompt line "C:\>nightly" on the screen,
# the sample batch file demo/nightly.bat run from it (bkstart, two stand-in backups,
# bkreport), then the final screen in colour, the work files, and a PNG of the screen.
#   --all-empty   every backup succeeds, so every error log stays empty
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
fails=/srv
case "${1:-}" in
  --all-empty) fails= ;;
  "") ;;
  *) echo "usage: $0 [--all-empty]" >&2; exit 2 ;;
esac
echo "== Checking the Debian packages the build needs"
scripts/install-dependencies.sh
echo "== Building the programs into build/ (about a minute the first time)"
scripts/build.sh build | sed -u 's/^/   /'
echo

run=$(mktemp -d /tmp/kestrel-demo.XXXXXX)
mkdir -p "$run/work" "$run/drive-c" "$run/drive-d"
cp demo/nightly.bat "$run/work/"
export PATH="$top/build/bin:$top/demo:$PATH"
export KESTREL_SCREEN="$run/screen.img"
export KESTREL_DRIVE_C="$run/drive-c" KESTREL_DRIVE_D="$run/drive-d"
export BACKUP_FAILS=$fails TZ=UTC

# The run starts at one in the morning; each stand-in backup moves the clock on.
faketime=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1 || true)
if [ -n "$faketime" ]; then
  echo "2026-12-22 01:00:00" >"$run/clock"
  export DEMO_CLOCK="$run/clock" LD_PRELOAD="$faketime"
  export FAKETIME_TIMESTAMP_FILE="$run/clock" FAKETIME_NO_CACHE=1
fi

# The shell has just echoed the typed command; the cursor stands on the row below.
bkscreen make "$KESTREL_SCREEN" --row 1 'C:\>dir /w' --row 3 ' Volume in drive C is BACKUP' \
  --row 5 'NIGHTLY  BAT    AUTOEXEC BAT    CONFIG   SYS' --row 7 'C:\>nightly' --cursor 8,1

echo "== The batch file, started from the prompt row \"C:\\>nightly\":"
cat demo/nightly.bat
touch "$run/started"
(cd "$run/work" && sh nightly.bat)
unset LD_PRELOAD
# The faked clock leaves a pair of entries in /dev/shm for each process that ends
# without running its library's end (sh among them); the demonstration's own go again.
if [ -n "$faketime" ]; then
  find /dev/shm -maxdepth 1 -newer "$run/started" \( -name 'faketime_shm_*' -o \
    -name 'sem.faketime_sem_*' \) 2>/dev/null | while read -r entry; do
    kill -0 "${entry##*_}" 2>/dev/null || rm -f "$entry"
  done
fi

echo
echo "== The screen after the run:"
bkscreen show "$KESTREL_SCREEN"
echo
for file in BATSTART ERRLIST.TMP; do
  echo "== $file:"
  od -A d -t x1z -v "$run/work/$file"
done
bkscreen png "$KESTREL_SCREEN" "$run/screen.png"
echo
echo "The run, with the screen as a picture (screen.png), is in $run"
