#!/usr/bin/env bash
# What a child does on the two main screens, with real pointer events: take an object and
# drop it, move it, throw it away, set a scene, go to the colouring screen, choose a colour,
# fill a region of the scene and a region of an object. Each step ends with a screenshot.
source "$(dirname "$0")/lib.sh"
program_folder
start_x 1024 768
settings 1 32
start_program
main_window
# is_at X Y COLOUR: the surface point shows the colour on the last screenshot.
is_at() { [ "$(at "$1" "$2")" = "$3" ]; }
# step_shot NAME: the screenshot that ends a step (kept in $MZ_E2E_SHOTS when that is set).
step_shot() {
  shot "$1"
  if [ -n "${MZ_E2E_SHOTS:-}" ]; then cp "$WORK/$1.png" "$MZ_E2E_SHOTS/"; fi
}

WHITE='#FFFFFF'
shows 300 200 "$WHITE" || fail "the composition screen did not come up"

# The cow (scene 1, object 1): a brown spot, the pink nose and white body, in its own pixels.
cow=sc1/P1_clr.bmp
SPOT=$(file_at $cow 93 66) NOSE=$(file_at $cow 140 60) BODY=$(file_at $cow 40 70)
W=186 H=132 # its size: placed with its centre at the release point
[ "$SPOT" != "$NOSE" ] && [ "$BODY" = "$WHITE" ] || fail "unexpected cow picture"

# 1. Take the object from its selector and drop it at (200, 150).
click 270 540
move 180 140
click 200 150
L=$((200 - W / 2)) T=$((150 - H / 2))
shows $((L + 93)) $((T + 66)) "$SPOT"
step_shot 1-dropped
check "dropped: spot" is_at $((L + 93)) $((T + 66)) "$SPOT"
check "dropped: nose" is_at $((L + 140)) $((T + 60)) "$NOSE"

# 2. Move it by (+200, +150), holding it by its spot.
drag $((L + 93)) $((T + 66)) $((L + 293)) $((T + 216))
L=$((L + 200)) T=$((T + 150))
shows $((L + 140)) $((T + 60)) "$NOSE"
step_shot 2-moved
check "moved: spot" is_at $((L + 93)) $((T + 66)) "$SPOT"
check "moved: nose" is_at $((L + 140)) $((T + 60)) "$NOSE"
check "moved: gone from the old place" is_at $((L - 200 + 140)) $((T - 150 + 60)) "$WHITE"

# 3. Throw it on the trash.
drag $((L + 93)) $((T + 66)) 590 540
shows $((L + 140)) $((T + 60)) "$WHITE"
step_shot 3-thrown
check "thrown: spot gone" is_at $((L + 93)) $((T + 66)) "$WHITE"
check "thrown: nose gone" is_at $((L + 140)) $((T + 60)) "$WHITE"

# 4. Set the scene: press and release on the scene selector, then in the drawing area.
scene=sc1/S_clr.bmp
SKY=$(file_at $scene 450 20)
click 100 540
click 320 240
shows 450 20 "$SKY"
step_shot 4-scene
for p in "450 20" "600 150" "100 400" "320 300"; do
  set -- $p
  check "scene at $1,$2" is_at "$1" "$2" "$(file_at $scene "$1" "$2")"
done
check "scene: sky regions" test "$(file_at $scene 600 150)" = "$SKY"

# 5. An object on the scene, then on to the colouring screen.
click 270 540
click 320 300
L=$((320 - W / 2)) T=$((300 - H / 2))
GRASS=$(file_at $scene 600 400)
click 700 290
shows 360 560 '#FFCC99' # the palette's light orange swatch: the colouring screen
step_shot 5-colouring
check "colouring: palette shown" is_at 360 560 '#FFCC99'
check "colouring: object shown" is_at $((L + 93)) $((T + 66)) "$SPOT"

# 6. Light orange, then a click in the sky: the sky region of the canvas is filled.
click 360 560
click 450 20
shows 450 20 '#FFCC99'
step_shot 6-sky
check "sky filled at the click" is_at 450 20 '#FFCC99'
check "sky filled across the region" is_at 600 150 '#FFCC99'
check "grass untouched" is_at 600 400 "$GRASS"

# 7. Red, then a click on the cow's body: only that region of the object turns red.
click 275 518
click $((L + 40)) $((T + 70))
shows $((L + 40)) $((T + 70)) '#FF0000'
step_shot 7-object
check "object region filled" is_at $((L + 40)) $((T + 70)) '#FF0000'
check "object spot untouched" is_at $((L + 93)) $((T + 66)) "$SPOT"
check "object nose untouched" is_at $((L + 140)) $((T + 60)) "$NOSE"
check "sky still filled" is_at 450 20 '#FFCC99'

check "ended cleanly on a quit request" ends_on_quit
summary compose-colour
