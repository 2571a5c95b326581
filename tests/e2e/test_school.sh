#!/usr/bin/env bash
# A school's settings, as a teacher sets them once for every pupil: the installed program run by
# an ordinary user (a pupil) on a machine whose system-wide file locks the display keys and
# the door, paces the prints through a private print server, keeps three undo levels and names
# a class folder shared by a group. Then the same with printing switched off, ended by the
# grown-ups' keys.
source "$(dirname "$0")/lib.sh"
PASSED=0 FAILED=0
PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null || fail "cmake --install failed"
chown -R root:root "$PREFIX"
start_cupsd
start_x 1024 768

# The class folder as the README tells the teacher to make it: the pupils' group, setgid (each
# picture takes the folder's group) and sticky (nobody removes another's picture).
CLASS=$WORK/classe
mkdir -p "$CLASS"
chgrp users "$CLASS"
chmod 3770 "$CLASS"
# The school's file, as written on a Windows machine: names in Windows-1252.
mkdir -p "$WORK/xdg/mazurelle"
school() {
  printf '[G\xe9n\xe9ral]\r\nFen\xeatre[$i]=1\r\nCouleur[$i]=32\r\nQuitter[$i]=0\r\n%s' "$1" \
    >"$WORK/xdg/mazurelle/mazurelle.ini"
}
school "$(printf 'D\xe9laiImpression=60\r\nDossier=%s\r\nAnnulations=3\r\n' "$CLASS")"
# The pupil, who once chose full screen and the door for themselves.
USER_HOME=$WORK/home-pupil
mkdir -p "$USER_HOME/.config/mazurelle"
printf '[G\xe9n\xe9ral]\r\nFen\xeatre=0\r\nCouleur=16\r\nQuitter=1\r\n' >"$USER_HOME/.config/mazurelle/mazurelle.ini"
cp "$USER_HOME/.config/mazurelle/mazurelle.ini" "$WORK/own-before.ini"
chown -R nobody:nogroup "$USER_HOME"
chmod 755 "$WORK"
as_pupil() {
  (cd "$USER_HOME" && exec setpriv --reuid=nobody --regid=nogroup --groups=users \
    env -i HOME="$USER_HOME" DISPLAY="$DISPLAY" PATH="$PREFIX/bin:/usr/bin:/bin" \
    XDG_CONFIG_DIRS="$WORK/xdg" CUPS_SERVER="$CUPS_SERVER" mazurelle "$@" >"$WORK/out.log" 2>&1) &
  PROGRAM=$!
  PIDS+=($PROGRAM)
}
jobs_done() { lpstat -W completed -o 2>/dev/null | wc -l; }

# ---- CONFIG: both display keys locked: a box says so, nothing is written ------------------
as_pupil CONFIG
check "CONFIG says the display is set for every account" close_box "Configuration" box-config
check "CONFIG then ends" ended "$PROGRAM" 100
check "CONFIG leaves the pupil's file byte for byte" cmp -s "$WORK/own-before.ini" "$USER_HOME/.config/mazurelle/mazurelle.ini"

# ---- a lesson ------------------------------------------------------------------------------
as_pupil
main_window
shows 300 200 '#FFFFFF' || fail "the installed program did not show its screen"
check "the locked window mode beats the pupil's full screen ($WIDTH wide)" test "$WIDTH" -lt 1024

# The door and Alt+F4 leave the program running: the next click is still answered.
click 700 30
key "$MAIN" alt+F4
click 700 290 # the colouring screen
check "the door and Alt+F4 do not end it" shows 360 560 '#FFCC99'
check "still running" kill -0 "$PROGRAM"
check "its window still there" test "$(count_windows 'MAZUrelle v1.0')" -ge 1

# Four fills of the blank canvas, then three undos: one change each.
FILLS=("54 518 #00FF00" "103 518 #00FFFF" "143 518 #FF00FF" "275 518 #FF0000")
for fill in "${FILLS[@]}"; do
  read -r sx sy colour <<<"$fill"
  click "$sx" "$sy"
  click 300 200
  shows 300 200 "$colour" || fail "the fill with $colour was not made"
done
for k in 2 1 0; do
  click 518 540
  read -r _ _ colour <<<"${FILLS[$k]}"
  check "undo $((3 - k)) gives back $colour" shows 300 200 "$colour"
done
click 518 540 # a fourth undo: nothing left
check "three levels only" shows 300 200 '#00FF00'

# Printing: one job, and a second press within the minute sends nothing.
read -r BW BH < <("$BUILD/tools/mazurelle-dxg" list "$BUILD/res/tools.dxg" |
  awk '$2 == "printbox" {split($3, s, "x"); print s[1], s[2]}')
X0=$(((640 - BW) / 2)) Y0=$(((480 - BH) / 2))
click 700 230
move $((X0 + 100)) $((Y0 + 80))
click $((X0 + 100)) $((Y0 + 80))
click 200 385
for _ in $(seq 300); do [ "$(jobs_done)" -ge 1 ] && break; sleep 0.1; done
check "the first print is sent" test "$(jobs_done)" = 1
check "back on the colouring screen" shows 360 560 '#FFCC99'
click 700 230 # too soon: no print screen
click 700 290 # the "Scene" button: answered on the colouring screen, not on a print screen
check "after the refused print, the composition screen" shows 300 200 '#00FF00'
check "no second job" test "$(jobs_done)" = 1

# A child's double-click on the trash clears the drawing, and undo gives it back.
move 590 540
xdotool click --repeat 2 --delay 120 1
check "the double-click on the trash clears the drawing" shows 300 200 '#FFFFFF'
click 518 540
check "undo gives the drawing back" shows 300 200 '#00FF00'

# A save leaves the picture in the class folder, named after the pupil, in the class's group.
click 700 90
move 100 270
click 100 270
for _ in $(seq 300); do [ -n "$(ls "$CLASS")" ] && break; sleep 0.1; done
PICTURE=$(ls "$CLASS")
check "one picture in the class folder" test "$(ls "$CLASS" | wc -l)" = 1
check "named after the pupil, the date and the time: '$PICTURE'" \
  bash -c "[[ '$PICTURE' =~ ^nobody\ [0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}h[0-9]{2}\.png$ ]]"
check "in the class's group" test "$(stat -c %G "$CLASS/$PICTURE")" = users
check "the picture of the drawing" test "$(identify -format '%m %wx%h' "$CLASS/$PICTURE")" = "PNG 640x480"

# Logging out still ends it.
kill -TERM "$PROGRAM"
check "SIGTERM ends it" ended "$PROGRAM" 50

# ---- printing switched off; the grown-ups' keys end it ------------------------------------
school "$(printf 'Imprimer[$i]=0\r\n')"
as_pupil
main_window second
click 700 230
click 700 290 # the colouring screen: the print screen never came
check "printing off: no print screen" shows 360 560 '#FFCC99'
check "printing off: no job" test "$(jobs_done)" = 1
key "$MAIN" shift+ctrl+Escape
check "Shift+Ctrl+Escape ends it" ended "$PROGRAM" 50
summary school
