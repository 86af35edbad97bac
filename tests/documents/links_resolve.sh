#!/usr/bin/env bash
# Every link of the Markdown documents given leads somewhere: a relative link names a
# file that is there, beside the document or below it, and a link's #anchor names a
# heading of the document it leads to (as GitHub names a heading: in lower case, with
# spaces as hyphens and other punctuation dropped). Links to the web are not followed.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: links_resolve.sh DOCUMENT.md..."; exit 2; }

# The text outside fenced code blocks.
prose() { awk '/^```/ { inside = !inside; next } !inside' "$1"; }
anchors() {
  prose "$1" | sed -n 's/^#\{1,6\} \(.*\)$/\1/p' | tr 'A-Z' 'a-z' |
    sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}

status=0
checked=0
for document in "$@"; do
  folder=$(dirname "$document")
  while read -r link; do
    [ -n "$link" ] || continue
    case $link in
      http://* | https://* | mailto:*) continue ;;
    esac
    target=${link%%#*}
    anchor=
    [[ $link == *"#"* ]] && anchor=${link#*#}
    file=$document
    [ -n "$target" ] && file=$folder/$target
    checked=$((checked + 1))
    if [ ! -e "$file" ]; then
      echo "FAILED: $document links to $link, and there is no $file"
      status=1
    elif [ -n "$anchor" ] && ! anchors "$file" | grep -qx -- "$anchor"; then
      echo "FAILED: $document links to $link, and $file has no heading #$anchor"
      status=1
    fi
  done < <(prose "$document" | grep -o '\]([^) ]*)' | sed 's/^](//; s/)$//')
done
[ $checked -gt 0 ] || { echo "FAILED: no link in $*"; exit 1; }
[ $status -eq 0 ] && echo "the $checked links of $# documents lead to files and headings that are there"
exit $status
