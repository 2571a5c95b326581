#!/usr/bin/env bash
# The program's boxes and dialog on the desktop: the error box shows its icon and French
# texts; in the configuration dialog, Enter after a click on a choice presses OK.
source "$(dirname "$0")/lib.sh"
program_folder
start_x 1024 768

# A click on "Non", then Enter: OK is pressed and writes the choice (it used to move the focus).
settings 1 32
start_program CONFIG
dialog=$(wait_window "Mazurelle v1.0 - Configuration") || fail "no dialog"
# The dialog's own top left (a window manager's frame is around it).
X=$(xwininfo -id "$dialog" | awk '/Absolute upper-left X/ {print $4}')
Y=$(xwininfo -id "$dialog" | awk '/Absolute upper-left Y/ {print $4}')
# "Non", then "65536 (16 bits)" (a choice with another below it in its group), then Enter: the
# dialog handles them in order, the key once the dialog has the focus.
xdotool mousemove --sync $((X + 55)) $((Y + 176)) click 1
xdotool mousemove --sync $((X + 185)) $((Y + 176)) click 1
key "$dialog" Return
check "Enter after a radio click ends the dialog" ended "$PROGRAM"
check "and OK wrote the choice" bash -c \
  "grep -aq \$'Fen\xeatre=0' '$APP/mazurelle.ini' && grep -aq 'Couleur=16' '$APP/mazurelle.ini'"

# The error box: OK on a settings file that cannot be written.
rm -f "$APP/mazurelle.ini"
mkdir "$APP/mazurelle.ini"
start_program CONFIG
dialog=$(wait_window "Mazurelle v1.0 - Configuration") || fail "no dialog"
xdotool windowactivate --sync "$dialog" key Return 2>/dev/null || true
box=$(wait_window "Mazurelle v1.0") || fail "no error box"
# The red error sign is there, on a light face: the box is looked at until it is drawn.
red=0
for _ in $(seq 200); do
  import -window "$box" "$WORK/box.png"
  red=$(convert "$WORK/box.png" -fuzz 10% -fill black +opaque "#D02424" -fill white \
    -opaque "#D02424" -format "%[fx:round(mean*w*h)]" info:)
  [ "$red" -gt 200 ] && break
  sleep 0.1
done
check "the error box shows its red sign" [ "$red" -gt 200 ]
face=$(convert "$WORK/box.png" -crop 1x1+2+2 -depth 8 txt:- | tail -n1 | grep -o '#[0-9A-F]\{6\}')
check "on a light face ($face)" [ "$face" = "#F0F0F0" ]
check "OK closes the box" close_box "Mazurelle v1.0"
# Nothing can ever be written at that name, so the first-run questions are not asked again
# for ever: the configuration run ends, as it does after a choice written.
check "then the configuration run ends" ended "$PROGRAM"
summary boxes
