#!/usr/bin/env bash
# A kiosk session starts the window manager and the program together: the window comes every
# time, whatever the order in which the two get going, and SIGTERM ends the program within a
# second, a start-up whose main thread does not answer included.
source "$(dirname "$0")/lib.sh"
program_folder

# fresh_x: a new X server, nothing else (its pid in XPID).
fresh_x() {
  rm -f "$WORK/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XPID=$!
  PIDS+=($XPID)
  local _
  for _ in $(seq 300); do [ -s "$WORK/display" ] && break; sleep 0.05; done
  [ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=:$(head -n1 "$WORK/display")
  for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
}
# a_window_every_time: the program started 0, 50 or 100 ms after openbox, on a fresh server,
# windowed and full screen in turn.
try=0
for delay in 0 0.05 0.1 0 0.05 0.1 0 0.05 0.1 0; do
  try=$((try + 1))
  windowed=$((try % 2))
  fresh_x
  openbox >"$WORK/openbox.log" 2>&1 &
  WM=$!
  PIDS+=($WM)
  sleep "$delay" # the gap between the two starts is what is tried
  settings "$windowed" 32
  rm -rf "$APP/WorkDir"
  start_program
  check "try $try (windowed=$windowed, ${delay}s after the window manager): a window" \
    bash -c "$(declare -f wait_window); wait_window 'MAZUrelle v1.0' >/dev/null"
  kill -TERM "$PROGRAM"
  check "try $try: SIGTERM ends it within a second" ended "$PROGRAM" 10
  kill -9 "$WM" "$XPID" 2>/dev/null || true
  wait "$WM" "$XPID" 2>/dev/null || true
done

# A main thread that does not answer (held in a start-up step): SIGTERM still ends it.
start_x 1024 768
settings 1 32
MAZURELLE_SPLASH_STEP_MS=30000 start_program
for _ in $(seq 200); do [ "$(count_windows Mazurelle)" -gt 0 ] && break; sleep 0.1; done
kill -TERM "$PROGRAM"
check "a start-up held in a step ends within a second of SIGTERM" ended "$PROGRAM" 10
summary startup-race
