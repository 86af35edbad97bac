#!/usr/bin/env bash
# A backup run on a screen image: the prompt line "C:\>nightly" on the screen, the
# sample batch file demo/nightly.bat run from it, and what the run leaves behind.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
scripts/install-dependencies.sh
scripts/build.sh build >/dev/null

run=$(mktemp -d /tmp/kestrel-demo.XXXXXX)
mkdir -p "$run/work" "$run/drive-c" "$run/drive-d"
cp demo/nightly.bat "$run/work/"
export PATH="$top/build/bin:$top/demo:$PATH"
export KESTREL_SCREEN="$run/screen.img"
export KESTREL_DRIVE_C="$run/drive-c" KESTREL_DRIVE_D="$run/drive-d"

# The shell has just echoed the typed command; the cursor stands on the row below.
bkscreen make "$KESTREL_SCREEN" --row 1 'C:\>dir /w' --row 3 'NIGHTLY  BAT' \
  --row 5 'C:\>nightly' --cursor 6,1

echo "== The screen as the batch file starts:"
bkscreen text "$KESTREL_SCREEN" | sed -n '1,6p'
echo
echo "== The batch file ($run/work/nightly.bat):"
cat demo/nightly.bat
(cd "$run/work" && sh nightly.bat)
echo
for file in BATSTART ERRLIST.TMP; do
  echo "== $file:"
  od -A d -t x1z -v "$run/work/$file"
  echo
done
echo "The run is in $run"
