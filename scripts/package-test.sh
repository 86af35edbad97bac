#!/usr/bin/env bash
# Builds the Debian package in the build directory given, installs it into this system
# with dpkg, runs the installed programs as cron would, and removes the package again.
# Needs root (CI runs as root on a machine of its own). Skipped, with status 77, as
# another user, or where the programs are installed already: an installation of
# someone's own is never replaced or removed.
set -euo pipefail
build=$(cd "${1:?usage: package-test.sh BUILD-DIRECTORY}" && pwd)
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ] || ! command -v dpkg >/dev/null; then
  echo "skipped: installing the package needs root and dpkg"
  exit 77
fi
if dpkg-query -W -f='${Status}' kestrel 2>/dev/null | grep -q "ok installed" ||
    [ -e /usr/bin/bkstart ] || [ -e /usr/bin/bkreport ] || [ -e /usr/bin/bkscreen ]; then
  echo "skipped: KESTREL is installed on this system already"
  exit 77
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
package="$build/kestrel_${version}_$(dpkg --print-architecture).deb"
rm -f "$package"
cmake --build "$build" --target package >/dev/null
[ -f "$package" ] || { echo "no package at $package"; exit 1; }

work=$(mktemp -d)
trap 'dpkg -r kestrel >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
dpkg -i "$package" >/dev/null

fail() { echo "FAILED: $*"; exit 1; }
for program in bkstart bkreport; do
  shown=$("/usr/bin/$program" --version)
  [ "$shown" = "$program (KESTREL) $version" ] || fail "$program --version says: $shown"
done
for file in /usr/bin/bkscreen /usr/share/man/man1/bkstart.1 /usr/share/man/man1/bkreport.1 \
    /usr/share/man/man1/bkscreen.1 /usr/share/doc/kestrel/README.md \
    /usr/share/doc/kestrel/examples/kestrel-backup.service \
    /usr/share/doc/kestrel/examples/kestrel-backup.timer \
    /usr/share/doc/kestrel/examples/kestrel-alerts.yml; do
  [ -e "$file" ] || fail "the package installed no $file"
done

# A backup run as cron starts it: no terminal, no screen, the installed programs.
cat > "$work/nightly.bat" <<'BATCH'
bkstart
: backup /home /b="NIGHTLY.CLG"
: backup /srv /b="NIGHTLY.DLG"
bkreport
BATCH
echo "a message" > "$work/NIGHTLY.CLG"
: > "$work/NIGHTLY.DLG"
(cd "$work" && env -i PATH=/usr/bin:/bin setsid sh nightly.bat </dev/null >transcript 2>&1)
[ "$(cat "$work/ERRLIST.TMP")" = $'nightly.bat\r\nNIGHTLY.CLG\r\nNIGHTLY.DLG\r' ] ||
  fail "ERRLIST.TMP holds: $(od -c "$work/ERRLIST.TMP")"
grep -q "for: NIGHTLY.BAT" "$work/transcript" || fail "no batch name in: $(cat "$work/transcript")"
grep -q " 1 error log file contains a message." "$work/transcript" ||
  fail "no warning in: $(cat "$work/transcript")"

dpkg -r kestrel >/dev/null
[ ! -e /usr/bin/bkstart ] || fail "dpkg -r left /usr/bin/bkstart"
echo "package $(basename "$package") installs, runs and is removed"
