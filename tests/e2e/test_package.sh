#!/usr/bin/env bash
# The Debian package: made by cpack from the build, accepted by lintian without an error, with
# its metadata and every file at its place. Only where the machine may be changed for good
# (MZ_DISPOSABLE_ROOT=1: a fresh root made for the run, never a developer's machine) is it also
# installed with apt, used by a new ordinary user, and removed, leaving none of its files.
source "$(dirname "$0")/lib.sh"
PKG=$WORK/pkg
(cd "$BUILD" && cpack -G DEB -B "$PKG" >"$WORK/cpack.log" 2>&1) ||
  { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
DEB=$(ls "$PKG"/mazurelle_*.deb 2>/dev/null | head -n1)
[ -n "$DEB" ] || fail "no package made"
field() { dpkg-deb -f "$DEB" "$1"; }
VERSION=$(field Version)
check "named mazurelle_<version>_amd64.deb" test "$(basename "$DEB")" = "mazurelle_${VERSION}_amd64.deb"
check "architecture amd64" test "$(field Architecture)" = amd64
check "section" test "$(field Section)" = education
check "priority" test "$(field Priority)" = optional
check "maintainer" bash -c "[[ '$(field Maintainer)' == *'<'*'@'*'>' ]]"
check "dependencies computed from the libraries" bash -c "dpkg-deb -f '$DEB' Depends | grep -q libsdl2 && dpkg-deb -f '$DEB' Depends | grep -q libcairo2"
# The mixer and CUPS are opened at their first use: the program does not name them, the
# package must.
check "sound mixer and CUPS not linked at start" bash -c "! readelf -d '$BUILD/mazurelle' | grep -q -e 'libSDL2_mixer' -e 'libcups'"
check "sound mixer and CUPS among the dependencies" bash -c "dpkg-deb -f '$DEB' Depends | grep -q libsdl2-mixer-2.0-0 && dpkg-deb -f '$DEB' Depends | grep -q libcups2"
check "description with a long part" test "$(field Description | wc -l)" -gt 3

dpkg-deb -c "$DEB" | awk '{print $NF}' | sed 's|^\./|/|' >"$WORK/content"
has() { grep -qx "$1" "$WORK/content"; }
for path in /usr/bin/mazurelle /usr/share/mazurelle/res/tools.dxg \
  /usr/share/applications/org.mazurelle.Mazurelle.desktop \
  /usr/share/metainfo/org.mazurelle.Mazurelle.metainfo.xml \
  /usr/share/icons/hicolor/48x48/apps/mazurelle.png /usr/share/icons/hicolor/scalable/apps/mazurelle.svg \
  /usr/share/man/man1/mazurelle.1.gz /usr/share/man/fr/man1/mazurelle.1.gz \
  /usr/share/doc/mazurelle/copyright /usr/share/doc/mazurelle/changelog.gz; do
  check "holds $path" has "$path"
done
check "no system-wide settings file" bash -c "! grep -qi -e '^/etc/' -e 'mazurelle.ini' '$WORK/content'"
check "no save slots" bash -c "! grep -q '/res/dessins' '$WORK/content'"
check "no debugging symbols left" bash -c "dpkg-deb --fsys-tarfile '$DEB' | tar -xO ./usr/bin/mazurelle >'$WORK/program' && ! file '$WORK/program' | grep -q 'not stripped'"
# Debian's hardening: all of it, but for the control-flow mark, which no Debian 12 program can
# carry (its C start-up objects have none, and the linker keeps the mark only if every object does).
check "hardened as Debian's programs are" hardening-check --nocfprotection "$WORK/program"
# Every commit gives a higher version than the one before it: the release, the number of
# commits that lead to the one built, and its hash; so dpkg replaces an older build.
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
RELEASE=$(sed -n 's/^project(Mazurelle VERSION \([0-9.]*\) .*/\1/p' "$SOURCE/CMakeLists.txt")
if git -C "$SOURCE" rev-parse -q --verify HEAD >/dev/null; then
  [[ $VERSION =~ ^${RELEASE//./\\.}\+git([0-9]+)\.([0-9a-f]{8})$ ]] || fail "version $VERSION"
  check "version counts the commits to the one built" \
    test "$(git -C "$SOURCE" rev-list --count "${BASH_REMATCH[2]}")" = "${BASH_REMATCH[1]}"
  check "a later build comes after it" dpkg --compare-versions "$VERSION" lt \
    "$RELEASE+git$((BASH_REMATCH[1] + 1)).00000000"
  check "the next release comes after it" dpkg --compare-versions "$VERSION" lt "$RELEASE.1"
fi
check "owned by root" bash -c "! dpkg-deb -c '$DEB' | awk '{print \$2}' | grep -v '^root/root$' | grep -q ."

# lintian: no error; every warning fixed or explained by an override shipped in the package.
lintian --tag-display-limit 0 --display-info "$DEB" >"$WORK/lintian.log" 2>&1 || true
echo "lintian: $(grep -c '^E:' "$WORK/lintian.log") errors, $(grep -c '^W:' "$WORK/lintian.log") warnings, $(grep -c '^I:' "$WORK/lintian.log") notes"
cat "$WORK/lintian.log"
check "lintian: no error" bash -c "! grep -q '^E:' '$WORK/lintian.log'"
check "lintian: no warning" bash -c "! grep -q '^W:' '$WORK/lintian.log'"
check "lintian: no hardening tag" bash -c "! grep -q 'hardening' '$WORK/lintian.log'"

start_x 1024 768
if [ "${MZ_DISPOSABLE_ROOT:-}" != 1 ]; then
  # The packaged tree, unpacked aside, works as it is: the program finds its pictures from its
  # own place, and a new user starts, saves and gets the picture of the drawing.
  dpkg-deb -x "$DEB" "$WORK/root"
  new_user_saves "$WORK/root/usr/bin" unpacked
  check "nothing written in the packaged tree" test -z "$(find "$WORK/root" -newer "$WORK/before-start")"
else
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y "$DEB" >"$WORK/apt.log" 2>&1 || { cat "$WORK/apt.log" >&2; fail "apt could not install the package"; }
  dpkg -L mazurelle >"$WORK/listed"
  while read -r path; do [ -d "$path" ] || echo "$path"; done <"$WORK/listed" >"$WORK/files"
  check "installed files listed" test -s "$WORK/files"
  new_user_saves /usr/bin installed
  dpkg -r mazurelle >"$WORK/remove.log" 2>&1 || { cat "$WORK/remove.log" >&2; fail "dpkg -r failed"; }
  check "none of its files left" bash -c "while read -r p; do [ -e \"\$p\" ] || [ -L \"\$p\" ] && { echo \"left: \$p\" >&2; exit 1; }; done <'$WORK/files'; true"
  check "its data folder gone" test ! -e /usr/share/mazurelle
fi
summary package
