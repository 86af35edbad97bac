#!/usr/bin/env bash
# Installs the build directory given with --prefix /opt/kestrel into a scratch folder
# under TMPDIR (DESTDIR), as an administrator's hand install would put it below
# /opt/kestrel, and checks that the manual pages name that install's documentation
# folder, /opt/kestrel/share/doc/kestrel, and the files in it, and that the documents
# there lead to each other. Runs as any user; nothing outside the scratch folder changes
# but the build's own list of this install, install_manifest_Unspecified.txt (the
# install is run for its one component, so that the list of a real install,
# install_manifest.txt, stays as it was).
set -euo pipefail
build=$(cd "${1:?usage: install-prefix-test.sh BUILD-DIRECTORY}" && pwd)
. "$(dirname "$0")/package-common.sh"

make_scratch install
prefix=/opt/kestrel
DESTDIR="$scratch/root" cmake --install "$build" --prefix "$prefix" --component Unspecified \
  >"$scratch/install.out" 2>&1 || fail "cmake --install: $(cat "$scratch/install.out")"
for program in bkstart bkreport bkscreen; do
  [ -x "$scratch/root$prefix/bin/$program" ] || fail "the install put no $prefix/bin/$program"
done
check_installed_documents "$scratch/root" "$prefix"
echo "installed with --prefix $prefix: the manual pages name $(docdir_of "$prefix") and its files"
