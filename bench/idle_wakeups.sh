#!/usr/bin/env bash
# Idle means asleep: the real program on a private X server, started, one object placed (a
# change, which the program keeps on disk a moment later, and a sound), then left alone; its
# wake-ups over ten seconds of nothing happening are counted as the voluntary context switches
# of all its threads (/proc/PID/task/*/status). The audio device is SDL's "dummy" one, which,
# like a real device, wants a chunk every 23 ms while open. The goal is 20 wake-ups at most.
#
#   bash bench/idle_wakeups.sh build [RUNS]
source "$(dirname "$0")/../tests/e2e/lib.sh"
RUNS=${2:-3}
program_folder
start_x 1024 768
settings 1 32
export SDL_AUDIODRIVER=dummy

switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'
}
figures=()
for run in $(seq "$RUNS"); do
  start_program
  main_window "run $run"
  click 270 540
  click 300 300
  # Past the start-up, the keeping of the change, and past the few seconds an open sound device waits before closing.
  sleep 7
  before=$(switches "$PROGRAM")
  sleep 10
  after=$(switches "$PROGRAM")
  threads=$(ls /proc/"$PROGRAM"/task | wc -l)
  echo "run $run: $((after - before)) wake-ups in 10 s idle ($threads threads)"
  figures+=($((after - before)))
  ends_on_quit
done
echo "median: $(printf '%s\n' "${figures[@]}" | sort -n | sed -n "$(((RUNS + 1) / 2))p") wake-ups in 10 s idle (goal <= 20)"
