#!/usr/bin/env bash
# Every relative link of the README and of doc/*.md leads to a file that
# exists and, with a #fragment, to a heading of that file (headings make
# anchors as GitHub makes them: lower case, punctuation dropped, blanks to
# hyphens, a repeated heading numbered -1, -2, ...). Links to other sites
# and text inside fenced code blocks are not looked at.
#   scripts/check-links.sh [FILE.md...]   (default: README.md doc/*.md)
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C
if [ $# -eq 0 ]; then set -- README.md doc/*.md; fi

# anchors FILE: the anchors of FILE's headings, one a line.
anchors() {
  awk '
    /^```/ { fence = !fence; next }
    fence || !/^#+ / { next }
    {
      s = tolower($0)
      sub(/^#+ +/, "", s)
      sub(/ +#* *$/, "", s)
      gsub(/[^a-z0-9 _-]/, "", s)
      gsub(/ /, "-", s)
      n = seen[s]++
      print (n ? s "-" n : s)
    }' "$1"
}

# links FILE: "LINE TARGET" for every inline link of FILE.
links() {
  awk '
    /^```/ { fence = !fence; next }
    fence { next }
    {
      rest = $0
      while (match(rest, /\]\([^) ]+\)/)) {
        print NR, substr(rest, RSTART + 2, RLENGTH - 3)
        rest = substr(rest, RSTART + RLENGTH)
      }
    }' "$1"
}

bad=0
checked=0
for file in "$@"; do
  [ -f "$file" ] || { echo "check-links: $file: no such file" >&2; bad=1; continue; }
  dir=$(dirname "$file")
  while read -r line target; do
    case "$target" in http://* | https://* | mailto:*) continue ;; esac
    checked=$((checked + 1))
    path=${target%%#*}
    fragment=
    [ "$path" = "$target" ] || fragment=${target#*#}
    if [ -z "$path" ]; then dest=$file; else dest=$dir/$path; fi
    if [ ! -e "$dest" ]; then
      echo "check-links: $file:$line: $target: no file $dest" >&2
      bad=1
    elif [ -n "$fragment" ] && ! anchors "$dest" | grep -qxF -- "$fragment"; then
      echo "check-links: $file:$line: $target: no heading of $dest has the anchor #$fragment" >&2
      bad=1
    fi
  done < <(links "$file")
done
[ "$bad" -eq 0 ] || exit 1
echo "check-links: $checked relative links in $# files lead to existing files and headings"
