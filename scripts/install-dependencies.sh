#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when run as root and
# something is missing. As another user it only says what is missing.
set -euo pipefail

# console-data: the VGA console font that bkscreen png draws with. dosbox: runs the DOS
# programs for their tests. clang, libclang-rt-14-dev: the libFuzzer targets of fuzz/.
# dpkg-dev: the Debian package's dependencies. zsh, busybox, mksh, ksh: the shells an
# unattended run is tried under, besides sh, bash and dash. strace: the fault tests, on
# Linux and beside DOSBox's.
packages=(cmake g++ ninja-build binutils libgtest-dev libgmock-dev faketime tmux libpng-dev
  zlib1g-dev console-data dosbox clang libclang-rt-14-dev dpkg-dev zsh busybox mksh ksh strace)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing Debian packages: ${missing[*]} (install them, or run this as root)" >&2
  exit 0
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
