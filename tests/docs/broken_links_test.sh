#!/usr/bin/env bash
# The links test on a page of links of every kind (links_fixture/): it
# fails, and names exactly the broken links broken.txt lists, no more.
set -euo pipefail
here=$(dirname "$0")
status=0
said=$(bash "$here/links_test.sh" "$here/links_fixture" 2>&1) || status=$?
[ "$status" -eq 1 ] || { echo "$said"; echo "broken links test: the links test ended with $status, not 1" >&2; exit 1; }
named=$(printf '%s\n' "$said" | sed -n 's/^links test: \(.*:[0-9]*: .* leads to no file\)$/\1/p')
if [ "$named" != "$(cat "$here/links_fixture/broken.txt")" ]; then
  echo "broken links test: the links test named" >&2
  printf '%s\n' "$named" >&2
  echo "broken links test: instead of" >&2
  cat "$here/links_fixture/broken.txt" >&2
  exit 1
fi
echo "broken links test: the $(printf '%s\n' "$named" | wc -l) broken links named, no other"
