#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when run as root and
# something is missing. As another user it only says what is missing.
set -euo pipefail

# console-data: the VGA console font that bkscreen png draws with. dosbox: runs the DOS
# programs for their tests. clang, libclang-rt-14-dev: the libFuzzer targets of fuzz/.
# dpkg-dev: the Debian package's dependencies; lintian: the package's check. zsh,
# busybox, mksh, ksh: the shells an unattended run is tried under, besides sh, bash and
# dash, and posh, a strict POSIX shell. strace: the fault tests, on Linux and beside DOSBox's.
# moreutils: chronic, which the exit status is tried with; time: /usr/bin/time, a wrapper.
# prometheus (with promtool), prometheus-node-exporter and prometheus-alertmanager: the
# metrics file, the example alerting rules, and a fleet of them run on loopback.
# qemu-system-x86: boots the Linux console test's guest.
# clang-format: the check of the sources' layout. wine, wine64 and
# g++-mingw-w64-x86-64-posix: the Windows build and its tests under Wine.
packages=(cmake g++ ninja-build binutils libgtest-dev libgmock-dev faketime tmux libpng-dev
  zlib1g-dev console-data dosbox clang libclang-rt-14-dev dpkg-dev lintian zsh busybox mksh ksh
  strace clang-format moreutils time posh prometheus prometheus-node-exporter prometheus-alertmanager
  qemu-system-x86 wine wine64 g++-mingw-w64-x86-64-posix)
# The console test's guest, fetched with apt-get download into its scratch folder and
# never installed: apt's package lists must know these.
guest_packages=(linux-image-amd64 busybox-static console-setup-linux)
# Installed where systemd runs, these would start listening as services (and again at
# every boot); the tests run the binaries themselves, on 127.0.0.1, and skip without them.
services=(prometheus prometheus-node-exporter prometheus-alertmanager)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ -d /run/systemd/system ]; then
  kept=()
  for package in "${missing[@]}"; do
    case " ${services[*]} " in
      *" $package "*) echo "not installing $package: it would start a service here" >&2 ;;
      *) kept+=("$package") ;;
    esac
  done
  missing=("${kept[@]}")
fi
lists_know_guest=true
apt-cache show "${guest_packages[@]}" >/dev/null 2>&1 || lists_know_guest=false
[ ${#missing[@]} -eq 0 ] && $lists_know_guest && exit 0

if [ "$(id -u)" -ne 0 ]; then
  [ ${#missing[@]} -eq 0 ] ||
    echo "missing Debian packages: ${missing[*]} (install them, or run this as root)" >&2
  $lists_know_guest ||
    echo "apt does not know ${guest_packages[*]} (run apt-get update as root)" >&2
  exit 0
fi
export DEBIAN_FRONTEND=noninteractive
# Another apt at work holds the lock for a while: wait for it rather than fail.
apt-get -o DPkg::Lock::Timeout=600 update -qq
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
