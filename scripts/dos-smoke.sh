#!/usr/bin/env bash
# A backup run of the DOS programs in DOSBox, without window or sound: a screen whose
# row 7 reads "C:\>NIGHTLY" is loaded, BKSTART and BKREPORT run with the BIOS clock set
# before each, and the screen is dumped; then the work files and the screens are
# checked here. Exit status 77 when DOSBox or the DOS programs are missing.
#   scripts/dos-smoke.sh [build directory, default build]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
dos=$build/dos
programs=(BKSTART BKREPORT LOADSCR DUMPSCR SETTICKS)

command -v dosbox >/dev/null || { echo "skipped: dosbox is not installed"; exit 77; }
for program in "${programs[@]}"; do
  [ -f "$dos/$program.COM" ] || { echo "skipped: $dos/$program.COM was not built"; exit 77; }
done

run=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-dos-smoke.XXXXXX")
trap 'rm -rf "$run"' EXIT
mkdir -p "$run/c/LOGS" "$run/home"
for program in "${programs[@]}"; do cp "$dos/$program.COM" "$run/c/"; done

# The first counts of 01:00:00 and 03:30:00 (3600 s from 65535 to 65552, 12600 s from
# 229393): the emulated clock may run on by a second before a program reads it.
start_ticks=65535
report_ticks=229393
printf 'BKSTART\r\nBACKUP C:\\ A: /S /b="C:\\LOGS\\NIGHTLY.CLG"\r\n' >"$run/c/NIGHTLY.BAT"
printf 'BACKUP D:\\ A: /S /b="C:\\NIGHTLY.DLG"\r\nBKREPORT\r\n' >>"$run/c/NIGHTLY.BAT"
printf 'Cannot read C:\\DATA\r\n' >"$run/c/LOGS/NIGHTLY.CLG"

# 25 x 80, the cursor at row 8, column 1. Every row but the prompt's and the cursor's
# has its own characters and colours, so that moved rows can be told apart.
cell() { printf "\\x$(printf %02x "$1")\\x$(printf %02x "$2")"; }
start_image() {
  printf '\x19\x50\x00\x07'
  local prompt='C:\>NIGHTLY' row column
  for ((row = 1; row <= 25; row++)); do
    for ((column = 1; column <= 80; column++)); do
      if ((row == 7)); then
        local character=32
        ((column <= ${#prompt})) && character=$(printf %d "'${prompt:column-1:1}")
        cell "$character" 7
      elif ((row == 8)); then
        cell 32 7
      else
        cell $((33 + (row * 7 + column) % 200)) $(((row * 16 + column % 15 + 1) % 256))
      fi
    done
  done
}
start_image >"$run/c/START.IMG"

cat >"$run/dosbox.conf" <<EOF
[sdl]
output=surface
[cpu]
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
@echo off
mount c "$run/c"
c:
LOADSCR START.IMG
DUMPSCR LOADED.IMG
SETTICKS $start_ticks
BKSTART
SETTICKS $report_ticks
BKREPORT
DUMPSCR AFTER.IMG
exit
EOF
HOME=$run/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout 60 dosbox -conf "$run/dosbox.conf" -noconsole -exit >"$run/dosbox.log" 2>&1 ||
  { echo "DOSBox failed or ran out of time:"; cat "$run/dosbox.log"; exit 1; }

failures=0
check() {  # what, expected, actual
  if [ "$2" == "$3" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1"
    echo "  expected: $2"
    echo "  actual:   $3"
    failures=$((failures + 1))
  fi
}
hex_of() { od -An -tx1 -v "$@" | tr -d ' \n'; }
rows_hex() { hex_of -j $((4 + ($2 - 1) * 160)) -N $(($3 * 160)) "$1"; }  # image, first row, rows
row_text_hex() {  # image, row, first column, length: the characters only
  local cells
  cells=$(hex_of -j $((4 + ($2 - 1) * 160 + ($3 - 1) * 2)) -N $(($4 * 2)) "$1")
  for ((i = 0; i < $4; i++)); do printf %s "${cells:i*4:2}"; done
}
check_row_text() {  # what, row, first column, text
  check "$1" "$(text_hex "$4")" "$(row_text_hex "$c/AFTER.IMG" "$2" "$3" ${#4})"
}
row_attributes() {  # image, row: the distinct attributes of the row
  local cells
  cells=$(rows_hex "$1" "$2" 1)
  for ((i = 0; i < 80; i++)); do echo "${cells:i*4+2:2}"; done | sort -u | tr '\n' ' '
}
text_hex() { printf %s "$1" | hex_of; }

c=$run/c
for file in LOADED.IMG AFTER.IMG BATSTART ERRLIST.TMP; do
  [ -f "$c/$file" ] || { echo "FAILED: DOSBox left no $file"; cat "$run/dosbox.log"; exit 1; }
done
check "LOADSCR then DUMPSCR gives the image back" "$(hex_of "$c/START.IMG")" \
  "$(hex_of "$c/LOADED.IMG")"
check "BATSTART holds the stamp of tick $start_ticks" "$(text_hex $' 3600 \r\n')" \
  "$(hex_of "$c/BATSTART")"
check "ERRLIST.TMP names the batch file and both logs" \
  "$(text_hex $'NIGHTLY.BAT\r\nC:\\LOGS\\NIGHTLY.CLG\r\nC:\\NIGHTLY.DLG\r\n')" \
  "$(hex_of "$c/ERRLIST.TMP")"
check "the rows above the box moved up four, colours and all" "$(rows_hex "$c/START.IMG" 5 19)" \
  "$(rows_hex "$c/AFTER.IMG" 1 19)"
for row in 20 21 22 23; do
  check "row $row is white on red" "4f " "$(row_attributes "$c/AFTER.IMG" $row)"
done
check_row_text "row 20 holds the title" 20 5 'KESTREL Report for: NIGHTLY.BAT'
check_row_text "row 21 warns after the beep" 21 6 '*WARNING*  1 error log file contains a message.'
check_row_text "row 23 holds the total time" 23 27 'Total backup time:  2 Hours 30 Minutes'
check "the cursor ends at row 23, column 1" "0016" "$(hex_of -j 2 -N 2 "$c/AFTER.IMG")"

((failures == 0)) || { echo "$failures check(s) failed"; exit 1; }
echo "DOS smoke check passed"
