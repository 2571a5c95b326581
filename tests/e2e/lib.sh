# Shared by the end-to-end tests: a private X server with a window manager, the real program
# in a private copy of its folder, and clean-up of everything started.
set -euo pipefail

BUILD=${1:?build folder}
BUILD=$(cd "$BUILD" && pwd)
WORK=$(mktemp -d /tmp/mz-e2e-XXXXXX)
PIDS=()

cleanup() {
  for pid in "${PIDS[@]:-}"; do [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# start_x WIDTH HEIGHT: a fresh X server with openbox, on a display number the server picks
# itself (lock files left by killed servers would mislead a search by lock file).
start_x() {
  rm -f "$WORK/display"
  Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
  PIDS+=($!)
  for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
  [ -s "$WORK/display" ] || fail "Xvfb did not start"
  export DISPLAY=:$(head -n1 "$WORK/display")
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not answer"
  openbox >/dev/null 2>&1 &
  PIDS+=($!)
  sleep 0.5
}

# program_folder: a portable copy of the program (executable + link to its resources).
program_folder() {
  APP=$WORK/app
  mkdir -p "$APP/res"
  cp "$BUILD/mazurelle" "$APP/"
  for entry in "$BUILD"/res/*; do
    [ "$(basename "$entry")" = dessins ] && continue
    ln -s "$entry" "$APP/res/"
  done
  mkdir -p "$APP"/res/dessins/drw{1,2,3,4,5}
}

# settings WINDOWED DEPTH: the settings file with its names in Windows-1252.
settings() { printf '[G\xe9n\xe9ral]\r\nFen\xeatre=%s\r\nCouleur=%s\r\n' "$1" "$2" > "$APP/mazurelle.ini"; }

start_program() {
  (cd "$WORK" && exec "$APP/mazurelle" "$@" >"$WORK/out.log" 2>&1) &
  PROGRAM=$!
  PIDS+=($PROGRAM)
}

# wait_window NAME: the id of the first visible window whose title is NAME.
wait_window() {
  local id=""
  for _ in $(seq 100); do
    # xdotool cannot read titles stored as UTF-8 under the C locale: ask the X server.
    for id in $(xwininfo -root -tree 2>/dev/null | grep -F "\"$1\":" | awk '{print $1}' || true); do
      xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

shot() { import -window root "$WORK/$1.png"; }

# pixel X Y [FILE]: the colour of a screen pixel as #rrggbb.
pixel() {
  convert "$WORK/${3:-screen}.png" -crop "1x1+$1+$2" -depth 8 txt:- | tail -n1 | grep -o '#[0-9A-Fa-f]\{6\}' | head -n1
}
