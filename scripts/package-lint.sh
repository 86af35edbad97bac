#!/usr/bin/env bash
# Debian's own checker on the package of the build directory given: lintian at its
# strictest (errors, warnings, pedantic, experimental and info tags) finds nothing but
# the one info explained below. Then what lintian does not look at: each program carries
# the stack protector and loads the C library (a preloaded library must reach the
# clock), and the changelog's latest entry is the package's version. Skipped, with
# status 77, without lintian (scripts/install-dependencies.sh installs it), except in
# CI (CI=true), where a check that cannot run fails.
set -euo pipefail
build=$(cd "${1:?usage: package-lint.sh BUILD-DIRECTORY}" && pwd)
. "$(dirname "$0")/package-common.sh"

if ! command -v lintian >/dev/null || ! command -v dpkg >/dev/null; then
  if [ "${CI:-}" = true ]; then
    echo "FAILED: no lintian or no dpkg (scripts/install-dependencies.sh installs lintian)"
    exit 1
  fi
  echo "skipped: checking the package needs lintian and dpkg"
  exit 77
fi
find_package
make_scratch lint

# bkstart and bkreport are built with _FORTIFY_SOURCE, but each of their calls that
# fortification covers either has a size the compiler proves safe (a read into a local
# buffer of the size given) or writes through a pointer whose object's size is not known
# where it is compiled; neither leaves a checked call (__read_chk and the like) for this
# tag to find.
explained='^I: kestrel: hardening-no-fortify-functions \[usr/bin/(bkstart|bkreport)\]$'
HOME="$scratch" XDG_CACHE_HOME="$scratch" TMPDIR="$scratch" \
  lintian -I -E --pedantic "$package" > "$scratch/tags" 2> "$scratch/lintian.err" ||
  [ -s "$scratch/tags" ] || fail "lintian did not run: $(cat "$scratch/lintian.err")"
tags=$(grep -Ev "$explained" "$scratch/tags" || true)
[ -z "$tags" ] || fail "lintian -I -E --pedantic reports:"$'\n'"$tags"

dpkg-deb -x "$package" "$scratch/root"
for program in bkstart bkreport bkscreen; do
  file="$scratch/root/usr/bin/$program"
  symbols=$(readelf --dyn-syms -W "$file")
  [[ $symbols == *" __stack_chk_fail@"* ]] || fail "$program has no stack protector"
  needed=$(readelf -d -W "$file")
  [[ $needed == *"Shared library: [libc.so.6]"* ]] || fail "$program does not load the C library"
done
logged=$(gzip -dc "$scratch/root/usr/share/doc/kestrel/changelog.gz" | sed -n '1s/^kestrel (\([^)]*\)).*/\1/p')
packaged=$(dpkg-deb -f "$package" Version)
[ "$logged" = "$packaged" ] || fail "the changelog's latest entry is $logged, the package $packaged"
echo "lintian finds nothing in $(basename "$package"); the programs are hardened"
