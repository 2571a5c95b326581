#!/usr/bin/env bash
# Installing like a real Linux program: the install into a fresh prefix, the desktop entry and
# AppStream metadata accepted by their validators, and the installed program, started by an
# ordinary user from the launcher on the PATH, keeping its settings and drawings in that user's
# own folders.
source "$(dirname "$0")/lib.sh"
chmod 755 "$WORK" # the ordinary user reaches the installed tree
PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null || fail "cmake --install failed"

check "launcher on the PATH" test -x "$PREFIX/bin/mazurelle"
check "resource tree installed" test -f "$PREFIX/lib/mazurelle/res/tools.dxg"
check "no save slots in the system tree" test ! -e "$PREFIX/lib/mazurelle/res/dessins"
check "desktop entry valid" desktop-file-validate "$PREFIX/share/applications/org.mazurelle.Mazurelle.desktop"
check "AppStream metadata valid" appstreamcli validate --no-net --pedantic \
  "$PREFIX/share/metainfo/org.mazurelle.Mazurelle.metainfo.xml"
for size in 16 32 48 64 128 256; do
  check "icon ${size}" test -f "$PREFIX/share/icons/hicolor/${size}x$size/apps/mazurelle.png"
done
check "manual page" test -f "$PREFIX/share/man/man1/mazurelle.1"
check "French manual page" test -f "$PREFIX/share/man/fr/man1/mazurelle.1"
check "manual page reads" bash -c "man -l '$PREFIX/share/man/man1/mazurelle.1' 2>/dev/null | grep -q CONFIG || MANWIDTH=80 groff -man -Tutf8 '$PREFIX/share/man/man1/mazurelle.1' | grep -q CONFIG"

# An ordinary user with a home of its own; the system tree is not theirs to write.
chown -R root:root "$PREFIX"
USER_HOME=$WORK/home
mkdir -p "$USER_HOME/.config/mazurelle"
printf '[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nCouleur=32\r\n' >"$USER_HOME/.config/mazurelle/mazurelle.ini"
chown -R nobody:nogroup "$USER_HOME"

start_x 1024 768
(cd "$USER_HOME" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env -i HOME="$USER_HOME" DISPLAY="$DISPLAY" PATH="$PREFIX/bin:/usr/bin:/bin" mazurelle \
  >"$WORK/out.log" 2>&1) &
PROGRAM=$!
PIDS+=($PROGRAM)
main_window
shows 300 200 '#FFFFFF' || fail "the installed program did not show its screen"

# A scene set, then saved into slot 1.
click 100 537
click 300 300
click 700 90
move 100 270
click 100 270
SLOT=$USER_HOME/.local/share/mazurelle/dessins/drw1/drw.drw
for _ in $(seq 300); do [ -s "$SLOT" ] && break; sleep 0.1; done
check "drawing saved in the user's data folder" test -s "$SLOT"
check "its canvas beside it" test -s "${SLOT%.drw}.bmp"
check "slot folders made on first use" test -d "$USER_HOME/.local/share/mazurelle/dessins/drw5"
check "work folder in the user's data folder" test -d "$USER_HOME/.local/share/mazurelle/WorkDir"
check "nothing written in the system tree" test -z "$(find "$PREFIX" -newer "$USER_HOME/.config/mazurelle/mazurelle.ini" -type f)"
click 700 30
summary install
