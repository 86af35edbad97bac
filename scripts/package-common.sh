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

# The documentation folder of an install under the prefix given.
docdir_of() { echo "$1/share/doc/kestrel"; }

# An install staged below ROOT, with the prefix PREFIX, holds the README and every
# document of doc/ in its documentation folder, whose links lead to files and headings
# that are there; and its manual pages name the files of that install, filled in for its
# prefix: every path below a documentation folder that they name lies in this one, and
# is there.
check_installed_documents() {
  local root=$1 prefix=$2 source docdir page text path named=0
  source=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  docdir=$(docdir_of "$prefix")
  for path in "$source/README.md" "$source"/doc/*.md; do
    [ -f "$root$docdir/$(basename "$path")" ] ||
      fail "the install put no $docdir/$(basename "$path")"
  done
  "$source/tests/documents/links_resolve.sh" "$root$docdir"/*.md >"$scratch/links.txt" ||
    fail "the installed documents' links: $(cat "$scratch/links.txt")"
  for page in bkstart bkreport bkscreen; do
    text=$(gzip -dc "$root$prefix/share/man/man1/$page.1.gz") ||
      fail "no manual page $prefix/share/man/man1/$page.1.gz"
    ! grep -Eq '@[A-Za-z_]+@' <<<"$text" || fail "$page.1 keeps a placeholder: $(grep -E '@[A-Za-z_]+@' <<<"$text")"
    for path in $(grep -Eo '/[^[:space:]]*/share/doc/[^[:space:]]*' <<<"$text" || true); do
      named=$((named + 1))
      [[ $path == "$docdir/"* ]] || fail "$page.1 names $path, outside this install's $docdir"
      [ -e "$root$path" ] || fail "$page.1 names $path, which the install did not put there"
    done
  done
  [ $named -gt 0 ] || fail "the manual pages name no file of $docdir"
}
