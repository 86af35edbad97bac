#!/usr/bin/env bash
# The example alerting rules: promtool checks them, and its unit tests make each alert
# fire and stay quiet. Skipped, with status 77, where promtool is not installed.
set -euo pipefail
cd "$(dirname "$0")/../.."
promtool=/usr/bin/promtool
if [ ! -x "$promtool" ]; then
  echo "skipped: $promtool is not installed (Debian package prometheus)"
  exit 77
fi
"$promtool" check rules doc/examples/kestrel-alerts.yml
"$promtool" test rules tests/monitoring/kestrel-alerts.test.yml
