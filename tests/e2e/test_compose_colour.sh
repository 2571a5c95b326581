#!/usr/bin/env bash
# What a child does on the two main screens, with real pointer events: take an object and
# drop it, move it, throw it away, set a scene, go to the colouring screen, choose a colour,
# fill a region of the scene and a region of an object. Each step ends with a screenshot.
source "$(dirname "$0")/lib.sh"
program_folder
start_x 1024 768
settings 1 32
start_program
main=$(wait_window "MAZUrelle v1.0") || { cat "$WORK/out.log"; fail "no main window"; }
eval "$(xdotool getwindowgeometry --shell "$main")"
OX=$X OY=$Y # the surface's origin on the screen

passed=0 failed=0
# check NAME COMMAND...: counts the result and goes on, so one run shows every failure.
check() {
  local name=$1
  shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $name" >&2; fi
}

# Surface points: the pointer is placed relative to the window, screenshots are of the root.
point() { xdotool mousemove --window "$main" "$1" "$2"; }
click() { point "$1" "$2"; xdotool click 1; }
drag() { # drag X1 Y1 X2 Y2: press, move there in a few steps, release
  point "$1" "$2"
  xdotool mousedown 1
  local i
  for i in 1 2 3 4; do point $(($1 + ($3 - $1) * i / 4)) $(($2 + ($4 - $2) * i / 4)); done
  xdotool mouseup 1
}
at() { pixel $((OX + $1)) $((OY + $2)) "${3:-screen}"; }
# file_at FILE X Y: a pixel of a picture of the resource tree, as the screen would show it.
file_at() {
  convert "$BUILD/res/$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -n1 |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -n1
}
# settle X Y COLOUR: screenshots until the point shows the colour (the program has handled
# the events), for at most three seconds; the last screenshot stays for the checks.
settle() {
  local _
  for _ in $(seq 30); do
    shot screen
    [ "$(at "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  return 1
}
shows() { [ "$(at "$1" "$2")" = "$3" ]; }
# step_shot NAME: the screenshot that ends a step (kept in $MZ_E2E_SHOTS when that is set).
step_shot() {
  shot "$1"
  if [ -n "${MZ_E2E_SHOTS:-}" ]; then cp "$WORK/$1.png" "$MZ_E2E_SHOTS/"; fi
}

WHITE='#FFFFFF'
settle 300 200 "$WHITE" || fail "the composition screen did not come up"

# The cow (scene 1, object 1): a brown spot, the pink nose and white body, in its own pixels.
cow=sc1/P1_clr.bmp
SPOT=$(file_at $cow 93 66) NOSE=$(file_at $cow 140 60) BODY=$(file_at $cow 40 70)
W=186 H=132 # its size: placed with its centre at the release point
[ "$SPOT" != "$NOSE" ] && [ "$BODY" = "$WHITE" ] || fail "unexpected cow picture"

# 1. Take the object from its selector and drop it at (200, 150).
click 270 540
point 180 140
point 200 150
xdotool click 1
L=$((200 - W / 2)) T=$((150 - H / 2))
settle $((L + 93)) $((T + 66)) "$SPOT"
step_shot 1-dropped
check "dropped: spot" shows $((L + 93)) $((T + 66)) "$SPOT"
check "dropped: nose" shows $((L + 140)) $((T + 60)) "$NOSE"

# 2. Move it by (+200, +150), holding it by its spot.
drag $((L + 93)) $((T + 66)) $((L + 293)) $((T + 216))
L=$((L + 200)) T=$((T + 150))
settle $((L + 140)) $((T + 60)) "$NOSE"
step_shot 2-moved
check "moved: spot" shows $((L + 93)) $((T + 66)) "$SPOT"
check "moved: nose" shows $((L + 140)) $((T + 60)) "$NOSE"
check "moved: gone from the old place" shows $((L - 200 + 140)) $((T - 150 + 60)) "$WHITE"

# 3. Throw it on the trash.
drag $((L + 93)) $((T + 66)) 590 540
settle $((L + 140)) $((T + 60)) "$WHITE"
step_shot 3-thrown
check "thrown: spot gone" shows $((L + 93)) $((T + 66)) "$WHITE"
check "thrown: nose gone" shows $((L + 140)) $((T + 60)) "$WHITE"

# 4. Set the scene: press and release on the scene selector, then in the drawing area.
scene=sc1/S_clr.bmp
SKY=$(file_at $scene 450 20)
click 100 540
click 320 240
settle 450 20 "$SKY"
step_shot 4-scene
for p in "450 20" "600 150" "100 400" "320 300"; do
  set -- $p
  check "scene at $1,$2" shows "$1" "$2" "$(file_at $scene "$1" "$2")"
done
check "scene: sky regions" test "$(file_at $scene 600 150)" = "$SKY"

# 5. An object on the scene, then on to the colouring screen.
click 270 540
point 320 300
xdotool click 1
L=$((320 - W / 2)) T=$((300 - H / 2))
GRASS=$(file_at $scene 600 400)
click 700 290
settle 360 560 '#FFCC99' # the palette's light orange swatch: the colouring screen
step_shot 5-colouring
check "colouring: palette shown" shows 360 560 '#FFCC99'
check "colouring: object shown" shows $((L + 93)) $((T + 66)) "$SPOT"

# 6. Light orange, then a click in the sky: the sky region of the canvas is filled.
click 360 560
click 450 20
settle 450 20 '#FFCC99'
step_shot 6-sky
check "sky filled at the click" shows 450 20 '#FFCC99'
check "sky filled across the region" shows 600 150 '#FFCC99'
check "grass untouched" shows 600 400 "$GRASS"

# 7. Red, then a click on the cow's body: only that region of the object turns red.
click 275 518
click $((L + 40)) $((T + 70))
settle $((L + 40)) $((T + 70)) '#FF0000'
step_shot 7-object
check "object region filled" shows $((L + 40)) $((T + 70)) '#FF0000'
check "object spot untouched" shows $((L + 93)) $((T + 66)) "$SPOT"
check "object nose untouched" shows $((L + 140)) $((T + 60)) "$NOSE"
check "sky still filled" shows 450 20 '#FFCC99'

kill -TERM "$PROGRAM"
wait "$PROGRAM" || { failed=$((failed + 1)); echo "FAIL: did not end cleanly" >&2; }
echo "compose-colour: $passed passed, $failed failed"
[ "$failed" = 0 ]
