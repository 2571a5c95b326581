#!/usr/bin/env bash
# Memory over a long session: the real program on a private X server, its resident memory taken
# once it is up, then after MINUTES minutes (10 by default) of a child's play at a child's pace
# (about a click a second: the pointer moved, a pause, the click, a pause), rounds after rounds:
# each round goes to the next scene and sets it, places objects, switches between colour and
# line art, colours on the colouring screen, saves into the next slot, opens the load screen and
# loads a slot, and empties the drawing. The goal: at the end, at most 1.3 times the resident
# memory at the start.
#
#   bash bench/memory_session.sh build [MINUTES]
source "$(dirname "$0")/../tests/e2e/lib.sh"
MINUTES=${2:-10}
program_folder
start_x 1024 768
settings 1 32
export SDL_AUDIODRIVER=dummy MOVE_PAUSE=${MOVE_PAUSE:-0.3} CLICK_PAUSE=${CLICK_PAUSE:-0.6}
rss() { awk '/^VmRSS/ {print $2}' /proc/"$PROGRAM"/status; }
start_program
main_window
sleep 2
start=$(rss)
echo "start: $((start / 1024)) MiB"
began=$SECONDS
round=0
while [ $((SECONDS - began)) -lt $((MINUTES * 60)) ]; do
  round=$((round + 1))
  click 150 537         # the next scene
  click 100 537         # taken
  click 300 300         # and set
  for k in 1 2 3 4; do
    click 336 539       # the next object
    click 270 540       # taken
    click $((120 + 100 * k)) $((100 + 60 * k)) # and placed
  done
  click 420 520         # line art, and back to colour
  click 420 520
  click 700 290         # the colouring screen
  for k in 1 2 3; do
    click $((240 + 40 * k)) 520
    click $((100 + 110 * k)) $((60 + 90 * k))
  done
  click 700 290         # back to composing
  click 700 90          # save into the next slot (twice: it may be occupied)
  slot=$((round % 5))
  click $((115 + 100 * (slot % 3))) $((75 + 200 * (slot / 3)))
  click $((115 + 100 * (slot % 3))) $((75 + 200 * (slot / 3)))
  click 550 420         # leave the gallery if it is still open
  click 700 150         # load a slot
  click 115 75
  click 550 420
  click 590 540         # the trash, twice: an empty drawing
  click 590 540
  [ $((round % 3)) = 0 ] && echo "round $round, $((SECONDS - began)) s: $(($(rss) / 1024)) MiB"
done
sleep 2
end=$(rss)
kill -0 "$PROGRAM" || fail "the program ended during the session"
echo "end: $((end / 1024)) MiB after $round rounds in $((SECONDS - began)) s; $(awk -v a="$end" -v b="$start" 'BEGIN {printf "%.2f", a / b}')x the start (goal <= 1.3x)"
ends_on_quit
