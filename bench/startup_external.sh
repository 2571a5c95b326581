#!/usr/bin/env bash
# Start-up seen from outside: the real program launched on a private X server with a window
# manager (Xvfb + openbox, as the end-to-end tests run it), timed from its launch to the first
# painted frame of its main window (the window viewable and its drawing area no longer black),
# then its resident memory. The watch polls xwininfo and import, so a figure is late by up to
# one poll (a few tens of milliseconds on a busy machine).
#
#   bash bench/startup_external.sh build [RUNS]
source "$(dirname "$0")/../tests/e2e/lib.sh"
RUNS=${2:-5}
program_folder
start_x 1024 768
settings 1 32

# The window's pixel at the centre of the drawing area as #rrggbb, empty while it cannot be read.
centre() {
  import -window "$1" -crop 1x1+320+240 -depth 8 txt:- 2>/dev/null | tail -n1 |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 || true
}

figures=()
for run in $(seq "$RUNS"); do
  t0=$(date +%s%N)
  start_program
  id=""
  until [ -n "$id" ]; do
    id=$(xwininfo -root -tree 2>/dev/null | grep -F '"MAZUrelle v1.0":' | awk '{print $1}' | head -n1 || true)
    [ -n "$id" ] && ! xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && id=""
    kill -0 "$PROGRAM" 2>/dev/null || fail "the program ended: $(cat "$WORK/out.log")"
  done
  tm=$(date +%s%N)
  until c=$(centre "$id") && [ -n "$c" ] && [ "$c" != "#000000" ]; do :; done
  t1=$(date +%s%N)
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$PROGRAM/status")
  ends_on_quit
  ms=$(((t1 - t0) / 1000000))
  figures+=("$ms")
  echo "run $run: window viewable after $(((tm - t0) / 1000000)) ms, first painted frame after $ms ms, resident memory $((rss / 1024)) MB"
done
sorted=$(printf '%s\n' "${figures[@]}" | sort -n)
echo "median: $(echo "$sorted" | sed -n "$(((RUNS + 1) / 2))p") ms over $RUNS runs"
