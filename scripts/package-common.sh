# What the package's scripts share; sourced, with `build` set to the build directory.

fail() { echo "FAILED: $*"; exit 1; }

# The package the build made: its path in `package`, its version in `version`.
find_package() {
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
  package="$build/kestrel_${version}_$(dpkg --print-architecture).deb"
  [ -f "$package" ] || fail "no package at $package"
}

# A scratch folder under TMPDIR in `scratch`, removed at any end the shell sees.
make_scratch() {
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-$1.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
}
