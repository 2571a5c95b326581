#!/usr/bin/env bash
# Fails when two parts of the program include each other, directly or through others. A part is
# a header and its source file together (platform/Text.h + platform/Text.cpp), so a source file
# that includes a header whose own source includes the first part's header is a loop too.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
# "from to" for every #include "layer/Name.h" of the program's own files, both without extension.
find app document platform ui tools -name '*.cpp' -o -name '*.h' | sort | while read -r file; do
  part=${file%.*}
  { grep -oE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+\.h"' "$file" || true; } |
    sed -E 's/.*"([^"]+)\.h"/\1/' | while read -r included; do
      [ "$included" = "$part" ] || echo "$part $included"
    done
done >"$edges"

if ! tsort "$edges" >/dev/null 2>"$edges.err"; then
  echo "These parts include each other:" >&2
  grep -v 'input contains a loop' "$edges.err" | sed 's/^tsort: /  /' >&2
  rm -f "$edges.err"
  exit 1
fi
rm -f "$edges.err"
echo "no include loop among $(cut -d' ' -f1 "$edges" | sort -u | wc -l) parts"
