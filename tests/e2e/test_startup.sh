#!/usr/bin/env bash
# Start-up of the real program: a clear refusal without a display; the splash, then the
# borderless window centred on the desktop; full screen on displays of every size, with and
# without a window manager, the surface scaled onto the whole display and the pointer mapped
# back onto it; and one copy at a time.
source "$(dirname "$0")/lib.sh"
program_folder

# No display at all: a clear message and a failure exit.
set +e
(unset DISPLAY; SDL_VIDEODRIVER= "$APP/mazurelle" >"$WORK/nodisplay.log" 2>&1)
code=$?
set -e
check "no display: failure exit" [ $code -ne 0 ]
check "no display: clear message" grep -q "affichage" "$WORK/nodisplay.log"

# Windowed: a borderless 801x600 window centred on a 1024x768 desktop.
start_x 1024 768
settings 1 32
MAZURELLE_SPLASH_STEP_MS=500 start_program
splash=$(wait_window "Mazurelle") || fail "no splash form"
WIDTH= HEIGHT= X= Y=
eval "$(xdotool getwindowgeometry --shell "$splash" 2>/dev/null)"
check "splash 512x256 centred" [ "$WIDTH,$HEIGHT,$X,$Y" = 512,256,256,256 ]
# It shows its picture in its own colours: the red and the blue paint of the palette. (import
# waits without end for a window that is gone: it is bounded, and asked only while the splash
# is up.)
hex_of() { tail -n1 | grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 || true; }
splash_shows() {
  local at shown drawn
  for at in 44+104 100+78; do
    shown=$(timeout 5 import -window "$splash" -crop "1x1+$at" -depth 8 txt:- 2>/dev/null | hex_of)
    drawn=$(convert "$BUILD/res/ui/splash.bmp" -crop "1x1+$at" -depth 8 txt:- | hex_of)
    [ -n "$shown" ] && [ "$shown" = "$drawn" ] || return 1
  done
}
splash_shown=no
for _ in $(seq 50); do
  xwininfo -id "$splash" 2>/dev/null | grep -q IsViewable || break
  splash_shows && { splash_shown=yes; break; }
  sleep 0.1
done
check "splash shows its picture" [ "$splash_shown" = yes ]
main_window windowed
# The window the desktop first saw is the program's window for good (never made again).
check "windowed: the window is never made again" [ "$(wait_window "MAZUrelle v1.0")" = "$MAIN" ]
check "windowed: 801x600 centred" [ "$WIDTH,$HEIGHT,$X,$Y" = 801,600,111,84 ]
# Docks group the window under the desktop entry's class.
check "window class of the desktop entry" bash -c \
  "xprop -id $MAIN WM_CLASS | grep -q '\"org.mazurelle.Mazurelle\"'"
check "window icon" bash -c "xprop -id $MAIN _NET_WM_ICON | grep -q 'Icon (64 x 64)'"
shot screen
# The drawing area is white, the interface around it is drawn.
check "windowed: drawing area white" [ "$(pixel 300 200)" = "#FFFFFF" ]
check "windowed: interface drawn" [ "$(pixel $((111 + 700)) $((84 + 590)))" != "#000000" ]

# A second start on the same folder opens no second window: it brings the first forward and
# ends with success.
start_program
second=$PROGRAM
check "second start ends" ended "$second"
check "second start says why" grep -q "déjà ouvert" "$WORK/out.log"
check "one main window only" [ "$(count_windows "MAZUrelle v1.0")" = 1 ]

kill -TERM "${PIDS[2]}"
check "windowed: SIGTERM ends with success" ended "${PIDS[2]}"
stop_all

# Full screen on displays of every size: the window covers the display and the surface is
# scaled onto it (aspect kept, centred on a black border); a click on the scaled "about" logo
# opens the about screen; F1's tooltips come at the scaled place of the pointer.
#     display    manager  where the picture is: left top width height, surface columns shown
cases=(
  "800 600     openbox  0 0 800 600 800"
  "1024 768    none     0 0 1024 767 801"
  "1920 1080   openbox  239 0 1441 1080 801"
)
for c in "${cases[@]}"; do
  read -r w h manager left top vw vh vsw <<<"$c"
  name="${w}x$h $manager"
  if [ "$manager" = openbox ]; then unset NO_WM; else export NO_WM=1; fi
  start_x "$w" "$h"
  settings 0 32
  start_program
  main_window "$name"
  check "$name: the window covers the display" [ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,$w,$h" ]
  check "$name: no display-mode complaint" bash -c "! grep -q 'plein écran' '$WORK/out.log'"
  view "$left" "$top" "$vw" "$vh" "$vsw"
  xdotool mousemove "$(sx 320)" "$(sy 240)"
  check "$name: drawing area white" sshows 320 240 "#FFFFFF"
  if [ "$left" -gt 0 ]; then
    check "$name: black border" [ "$(pixel $((left / 2)) 300)" = "#000000" ]
  fi
  # The about logo, bottom right of the toolbar; any click leaves the about screen.
  sclick 720 470
  check "$name: the scaled about logo opens the about screen" sshows_not 320 240 "#FFFFFF"
  sclick 320 240
  check "$name: a click leaves the about screen" sshows 320 240 "#FFFFFF"
  # F1, then the pointer on the undo button: its tooltip is drawn beside the pointer.
  smove 300 300
  shot before
  xdotool key F1
  smove 500 540
  check "$name: the tooltip comes at the scaled place" \
    sshows_not 530 555 "$(sat 530 555 before)"
  kill -TERM "$PROGRAM"
  check "$name: SIGTERM ends with success" ended "$PROGRAM"
  stop_all
  echo "$name: done at ${SECONDS}s"
done
summary start-up
