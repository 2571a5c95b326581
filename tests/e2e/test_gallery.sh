#!/usr/bin/env bash
# The save and load gallery of the real program, driven by real pointer events: a load through
# the load screen, a save through the save button (press, move onto a slot, release), then the
# save and load screens with three occupied slots, one of them hovered.
# MZ_E2E_SHOTS=DIR keeps the screenshots in DIR.
source "$(dirname "$0")/lib.sh"
program_folder
start_x 1024 768
settings 1 32

same() { [ "$1" = "$2" ]; }
differ() { [ "$1" != "$2" ]; }

start_program
main_window
handled "start" # the first frame is drawn
# The number of colours in a rectangle of a screenshot: crop_colours SHOT W H X Y.
crop_colours() { convert "$WORK/$1.png" -crop "$2x$3+$((WX + $4))+$((WY + $5))" +repage -format %k info:; }
area_colours() { crop_colours "$1" 640 480 0 0; }
crop_hash() { convert "$WORK/$1.png" -crop "$2x$3+$((WX + $4))+$((WY + $5))" +repage -format %# info:; }

# The load screen with every slot empty, to compare with later. Then two slots are made from
# tiny drawing files (no bitmap: the scene picture is the canvas), and slot 1 is loaded: its
# file is looked for at the click, and the composition screen comes back with its scene.
snap start
click 700 150
move 600 200
snap gallery-empty start
printf '0\r\n1\r\n' >"$APP/res/dessins/drw1/drw.drw"
printf '2\r\n1\r\n3 2 1 200 150 0\r\n0\r\n' >"$APP/res/dessins/drw3/drw.drw"
click 100 270
snap loaded gallery-empty
check "the loaded drawing shows" test "$(area_colours loaded)" -gt 8

# Save through the save button: press on it, move onto slot 4, release.
move 700 90
shot before-save
xdotool mousedown 1
snap save-gallery before-save # the press opens the gallery
move 535 270
xdotool mouseup 1
for _ in $(seq 120); do [ -e "$APP/res/dessins/drw4/drw.drw" ] && break; sleep 0.25; done
printf '0\r\n1\r\n' >"$WORK/expected4"
check "slot 4 written" cmp -s "$APP/res/dessins/drw4/drw.drw" "$WORK/expected4"
check "slot 4 has its bitmap" test -s "$APP/res/dessins/drw4/drw.bmp"
check "no temporary file left" same "$(ls "$APP/res/dessins/drw4" | tr '\n' ' ')" "drw.bmp drw.drw "
snap back save-gallery
check "the save returned to the composition screen" same "$(at 300 200 back)" "$(at 300 200 loaded)"

# The save screen with slots 1, 3 and 4 occupied, first with nothing hovered, then slot 3.
click 700 90
move 600 200
snap save-plain back
move 420 80
snap save save-plain
# Each place compared with the same place in the empty gallery: only the occupied ones change.
for slot in "1 30 225" "2 145 30" "3 350 30" "4 465 225" "5 248 355"; do
  set -- $slot
  if [ "$1" = 2 ] || [ "$1" = 5 ]; then verdict=same; else verdict=differ; fi
  check "slot $1 place ($verdict)" $verdict "$(crop_hash save-plain 147 97 $(($2 - 1)) $(($3 - 1)))" \
    "$(crop_hash gallery-empty 147 97 $(($2 - 1)) $(($3 - 1)))"
  if [ $verdict = differ ]; then
    check "slot $1 thumbnail framed in white" same "$(at $(($2 + 144)) $(($3 + 94)) save-plain)" "#FFFFFF"
    check "slot $1 thumbnail shows the drawing" test "$(crop_colours save-plain 143 93 $(($2 + 1)) $(($3 + 1)))" -gt 100
  fi
done
check "empty slot 5 framed in black" same "$(at 247 354 save)" "#000000"
check "slot 3 enlarged: frame corner" same "$(at 639 219 save)" "#FFFFFF"
check "slot 3 enlarged: not there unhovered" differ "$(at 639 219 save-plain)" "#FFFFFF"
check "slot 3 enlarged: covers the gallery picture" differ \
  "$(crop_hash save 144 190 496 30)" "$(crop_hash save-plain 144 190 496 30)"
check "slot 3 enlarged: shows the drawing" test "$(crop_colours save 288 188 351 31)" -gt 100

# Cancel, then the load screen with slot 4 hovered: its enlarged thumbnail reaches into the
# toolbar column.
click 550 420
snap cancelled save
check "the cancel returned to the composition screen" same "$(at 300 200 cancelled)" "$(at 300 200 loaded)"
click 700 150
move 535 270
snap load cancelled
check "slot 4 enlarged: frame corner in the toolbar column" same "$(at 754 414 load)" "#FFFFFF"
check "slot 4 enlarged: not there in the composition screen" differ "$(at 754 414 loaded)" "#FFFFFF"
check "slot 4 enlarged: covers the toolbar" differ "$(crop_hash load 115 190 640 225)" "$(crop_hash loaded 115 190 640 225)"
check "load and save titles differ" differ "$(crop_hash load 300 30 170 185)" "$(crop_hash save 300 30 170 185)"
click 550 420

# No error box came up on the way (its caption is the application title).
check "no error box" test -z "$(xwininfo -root -tree | grep -F '"Mazurelle v1.0"' || true)"
check "ended cleanly on a quit request" ends_on_quit
summary gallery
