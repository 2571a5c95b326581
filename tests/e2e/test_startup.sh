#!/usr/bin/env bash
# Start-up of the real program: the splash, then the borderless window centred on the
# desktop, or the whole 800x600 screen; and a clear refusal without a display.
source "$(dirname "$0")/lib.sh"
program_folder

# No display at all: a clear message and a failure exit.
set +e
(unset DISPLAY; SDL_VIDEODRIVER= "$APP/mazurelle" >"$WORK/nodisplay.log" 2>&1)
code=$?
set -e
[ $code -ne 0 ] || fail "started without a display"
grep -q "affichage" "$WORK/nodisplay.log" || fail "no clear message without a display"

# Windowed: a borderless 801x600 window centred on a 1024x768 desktop.
start_x 1024 768
settings 1 32
MAZURELLE_SPLASH_STEP_MS=300 start_program
splash=$(wait_window "Mazurelle") || fail "no splash form"
eval "$(xdotool getwindowgeometry --shell "$splash")"
[ "$WIDTH" = 512 ] && [ "$HEIGHT" = 256 ] && [ "$X" = 256 ] && [ "$Y" = 256 ] ||
  fail "splash is ${WIDTH}x$HEIGHT at $X,$Y"
shot splash
main_window windowed
# The window the desktop first saw is the program's window for good (never made again).
[ "$(wait_window "MAZUrelle v1.0")" = "$MAIN" ] || fail "the main window was made again"
[ "$WIDTH" = 801 ] && [ "$HEIGHT" = 600 ] || fail "window is ${WIDTH}x$HEIGHT"
[ "$X" = 111 ] && [ "$Y" = 84 ] || fail "window at $X,$Y, not centred"
shot screen
# The drawing area is white, the interface around it is drawn.
[ "$(pixel 300 200)" = "#FFFFFF" ] || fail "drawing area not white: $(pixel 300 200)"
[ "$(pixel $((111 + 700)) $((84 + 590)))" != "#000000" ] || fail "interface not drawn"
ends_on_quit || fail "did not end cleanly on a quit request"

# Full screen: the display is taken at 800x600.
kill -9 "${PIDS[@]:0:2}" 2>/dev/null || true
PIDS=()
start_x 800 600
settings 0 32
start_program
main_window "full screen"
[ "$(wait_window "MAZUrelle v1.0")" = "$MAIN" ] || fail "the full-screen window was made again"
[ "$X" = 0 ] && [ "$Y" = 0 ] && [ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] ||
  fail "full screen window is ${WIDTH}x$HEIGHT at $X,$Y"
shot screen
[ "$(pixel 300 200)" = "#FFFFFF" ] || fail "full screen drawing area not white"
grep -q "Display mode" "$WORK/out.log" && fail "display mode refused: $(cat "$WORK/out.log")"
echo "start-up: 1 passed, 0 failed"
