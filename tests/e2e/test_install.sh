#!/usr/bin/env bash
# Installing like a real Linux program: the install into a fresh prefix, the desktop entry and
# AppStream metadata accepted by their validators, and the installed program, started by a
# brand-new ordinary user on a machine whose system-wide settings answer the display questions,
# keeping its settings and drawings in that user's own folders.
source "$(dirname "$0")/lib.sh"
PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null || fail "cmake --install failed"

check "program on the PATH" test -x "$PREFIX/bin/mazurelle"
check "resource tree installed" test -f "$PREFIX/share/mazurelle/res/tools.dxg"
check "no save slots in the system tree" test ! -e "$PREFIX/share/mazurelle/res/dessins"
check "desktop entry valid" desktop-file-validate "$PREFIX/share/applications/org.mazurelle.Mazurelle.desktop"
check "AppStream metadata valid" appstreamcli validate --no-net --pedantic \
  "$PREFIX/share/metainfo/org.mazurelle.Mazurelle.metainfo.xml"
for size in 16 32 48 64 128 256; do
  check "icon ${size}" test -f "$PREFIX/share/icons/hicolor/${size}x$size/apps/mazurelle.png"
done
check "manual page" test -f "$PREFIX/share/man/man1/mazurelle.1.gz"
check "French manual page" test -f "$PREFIX/share/man/fr/man1/mazurelle.1.gz"
check "manual page reads" bash -c "zcat '$PREFIX/share/man/man1/mazurelle.1.gz' | groff -k -man -Tutf8 -P-cbou 2>/dev/null | grep -q 'Fenêtre=1'"
check "French manual page reads" bash -c "zcat '$PREFIX/share/man/fr/man1/mazurelle.1.gz' | groff -k -man -Tutf8 -P-cbou 2>/dev/null | grep -q 'Une école'"
check "the system-wide settings in the manual" bash -c "zcat '$PREFIX/share/man/man1/mazurelle.1.gz' | grep -q 'etc/xdg/mazurelle'"
check "no system-wide settings file installed" test -z "$(find "$PREFIX" -iname 'mazurelle.ini')"
DESKTOP=$PREFIX/share/applications/org.mazurelle.Mazurelle.desktop
check "a menu action for the display settings" bash -c "sed -n '/^\[Desktop Action Configurer\]/,\$p' '$DESKTOP' | grep -qx 'Exec=mazurelle CONFIG' && grep -qx 'Actions=Configurer;' '$DESKTOP'"
check "the README among the documentation" test -s "$PREFIX/share/doc/mazurelle/README.md"
for picture in $(grep -o 'docs/[a-z]*\.png' "$PREFIX/share/doc/mazurelle/README.md" | sort -u); do
  check "the README's $picture beside it" test -s "$PREFIX/share/doc/mazurelle/$picture"
done

# One release, told alike everywhere: the build's version, the change log's latest entry and
# the AppStream release, with the same date in the last two.
METAINFO=$PREFIX/share/metainfo/org.mazurelle.Mazurelle.metainfo.xml
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
RELEASE=$(sed -n 's/^project(Mazurelle VERSION \([0-9.]*\) .*/\1/p' "$SOURCE/CMakeLists.txt")
zcat "$PREFIX/share/doc/mazurelle/changelog.gz" >"$WORK/changelog"
check "the change log's latest entry is the release" \
  test "$(head -n1 "$WORK/changelog" | sed -n 's/^mazurelle (\([^)]*\)).*/\1/p')" = "$RELEASE"
check "the AppStream release is the same" \
  test "$(grep -o '<release version="[^"]*"' "$METAINFO" | head -n1 | cut -d'"' -f2)" = "$RELEASE"
check "on the same day" test "$(grep -o '<release [^>]*date="[^"]*"' "$METAINFO" | head -n1 | sed 's/.*date="//; s/"//')" = \
  "$(date -u -d "$(grep -m1 '^ -- ' "$WORK/changelog" | sed 's/.*>  //')" +%F)"
check "the release described" bash -c "sed -n '/<release /,/<\/release>/p' '$METAINFO' | grep -q '<description>'"
# The screenshots it names are the README's pictures, which the program's own screens make.
"$BUILD/tools/mazurelle-art" screenshots "$BUILD/res" "$WORK/shots" >/dev/null ||
  fail "mazurelle-art screenshots failed"
for shot in $(grep -o 'docs/[a-z]*\.png</image>' "$METAINFO" | sed 's|</image>||'); do
  check "screenshot $shot in the README" grep -q "($shot)" "$SOURCE/README.md"
  read -r size colours < <(identify -format '%wx%h %k\n' "$WORK/shots/${shot#docs/}" || true)
  check "screenshot $shot made from the program's screen" test "${size:-}" = 801x600 -a "${colours:-0}" -gt 100
done

# The system tree is not the user's to write.
chown -R root:root "$PREFIX"
start_x 1024 768
new_user_saves "$PREFIX/bin"
check "nothing written in the system tree" test -z "$(find "$PREFIX" -newer "$WORK/before-start")"

# The boxes too take their icon from the installed tree: the configuration dialog. It is
# shown on a machine with only the fonts the package brings, where fontconfig's "sans" is a
# monospace face: the dialog names its face, and gets it.
printf '%s\n' '<?xml version="1.0"?>' '<fontconfig>' \
  '<dir>/usr/share/fonts/truetype/liberation</dir>' \
  '<include ignore_missing="yes">/etc/fonts/conf.d</include>' '</fontconfig>' >"$WORK/fonts.conf"
USER_ENV=(FONTCONFIG_FILE="$WORK/fonts.conf")
as_user CONFIG
DIALOG=$(wait_window "Mazurelle v1.0 - Configuration") || { cat "$WORK/out.log" >&2; fail "no configuration dialog"; }
check "the dialog's icon" bash -c "xprop -id $DIALOG _NET_WM_ICON | grep -q 'Icon (64 x 64)'"
check "the dialog's face is a proportional one" bash -c "grep -q LiberationSans-Regular /proc/$PROGRAM/maps && ! grep -q LiberationMono /proc/$PROGRAM/maps"
kill "$PROGRAM"
summary install
