#!/bin/busybox sh
# The guest's first process. On tty1, with the font that kestrel.font names loaded, a
# shell with the prompt C:\> waits for the batch name to be typed; the batch file
# (nightly.bat) keeps the console as bkstart finds it. Once the shell's next prompt is
# up, the console and the error-log list go out over the serial line, and the guest
# powers off.
/bin/busybox mkdir -p /proc /sys /dev /tmp
/bin/busybox mount -t proc proc /proc
/bin/busybox mount -t sysfs sysfs /sys
/bin/busybox mount -t devtmpfs devtmpfs /dev
exec </dev/console >/dev/console 2>&1
/bin/busybox --install -s /bin
export PATH=/kestrel:/work:/bin

kernel_argument() { sed -n "s/.*kestrel\.$1=\([^ ]*\).*/\1/p" /proc/cmdline; }

# The text left of the cursor on tty1 ends in the prompt.
at_prompt() {
  set -- $(head -c 4 /dev/vcsa1 | od -An -tu1)
  [ "$#" -eq 4 ] && [ "$3" -ge 4 ] || return 1
  [ "$(dd if=/dev/vcs1 bs=1 skip=$(($4 * $2 + $3 - 4)) count=4 2>/dev/null)" = 'C:\>' ]
}

wait_for() {
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -lt 600 ] || { echo "KESTREL-GUEST-FAILED waiting for: $*"; poweroff -f; }
    sleep 0.1
  done
}

send() {
  echo "BEGIN $1"
  base64 < "$2"
  echo "END $1"
}

insmod "$(find /lib/modules -name pcspkr.ko)"  # for the console's tone
font=$(kernel_argument font)
zcat "/fonts/$font.psf.gz" | loadfont || echo "KESTREL-GUEST-FAILED loading $font"
# The console keeps its Unicode screen from here on, as it does for a screen reader.
head -c 4 /dev/vcsu1 > /dev/null

# Earlier output, some of it wider than 80 columns: accents, a pound sign, a euro sign
# that code page 437 lacks, a block that some of the fonts lack (shown as their
# replacement) and a double box crossing that some draw single.
printf '\033[H\033[J' > /dev/tty1
alphabet=abcdefghijklmnopqrstuvwxyz
alphabet=$alphabet$alphabet$alphabet$alphabet$alphabet
line=1
while [ "$line" -le 60 ]; do
  printf 'earlier line %02d: café £5 €7 ░▓╬ %s\n' "$line" \
    "${alphabet:$((line % 26)):$((line % 7 * 16))}"
  line=$((line + 1))
done > /dev/tty1

cd /work
HOME=/work ENV=/work/profile TERM=linux setsid -c sh -i <>/dev/tty1 >&0 2>&0 &
wait_for at_prompt
echo KESTREL-GUEST-READY
wait_for test -e /work/BATCH-ENDED
wait_for at_prompt
{
  send before.vcsa /tmp/before.vcsa
  send before.vcsu /tmp/before.vcsu
  send after.vcsa /dev/vcsa1
  send after.vcsu /dev/vcsu1
  send ERRLIST.TMP /work/ERRLIST.TMP
  echo KESTREL-GUEST-DONE
} > /dev/ttyS0
poweroff -f
