#!/usr/bin/env bash
# The unattended examples work as written: the README's crontab line and the systemd
# unit map every drive that the example batch files, in the sh blocks of the README and
# of the documents in doc/, name their logs on.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
readme=$root/README.md
documents=("$readme" "$root"/doc/*.md)
service=$root/doc/examples/kestrel-backup.service

# The drive letters of /b="X:..." in the sh blocks, and of KESTREL_DRIVE_X in a text.
used=$(awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0 } inside' "${documents[@]}" |
  grep -o '/b="[A-Za-z]:' | cut -c5 | tr a-z A-Z | sort -u)
mappedBy() { grep -o 'KESTREL_DRIVE_[A-Z]=' | cut -c15 | sort -u; }
crontab=$(grep -E '^[0-9*]+ [0-9*]+ \* \* \* ' "$readme" | mappedBy)
unit=$(grep '^Environment=KESTREL_DRIVE_' "$service" | mappedBy)

[ -n "$used" ] || { echo "FAILED: no /b=\"X:\" in the batch files of the README and doc/"; exit 1; }
[ -n "$crontab" ] || { echo "FAILED: no crontab line with a drive in the README"; exit 1; }
status=0
for drive in $used; do
  grep -qx "$drive" <<<"$crontab" || { echo "FAILED: the crontab line maps no drive $drive:"; status=1; }
  grep -qx "$drive" <<<"$unit" || { echo "FAILED: $service maps no drive $drive:"; status=1; }
done
[ $status -eq 0 ] && echo "drives $(echo $used) mapped by the crontab line and the unit"
exit $status
