#!/usr/bin/env bash
# The drawing in progress outlives the program: after the door, a kill -9 and a log-out's
# SIGTERM, the next start shows it as it was. And no save removes a picture: two drawings
# saved into one slot both stay in the album.
source "$(dirname "$0")/lib.sh"
program_folder
start_x 1024 768
settings 1 32
KEPT=$APP/WorkDir/dessin-en-cours/drw.drw
is_at() { [ "$(at "$1" "$2")" = "$3" ]; }

cow=sc1/P1_clr.bmp scene=sc1/S_clr.bmp
SPOT=$(file_at $cow 93 66) GRASS=$(file_at $scene 600 400) SKY=$(file_at $scene 450 20)
ORANGE='#FFCC99' RED='#FF0000'
# kept_holds N: the kept drawing file reaches N objects (twenty seconds at most).
kept_holds() {
  local _
  for _ in $(seq 200); do
    [ -s "$KEPT" ] && [ "$(($(wc -l <"$KEPT") - 2))" -ge $((2 * $1)) ] && return 0
    sleep 0.1
  done
  return 1
}
# restart WHAT: a new start, its first frame on screen.
restart() {
  start_program
  main_window "$1"
}

# 1. A scene, a cow, the sky filled; then the door.
start_program
main_window
shows 300 200 '#FFFFFF' || fail "the composition screen did not come up"
click 100 540
click 320 240 # the scene
shows 450 20 "$SKY" || fail "no scene"
click 270 540
click 320 300 # the cow: its spot at (320, 300)
shows 320 300 "$SPOT" || fail "no cow"
click 700 290 # colouring
click 360 560 # light orange
click 450 20  # the sky
shows 450 20 "$ORANGE" || fail "the sky was not filled"
click 700 30 # the door
check "the door ends the program" ended "$PROGRAM" 100
restart door
check "door: the sky is still filled" shows 450 20 "$ORANGE"
check "door: the cow is still there" is_at 320 300 "$SPOT"

# 2. Another cow, and a kill -9 two seconds later.
click 270 540
click 520 380
shows 520 380 "$SPOT" || fail "no second cow"
sleep 2 # what a power cut two seconds after the change leaves
kill -9 "$PROGRAM"
wait "$PROGRAM" 2>/dev/null || true
restart kill
check "kill -9: the second cow is there" shows 520 380 "$SPOT"
check "kill -9: the first one too" is_at 320 300 "$SPOT"
check "kill -9: the sky too" is_at 450 20 "$ORANGE"

# 3. Two fills within a second (the second one waits for its keep), then SIGTERM at once.
click 700 290 # colouring
click 275 518 # red
click 600 150 # the sky: red, kept at once
click 600 400 # the grass: red, right after: its keep waits for the second
shows 600 400 "$RED" || fail "the grass was not filled"
kill -TERM "$PROGRAM"
check "SIGTERM ends the program within a second" ended "$PROGRAM" 10
restart sigterm
check "SIGTERM: the grass is red" shows 600 400 "$RED"
check "SIGTERM: the sky is red" is_at 450 20 "$RED"
check "SIGTERM: both cows" bash -c "[ '$(at 320 300)' = '$SPOT' ] && [ '$(at 520 380)' = '$SPOT' ]"
check "nothing kept aside" test ! -e "$APP/WorkDir/dessin-en-cours illisible"

# 4. Two different drawings saved into one slot: both pictures stay.
save_into_slot1() {
  click 700 90
  move 100 270
  local i
  for i in $(seq "$1"); do click 100 270; done
}
save_into_slot1 1
for _ in $(seq 100); do [ -s "$APP/res/dessins/drw1/drw.drw" ] && break; sleep 0.1; done
click 590 540 # the trash, twice: a blank drawing
click 590 540
shows 600 400 '#FFFFFF' || fail "the trash did not clear the drawing"
click 270 540
click 320 300 # a cow alone
shows 320 300 "$SPOT" || fail "no cow on the blank drawing"
save_into_slot1 2 # an occupied slot: the second click saves
ALBUM=$WORK/pictures/Mazurelle/album
for _ in $(seq 100); do [ "$(ls "$ALBUM" 2>/dev/null | wc -l)" -ge 2 ] && break; sleep 0.1; done
check "two pictures in the album" test "$(ls "$ALBUM" | wc -l)" = 2
first=$(ls "$ALBUM" | awk '{ print length, $0 }' | sort -n | head -n1 | cut -d' ' -f2-)
second=$(ls "$ALBUM" | awk '{ print length, $0 }' | sort -n | tail -n1 | cut -d' ' -f2-)
grass_of() { convert "$ALBUM/$1" -crop 1x1+600+400 -depth 8 txt:- | tail -n1 | grep -o '#[0-9A-F]\{6\}'; }
check "the first picture shows the red grass" test "$(grass_of "$first")" = "$RED"
check "the second one the blank drawing" test "$(grass_of "$second")" = '#FFFFFF'
check "the slot's picture is the last one" \
  test "$(convert "$WORK/pictures/Mazurelle/dessin-1.png" -crop 1x1+600+400 -depth 8 txt:- | tail -n1 | grep -o '#[0-9A-F]\{6\}')" = '#FFFFFF'
check "ended cleanly on a quit request" ends_on_quit
summary kept
