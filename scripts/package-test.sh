#!/usr/bin/env bash
# Installs the Debian package of the build directory given with dpkg, runs the installed
# programs as cron would, and removes the package again: all in a scratch root under
# TMPDIR, never in the machine's own system. dpkg there keeps its database, its lock and
# its log in the scratch root; the database starts as a copy of the machine's (less any
# kestrel of its own), so the package's dependencies are checked against what the
# machine really has. Runs as any user. Nothing outside the scratch folder changes, so a
# killed run leaves nothing installed, and the folder goes at any end the shell sees.
# Skipped, with status 77, without dpkg.
set -euo pipefail
build=$(cd "${1:?usage: package-test.sh BUILD-DIRECTORY}" && pwd)
. "$(dirname "$0")/package-common.sh"

if ! command -v dpkg >/dev/null; then
  echo "skipped: installing the package needs dpkg"
  exit 77
fi
find_package
make_scratch package

root="$scratch/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers" "$scratch/work"
# Every package on the machine, as installed, with an empty list of files: dpkg weighs
# the dependencies against them, and no file of theirs stands in the scratch root. Even
# one that the machine's dpkg is working on this moment counts as installed, with no
# trigger waiting, so that dpkg here never runs a script of the machine's packages.
awk -v RS= -v FS='\n' -v ORS='\n\n' '
  /^Package: kestrel\n/ || /\nStatus: [^\n]*(not-installed|config-files)/ { next }
  {
    stanza = ""
    for (i = 1; i <= NF; i++) {
      if ($i ~ /^Triggers-(Pending|Awaited):/) continue
      if ($i ~ /^Status:/) $i = "Status: install ok installed"
      stanza = stanza (i > 1 ? "\n" : "") $i
    }
    print stanza
  }' "${DPKG_ADMINDIR:-/var/lib/dpkg}/status" > "$admin/status"
dpkg-query --admindir="$admin" -W -f='${binary:Package}\n' | while read -r name; do
  : > "$admin/info/$name.list"
done

# Not root: dpkg then installs the files as the user's own, and looks for ldconfig and
# start-stop-daemon on a PATH that holds /sbin as root's does. --path-include undoes any
# path-exclude of the machine's dpkg configuration (minimal images drop the man pages).
scratch_dpkg() {
  PATH="$PATH:/usr/sbin:/sbin" dpkg --root="$root" --log="$scratch/dpkg.log" \
    --force-not-root --path-include='*' "$@" > "$scratch/dpkg.out" 2>&1 ||
    fail "dpkg $*: $(cat "$scratch/dpkg.out")"
}
installed() {
  [ "$(dpkg-query --admindir="$admin" -W -f='${Status}' kestrel 2>/dev/null)" = \
    "install ok installed" ]
}

scratch_dpkg -i "$package"
installed || fail "dpkg -i left kestrel not installed"
for program in bkstart bkreport; do
  shown=$("$root/usr/bin/$program" --version)
  [ "$shown" = "$program (KESTREL) $version" ] || fail "$program --version says: $shown"
done
for file in usr/bin/bkscreen usr/share/man/man1/bkstart.1.gz usr/share/man/man1/bkreport.1.gz \
    usr/share/man/man1/bkscreen.1.gz usr/share/doc/kestrel/README.md \
    usr/share/doc/kestrel/demo-screen.png \
    usr/share/doc/kestrel/copyright usr/share/doc/kestrel/changelog.gz \
    usr/share/doc/kestrel/examples/kestrel-backup.service \
    usr/share/doc/kestrel/examples/kestrel-backup.timer \
    usr/share/doc/kestrel/examples/kestrel-alerts.yml \
    usr/share/doc/kestrel/examples/kestrel-required-reports.yml \
    usr/share/doc/kestrel/examples/kestrel-alerts.test.yml; do
  [ -e "$root/$file" ] || fail "the package installed no /$file"
done
# The documents beside the README, and manual pages that name /usr/share/doc/kestrel.
check_installed_documents "$root" /usr
# The alerting rules' unit tests, run where they were installed.
if [ -x /usr/bin/promtool ]; then
  "$(dirname "$0")/../tests/monitoring/alert_rules.sh" "$root/usr/share/doc/kestrel/examples" \
    >"$scratch/promtool.txt" 2>&1 || fail "the installed rules' tests: $(cat "$scratch/promtool.txt")"
fi

# A backup run as cron starts it: no terminal, no screen, the installed programs first on
# the PATH.
work="$scratch/work"
cat > "$work/nightly.bat" <<'BATCH'
bkstart
: backup /home /b="NIGHTLY.CLG"
: backup /srv /b="NIGHTLY.DLG"
bkreport
BATCH
echo "a message" > "$work/NIGHTLY.CLG"
: > "$work/NIGHTLY.DLG"
# Standard input an empty file of the run's own: nothing of the system's is handed over.
: > "$scratch/no-input"
(cd "$work" && env -i PATH="$root/usr/bin:/usr/bin:/bin" setsid sh nightly.bat <"$scratch/no-input" \
  >transcript 2>&1)
[ "$(cat "$work/ERRLIST.TMP")" = $'nightly.bat\r\nNIGHTLY.CLG\r\nNIGHTLY.DLG\r' ] ||
  fail "ERRLIST.TMP holds: $(od -c "$work/ERRLIST.TMP")"
grep -q "for: NIGHTLY.BAT" "$work/transcript" || fail "no batch name in: $(cat "$work/transcript")"
grep -q " 1 error log file contains a message." "$work/transcript" ||
  fail "no warning in: $(cat "$work/transcript")"

scratch_dpkg -r kestrel
! installed || fail "dpkg -r left kestrel installed"
left=$(cd "$root" && find . -path ./var -prune -o -type f -print)
[ -z "$left" ] || fail "dpkg -r left: $left"
echo "package $(basename "$package") installs into a scratch root, runs and is removed"
