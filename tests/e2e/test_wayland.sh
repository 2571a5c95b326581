#!/usr/bin/env bash
# On a Wayland desktop: the program's window shown by the compositor itself (SDL's Wayland
# driver), its boxes through the desktop's X bridge (Xwayland), and no complaint from the
# keyboard library. The compositor is weston, in a window of a private X server; it starts
# Xwayland for the boxes. A window that cannot be shown is said so in a box, never left empty.
source "$(dirname "$0")/lib.sh"
NO_WM=1 start_x 1024 768
mkdir -m 700 "$WORK/runtime"
export XDG_RUNTIME_DIR=$WORK/runtime
weston --backend=x11-backend.so --xwayland --use-pixman --socket=mz-wayland --width=1000 \
  --height=740 --idle-time=0 >"$WORK/weston.log" 2>&1 &
PIDS+=($!)
XWAYLAND=""
for _ in $(seq 300); do
  XWAYLAND=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/weston.log")
  [ -n "$XWAYLAND" ] && [ -S "$XDG_RUNTIME_DIR/mz-wayland" ] && break
  sleep 0.1
done
[ -n "$XWAYLAND" ] || { cat "$WORK/weston.log" >&2; fail "weston did not start"; }
program_folder
settings 1 32
HOST=$DISPLAY

# wayland_start [VARIABLE=VALUE...]: the program on the compositor, its boxes on Xwayland.
wayland_start() {
  (cd "$WORK" && exec env WAYLAND_DISPLAY=mz-wayland DISPLAY="$XWAYLAND" SDL_VIDEODRIVER=wayland \
    "$@" "$APP/mazurelle" >"$WORK/out.log" 2>&1) &
  PROGRAM=$!
  PIDS+=($PROGRAM)
}
# white: how many pixels of the host's screen are white: the main screen's empty drawing is
# 640x480 of them, the compositor's desktop has hardly any.
white() {
  import -display "$HOST" -window root "$WORK/now.png"
  convert "$WORK/now.png" -fill black +opaque white -format '%[fx:int(mean*w*h+0.5)]' info:
}

check "an empty desktop first" test "$(white)" -lt 10000
wayland_start
shown=0
for _ in $(seq 200); do
  shown=$(white)
  [ "$shown" -gt 300000 ] && break
  sleep 0.1
done
check "the window shows on Wayland ($shown white pixels)" test "$shown" -gt 300000
check "its main screen, not a box" test "$(DISPLAY=$XWAYLAND xwininfo -root -tree | grep -c '"Mazurelle v1.0')" = 0
check "no complaint from the keyboard library" bash -c "! grep -qi xkb '$WORK/out.log'"
kill "$PROGRAM"
wait "$PROGRAM" 2>/dev/null || true

# Made to draw without SDL's renderer, which a Wayland window cannot do: a box says so.
wayland_start SDL_FRAMEBUFFER_ACCELERATION=0
box_shown() { DISPLAY=$XWAYLAND wait_window "Mazurelle v1.0" >/dev/null; }
check "an error box instead of an empty window" box_shown
summary wayland
