#!/usr/bin/env bash
# Makes the guest of the Linux console test in the empty directory $1 from Debian's
# packages, fetched with apt-get download and unpacked, never installed: vmlinuz (the
# kernel), initrd.gz (busybox, the programs in $2 with the libraries they load, the
# fonts, the batch file) and fonts/ (the same fonts uncompressed, for the test to read).
# Exit status 77, with the reason on standard error, when the packages cannot be had.
set -euo pipefail
out=$(mkdir -p "$1" && cd "$1" && pwd)
programs=$2
here=$(cd "$(dirname "$0")" && pwd)
fonts=(Lat15-Fixed16 Uni2-Fixed16 Lat15-VGA8 Uni2-VGA8)

unavailable() {
  echo "$*" >&2
  exit 77
}

command -v apt-get >/dev/null && command -v dpkg-deb >/dev/null ||
  unavailable "apt-get and dpkg-deb are not there to fetch Debian's kernel, busybox and fonts"
kernel_package=$(apt-cache depends linux-image-amd64 2>/dev/null |
  sed -n 's/^ *Depends: \(linux-image-[0-9].*\)$/\1/p' | head -n 1)
[ -n "$kernel_package" ] ||
  unavailable "apt-cache does not know linux-image-amd64 (run apt-get update)"

mkdir -p "$out/debs" "$out/unpacked" "$out/guest" "$out/fonts"
# As root, apt hands the download to its own user, who must be able to write here.
chmod 777 "$out/debs"
if ! (cd "$out/debs" &&
  apt-get download -q "$kernel_package" busybox-static console-setup-linux \
    >"$out/apt.log" 2>&1); then
  unavailable "apt-get download of $kernel_package, busybox-static and console-setup-linux failed: $(tail -n 3 "$out/apt.log")"
fi

# Of the kernel's package only the kernel and the speaker's module are wanted.
dpkg-deb --fsys-tarfile "$out"/debs/linux-image-*.deb |
  tar -x -C "$out/unpacked" --wildcards './boot/vmlinuz-*' './lib/modules/*/pcspkr.ko'
dpkg-deb -x "$out"/debs/busybox-static_*.deb "$out/unpacked"
dpkg-deb -x "$out"/debs/console-setup-linux_*.deb "$out/unpacked"
cp "$out"/unpacked/boot/vmlinuz-* "$out/vmlinuz"

guest=$out/guest
mkdir -p "$guest/bin" "$guest/kestrel" "$guest/fonts" "$guest/work"
cp "$out/unpacked/bin/busybox" "$guest/bin/"
mkdir -p "$guest/lib"
cp -r "$out/unpacked/lib/modules" "$guest/lib/"
cp "$here/guest-init.sh" "$guest/init"
chmod 755 "$guest/init"
for font in "${fonts[@]}"; do
  cp "$out/unpacked/usr/share/consolefonts/$font.psf.gz" "$guest/fonts/"
  gzip -dc "$out/unpacked/usr/share/consolefonts/$font.psf.gz" >"$out/fonts/$font.psf"
done
for program in bkstart bkreport; do
  cp "$programs/$program" "$guest/kestrel/"
  # The libraries the loader maps, and the loader itself, at the paths it names.
  for library in $(ldd "$programs/$program" | grep -o '/[^ ]*'); do
    mkdir -p "$guest$(dirname "$library")"
    cp -L "$library" "$guest$library"
  done
done

# The shell's prompt reads C:\> (busybox's prompt takes \\ for a backslash).
printf '%s\n' "PS1='C:\\\\\\\\>'" >"$guest/work/profile"
cat >"$guest/work/nightly.bat" <<'BATCH'
cat /dev/vcsa1 > /tmp/before.vcsa; cat /dev/vcsu1 > /tmp/before.vcsu
bkstart
printf 'Cannot read /srv\r\n' > NIGHTLY.DLG
: > NIGHTLY.CLG
echo backup done > /dev/null /b="NIGHTLY.CLG"
echo /b="NIGHTLY.DLG" > /dev/null
bkreport
touch BATCH-ENDED
BATCH
printf '#!/bin/sh\nexec sh nightly.bat\n' >"$guest/work/nightly"
chmod 755 "$guest/work/nightly"

(cd "$guest" && find . | "$out/unpacked/bin/busybox" cpio -o -H newc 2>/dev/null) |
  gzip -1 >"$out/initrd.gz"
