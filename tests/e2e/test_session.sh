#!/usr/bin/env bash
# A child's whole session with the real program, real pointer and key events, and a real (but
# private) print server: take a scene and set it; take, drop, move and throw away objects;
# colour the scene and an object; undo; save into an empty slot and over an occupied one;
# load; print; open and close the about picture; tooltips with F1; a missing picture that
# shows the error box and leaves the program usable; quit with the quit button.
source "$(dirname "$0")/lib.sh"
program_folder
start_x 1024 768
start_cupsd
settings 1 32
start_program
main_window

WHITE='#FFFFFF' BLACK='#000000'
shows 300 200 "$WHITE" || fail "the composition screen did not come up"

# 1. The farm: take the scene from its selector and drop it in the drawing area.
SKY=$(file_at sc1/S_clr.bmp 300 20)
click 100 537
click 300 300
check "scene set" shows 300 20 "$SKY"

# 2. The cow: take it, drop it at (200, 150), move it, drop a second one and throw it away.
cow=sc1/P1_clr.bmp
NOSE=$(file_at $cow 140 60)
W=186 H=132
click 270 540
click 200 150
L=$((200 - W / 2)) T=$((150 - H / 2))
check "object dropped" shows $((L + 140)) $((T + 60)) "$NOSE"
drag $((L + 40)) $((T + 70)) $((L + 240)) $((T + 220))
L=$((L + 200)) T=$((T + 150))
check "object moved" shows $((L + 140)) $((T + 60)) "$NOSE"
click 270 540
click 500 100
check "second object dropped" shows $((500 - W / 2 + 140)) $((100 - H / 2 + 60)) "$NOSE"
drag 500 100 590 540
check "object thrown away" shows $((500 - W / 2 + 140)) $((100 - H / 2 + 60)) "$SKY"

# 3. Colouring: red on the sky, blue on the cow's body.
click 700 290
check "colouring screen" shows 360 560 "#FFCC99"
click 270 520 # red
click 300 20
check "sky filled" shows 300 20 "#FF0000"
click 320 520 # blue
click $((L + 40)) $((T + 70))
check "object filled" shows $((L + 40)) $((T + 70)) "#0000FF"

# 4. Undo takes the last fill back, once.
click 518 540
check "undo" shows $((L + 40)) $((T + 70)) "$WHITE"
check "sky kept" shows 300 20 "#FF0000"

# 5. Save into an empty slot (slot 2), then over it (two clicks), then load it.
SLOT=$APP/res/dessins/drw2/drw.drw
click 700 90
move 215 75
click 215 75
for _ in $(seq 300); do [ -s "$SLOT" ] && break; sleep 0.1; done
check "saved into an empty slot" test -s "$SLOT"
first=$(md5sum <"$SLOT")
click 700 290 # back to the composition screen, where a new object changes the drawing
click 270 540
click 450 380
click 700 90
move 215 75
click 215 75
handled "a first click on an occupied slot"
check "an occupied slot asks for a second click" test "$(md5sum <"$SLOT")" = "$first"
click 215 75
for _ in $(seq 300); do [ "$(md5sum <"$SLOT")" != "$first" ] && break; sleep 0.1; done
check "overwritten at the second click" test "$(md5sum <"$SLOT")" != "$first"
click 590 540 # the trash, twice: an empty drawing
click 590 540
check "drawing cleared" shows 300 20 "$WHITE"
click 700 150
move 215 75
click 215 75
check "slot loaded" shows 300 20 "#FF0000"

# 6. Print the drawing in colour on the private printer.
shot composition
click 700 230
snap print composition
X0=$(((640 - 400) / 2)) Y0=$(((480 - 370) / 2))
move $((X0 + 100)) $((Y0 + 80))
click $((X0 + 100)) $((Y0 + 80))
click 198 384
for _ in $(seq 150); do [ -s "$CUPS_OUT" ] && break; sleep 0.2; done
check "printed" test -s "$CUPS_OUT"
check "print screen left" shows 300 20 "#FF0000"
test -f "$APP/WorkDir/temp.bmp" && check "scratch page kept" true

# 7. The about picture opens on the logo and closes at any release.
click 720 450
snap about screen
check "about opened" test "$(at 320 240)" != "$(at 320 240 print)"
click 300 300
check "about closed" shows 300 20 "#FF0000"

# 8. F1: tooltips on, the quit tooltip beside the pointer; F1 again: off.
move 700 30
handled "tooltips off"
shot tip-off
key "$MAIN" F1
move 701 31
check "tooltip shown with F1" shows_not 720 40 "$(at 720 40 tip-off)"
key "$MAIN" F1
move 700 30
check "tooltip gone with F1 again" shows 720 40 "$(at 720 40 tip-off)"

# 9. A missing picture: the error box, and the program goes on.
rm -f "$APP/res/sc1"
cp -r "$BUILD/res/sc1" "$APP/res/sc1"
rm "$APP/res/sc1/P2_clr.bmp"
click 336 539 # the next object: the hen, whose picture is gone
click 270 540
check "error box for a missing picture" error_box missing-picture
check "still running" kill -0 "$PROGRAM"
click 336 539
click 270 540
click 450 200
read -r W3 H3 <<<"$(identify -format '%w %h' "$BUILD/res/sc1/P3_clr.bmp")"
check "usable afterwards" shows 450 200 "$(file_at sc1/P3_clr.bmp $((W3 / 2)) $((H3 / 2)))"

# 10. Quit with the quit button.
click 700 30
for _ in $(seq 300); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 0.1; done
check "quit" bash -c "! kill -0 $PROGRAM 2>/dev/null"
summary session
