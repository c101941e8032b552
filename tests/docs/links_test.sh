#!/usr/bin/env bash
# Every relative link in README.md, docs/*.md and fuzz/README.md under ROOT
# leads to a file or folder that exists: inline links and pictures
# [text](target), and reference definitions [name]: target. Links with a
# scheme (https:, mailto:) and links within the page (#part) are not
# files; code blocks and `code` hold no links. Each broken link is named
# with its file and line.
#   links_test.sh ROOT
set -euo pipefail
root=$1
cd "$root"

pages=()
for page in README.md docs/*.md fuzz/README.md; do
  [ -f "$page" ] && pages+=("$page")
done
[ ${#pages[@]} -gt 0 ] || { echo "links test: no README.md or docs/*.md under $root" >&2; exit 1; }

# One "FILE<TAB>LINE<TAB>TARGET" per link.
list_links() {
  awk '
    FNR == 1 { fenced = 0 }
    /^ *(```|~~~)/ { fenced = !fenced; next }
    fenced { next }
    {
      line = $0
      gsub(/`[^`]*`/, "", line)
      if (match(line, /^ *\[[^]]+\]:[ \t]*[^ \t]+/)) {
        target = substr(line, RSTART, RLENGTH)
        sub(/^[^]]*\]:[ \t]*/, "", target)
        print FILENAME "\t" FNR "\t" target
        next
      }
      while (match(line, /\]\([^)]*\)/)) {
        target = substr(line, RSTART + 2, RLENGTH - 3)
        line = substr(line, RSTART + RLENGTH)
        sub(/^[ \t]+/, "", target)
        sub(/[ \t]+".*$/, "", target)
        print FILENAME "\t" FNR "\t" target
      }
    }
  ' "$@"
}

checked=0
broken=0
while IFS=$'\t' read -r page line target; do
  target=${target#<}
  target=${target%>}
  [[ -z $target || $target == '#'* || $target =~ ^[a-zA-Z][a-zA-Z0-9+.-]*: ]] && continue
  path=${target%%#*}
  path=${path%%\?*}
  if [[ $path == /* ]]; then
    path=.$path
  else
    path=$(dirname "$page")/$path
  fi
  checked=$((checked + 1))
  if [ ! -e "$path" ]; then
    echo "links test: $page:$line: $target leads to no file" >&2
    broken=$((broken + 1))
  fi
done < <(list_links "${pages[@]}")

if [ "$broken" -gt 0 ]; then
  echo "links test: $broken of $checked relative links lead to no file" >&2
  exit 1
fi
echo "links test: all $checked relative links in ${pages[*]} lead to files"
