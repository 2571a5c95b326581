#!/usr/bin/env bash
# A fast mouse on a large screen, seen from outside: the real program full screen on a private X
# server of each size, an object placed and picked up, then 600 pointer moves sent at 1000 a
# second (a 1000 Hz mouse) while the button is held. The figure is how long after the last move
# the window went on drawing (the picture still catching up with the hand); the goal is 50 ms at
# most. Each size runs RUNS times; the line gives each run.
#
#   bash bench/pointer_lag.sh build [RUNS] [WIDTHxHEIGHT...]
source "$(dirname "$0")/../tests/e2e/lib.sh"
RUNS=${2:-3}
shift $(($# < 2 ? $# : 2))
SIZES=("${@:-1920x1080}")
[ $# -gt 0 ] || SIZES=(1920x1080 3840x2160)
LAG=${LAG:-$BUILD/bench/mz_pointer_lag} # LAG=... times an older build with this one
[ -x "$LAG" ] || fail "no $LAG: build the target mz_pointer_lag"
program_folder
settings 0 32

# The screen point showing surface point (X, Y) on a WIDTH x HEIGHT screen: the surface scaled
# to fit, its aspect kept, centred (as the program places it).
to_screen() {
  awk -v W="$1" -v H="$2" -v x="$3" -v y="$4" 'BEGIN {
    if (W * 600 <= H * 801) { w = W; h = int(W * 600 / 801) } else { h = H; w = int(H * 801 / 600) }
    printf "%d %d\n", int((W - w) / 2) + int((x + 0.5) * w / 801), int((H - h) / 2) + int((y + 0.5) * h / 600) }'
}
press_at() { read -r px py < <(to_screen "$W" "$H" "$1" "$2"); xdotool mousemove "$px" "$py"; }

for size in "${SIZES[@]}"; do
  W=${size%x*} H=${size#*x}
  figures=()
  for run in $(seq "$RUNS"); do
    start_x "$W" "$H"
    start_program
    main_window "$size"
    # The selector's object taken and placed at the drawing's centre, then picked up there.
    press_at 270 537; xdotool click 1; sleep 0.3
    press_at 320 240; xdotool click 1; sleep 0.3
    press_at 320 240; xdotool mousedown 1; sleep 0.3
    read -r px py < <(to_screen "$W" "$H" 200 240)
    report=$("$LAG" --window "$MAIN" --x "$px" --y "$py" --moves 600 --rate 1000 --span $((W / 4)))
    xdotool mouseup 1
    echo "$size run $run: $report"
    for field in $report; do case $field in last_drawing_after_ms=*) figures+=("${field#*=}") ;; esac; done
    ends_on_quit
    kill -9 "${X_PIDS[@]}" 2>/dev/null || true
  done
  echo "$size: the picture stopped $(printf '%s\n' "${figures[@]}" | sort -n | sed -n "$(((RUNS + 1) / 2))p") ms after the last move (median of $RUNS runs; goal <= 50 ms)"
done
