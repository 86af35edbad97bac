#!/usr/bin/env bash
# The example alerting rules where they are (doc/examples, or the folder given, as they
# are installed): promtool checks them, and runs their unit tests there, which make each
# alert fire and resolve. Skipped, with status 77, where promtool is not installed.
set -euo pipefail
examples=${1:-$(dirname "$0")/../../doc/examples}
promtool=/usr/bin/promtool
if [ ! -x "$promtool" ]; then
  echo "skipped: $promtool is not installed (Debian package prometheus)"
  exit 77
fi
cd "$examples"
"$promtool" check rules kestrel-alerts.yml kestrel-required-reports.yml
"$promtool" test rules kestrel-alerts.test.yml
