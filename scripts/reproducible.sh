#!/usr/bin/env bash
# reproducible.sh: proves that the Debian package of this checkout's last commit is
# reproducible. It builds it twice with scripts/package.sh, in two fresh clones whose folders
# have different names and lengths, one after the other (so at different times), and compares
# the two packages byte for byte; where they differ, it names the files that differ. Exits 1
# then. (The package's times are all the last commit's, the build's paths are mapped away, and
# every builder gives the same bytes for the same sources.)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
work=$(mktemp -d /tmp/mz-reproducible-XXXXXX)
trap 'rm -rf --one-file-system "$work"' EXIT
debs=()
for side in one second-and-longer; do
  git clone -q . "$work/$side"
  (cd "$work/$side" && bash scripts/package.sh build >"$work/$side.log" 2>&1) ||
    { cat "$work/$side.log" >&2; echo "reproducible: the build in $side failed" >&2; exit 2; }
  debs+=("$(ls "$work/$side"/build/mazurelle_*_amd64.deb)")
done
if cmp -s "${debs[0]}" "${debs[1]}"; then
  echo "reproducible: $(basename "${debs[0]}") built twice, the same $(stat -c %s "${debs[0]}") bytes ($(sha256sum "${debs[0]}" | cut -c1-16))"
  exit 0
fi
echo "reproducible: the two builds of $(basename "${debs[0]}") differ:" >&2
for i in 0 1; do
  mkdir -p "$work/unpacked-$i"
  dpkg-deb -R "${debs[$i]}" "$work/unpacked-$i"
done
diff -rq "$work/unpacked-0" "$work/unpacked-1" >&2 || true
# Same contents, different archives: the times or owners in them.
diff <(dpkg-deb -c "${debs[0]}") <(dpkg-deb -c "${debs[1]}") >&2 || true
exit 1
