# Shared by the end-to-end tests: a private X server with a window manager, the real program
# in a private copy of its folder, and clean-up of everything started.
set -euo pipefail

BUILD=${1:?build folder}
BUILD=$(cd "$BUILD" && pwd)
WORK=$(mktemp -d /tmp/mz-e2e-XXXXXX)
PIDS=()
# Each save also leaves a picture in the user's Pictures folder: the test's own, never the
# real user's.
export XDG_CONFIG_HOME=$WORK/config XDG_PICTURES_DIR=$WORK/pictures

cleanup() {
  for pid in "${PIDS[@]:-}"; do [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# start_x WIDTH HEIGHT: a fresh X server with openbox, on a display number the server picks
# itself (lock files left by killed servers would mislead a search by lock file).
start_x() {
  local attempt
  for attempt in 1 2 3; do
    try_start_x "$@" && return 0
    # A server or window manager that did not come up is left and another one started: on a
    # loaded machine openbox now and then cannot open a display that has just answered.
    echo "start_x: attempt $attempt: $X_FAILURE" >&2
    kill -9 "${X_PIDS[@]}" 2>/dev/null || true
  done
  fail "no X server with a window manager: $X_FAILURE"
}
try_start_x() {
  rm -f "$WORK/display"
  X_PIDS=()
  Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  X_PIDS+=($!)
  PIDS+=($!)
  for _ in $(seq 300); do [ -s "$WORK/display" ] && break; sleep 0.1; done
  [ -s "$WORK/display" ] || { X_FAILURE="Xvfb did not start: $(cat "$WORK/xvfb.log")"; return 1; }
  export DISPLAY=:$(head -n1 "$WORK/display")
  for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { X_FAILURE="Xvfb did not answer on $DISPLAY"; return 1; }
  [ "${NO_WM:-}" = 1 ] && return 0
  openbox >"$WORK/openbox.log" 2>&1 &
  local wm=$!
  X_PIDS+=($wm)
  PIDS+=($wm)
  # The window manager is ready once it has announced itself on the root window; before that
  # a window it should manage (a box to focus, a full-screen window) would be mishandled. A
  # loaded machine may take many seconds to get there.
  for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wm" 2>/dev/null || { X_FAILURE="openbox on $DISPLAY ended: $(cat "$WORK/openbox.log")"; return 1; }
    sleep 0.1
  done
  X_FAILURE="openbox on $DISPLAY did not start: $(cat "$WORK/openbox.log")"
  return 1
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

# ini WINDOWED DEPTH: a settings file's bytes, its names in Windows-1252; settings writes
# them as the program's settings file.
ini() { printf '[G\xe9n\xe9ral]\r\nFen\xeatre=%s\r\nCouleur=%s\r\n' "$1" "$2"; }
settings() { ini "$1" "$2" >"$APP/mazurelle.ini"; }

start_program() {
  (cd "$WORK" && exec "$APP/mazurelle" "$@" >"$WORK/out.log" 2>&1) &
  PROGRAM=$!
  PIDS+=($PROGRAM)
}

# ends_on_quit: a quit request (SIGTERM, as the desktop sends at logout) ends the program,
# with success.
ends_on_quit() {
  kill -TERM "$PROGRAM"
  wait "$PROGRAM"
}

# wait_window NAME: the id of the first visible window whose title is NAME (twenty seconds at
# most: a loaded machine may take long to start a program).
wait_window() {
  local id=""
  for _ in $(seq 200); do
    # xdotool cannot read titles stored as UTF-8 under the C locale: ask the X server.
    for id in $(xwininfo -root -tree 2>/dev/null | grep -F "\"$1\":" | awk '{print $1}' || true); do
      xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

# wait_gone ID [TENTHS]: until the window no longer exists or is unmapped (false after TENTHS
# tenths of a second, twenty seconds by default).
wait_gone() {
  local _
  for _ in $(seq "${2:-200}"); do
    xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
    sleep 0.1
  done
  return 1
}

shot() { import -window root "$WORK/$1.png"; }

# pixel X Y [FILE]: the colour of a screen pixel as #rrggbb.
pixel() {
  convert "$WORK/${3:-screen}.png" -crop "1x1+$1+$2" -depth 8 txt:- | tail -n1 | grep -o '#[0-9A-Fa-f]\{6\}' | head -n1
}

# has_focus ID: the X input focus is on that window (or on one inside it).
has_focus() {
  local focus
  focus=$(xdotool getwindowfocus -f 2>/dev/null) || return 1
  [ "$focus" = "$(($1))" ] && return 0
  xwininfo -id "$1" -children 2>/dev/null | awk '/^ +0x/ {print $1}' | while read -r child; do
    [ "$(($child))" = "$focus" ] && echo yes
  done | grep -q yes
}
# focus ID: activates the window and waits until it has the input focus, so that the next key
# reaches it even on a busy machine (false after twenty seconds).
focus() {
  local i
  for i in $(seq 200); do
    has_focus "$1" && return 0
    # Ask again now and then: a request made while the window was still being mapped is lost.
    [ $((i % 10)) = 1 ] && { xdotool windowactivate "$1" 2>/dev/null || true; }
    sleep 0.1
  done
  return 1
}
# key ID KEYS...: the keys, once the window has the focus.
key() {
  local id=$1
  shift
  focus "$id" || fail "window $id never took the focus for: $*"
  xdotool key "$@"
}

# ---- driving the main window -------------------------------------------------------------
# main_window [WHAT]: waits until the program's window is shown, has the focus (the start-up's
# activation has then taken the display) and keeps one geometry, and sets MAIN, its geometry
# X Y WIDTH HEIGHT, and WX WY, the surface's origin on screen.
main_window() {
  MAIN=$(wait_window "MAZUrelle v1.0") || { cat "$WORK/out.log" >&2; fail "${1:-start}: no main window"; }
  [ "${NO_WM:-}" = 1 ] || focus "$MAIN" || fail "${1:-start}: the main window never took the focus"
  local geometry="" previous="" _
  for _ in $(seq 100); do
    geometry=$(xdotool getwindowgeometry --shell "$MAIN") || fail "${1:-start}: the main window went away"
    [ "$geometry" = "$previous" ] && break
    previous=$geometry
    sleep 0.2
  done
  eval "$geometry"
  WX=$X WY=$Y
}
# move X Y, click X Y [BUTTON]: the pointer at a surface point (once the server has it there),
# and a click there. Neither waits for the program: the server hands a window its events in
# order and the program handles them in order, taking each point from its event, so nothing
# later overtakes them; every check waits for what it expects to see, and one that must see
# nothing change first waits until the program has handled its events (handled).
move() { xdotool mousemove --sync $((WX + $1)) $((WY + $2)); }
click() { move "$1" "$2"; xdotool click "${3:-1}"; }
# drag X1 Y1 X2 Y2: press, move there in a few steps, release.
drag() {
  move "$1" "$2"
  xdotool mousedown 1
  local i
  for i in 1 2 3 4; do move $(($1 + ($3 - $1) * i / 4)) $(($2 + ($4 - $2) * i / 4)); done
  xdotool mouseup 1
}
# handled [WHAT]: waits until the program has handled, and drawn, every event sent to its main
# window so far (it answers the window manager's ping from its event loop, see e2e/Ping.cpp);
# twenty seconds at most. Not while one of its boxes is up: the box holds the loop.
handled() {
  "$BUILD/tests/mz-e2e-ping" "$MAIN" 20 || fail "${1:-}${1:+: }the program did not answer its window's ping"
}
# at X Y [SHOT]: the colour of a surface point on the last screenshot.
at() { pixel $((WX + $1)) $((WY + $2)) "${3:-screen}"; }
# shows X Y COLOUR: screenshots until the surface point shows the colour (the program has
# handled the events), for at most twenty seconds; the last screenshot stays for more checks.
shows() {
  local _
  for _ in $(seq 200); do
    shot screen
    [ "$(at "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  return 1
}
# shows_not X Y COLOUR: screenshots until the surface point shows another colour (for at most
# twenty seconds); the last screenshot stays for more checks.
shows_not() {
  local _
  for _ in $(seq 200); do
    shot screen
    [ "$(at "$1" "$2")" != "$3" ] && return 0
    sleep 0.1
  done
  return 1
}
hash_of() { convert "$WORK/$1.png" -format %# info:; }
# snap NAME [CHANGED_FROM]: a screenshot once the screen has stopped changing and, when asked,
# differs from an earlier one: a busy machine may be slow to handle the events.
snap() {
  local prev="" cur before="" i
  [ -n "${2:-}" ] && before=$(hash_of "$2")
  for i in $(seq 60); do
    shot "$1"
    cur=$(hash_of "$1")
    if [ "$cur" != "$before" ] && [ "$cur" = "$prev" ]; then break; fi
    prev=$cur
    sleep 0.25
  done
  if [ -n "${MZ_E2E_SHOTS:-}" ]; then mkdir -p "$MZ_E2E_SHOTS" && cp "$WORK/$1.png" "$MZ_E2E_SHOTS/"; fi
}
# file_at FILE X Y: a pixel of a picture of the built resource tree.
file_at() {
  convert "$BUILD/res/$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -n1 |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -n1
}
# check NAME COMMAND...: counts the result and goes on, so one run shows every failure;
# summary NAME prints the closing line and fails the script when a check failed.
PASSED=0 FAILED=0
check() {
  local name=$1
  shift
  if "$@"; then PASSED=$((PASSED + 1)); else FAILED=$((FAILED + 1)); echo "FAIL: $name" >&2; fi
}
summary() {
  echo "$1: $PASSED passed, $FAILED failed"
  [ "$FAILED" -eq 0 ]
}
# close_box TITLE [SHOT]: a message box with that title comes (kept as SHOT.png when asked)
# and goes with Return, pressed once the box has the focus. Pressed again only while the box
# still has the focus: a second Return sent while a slow box is closing would otherwise reach
# whatever window comes next.
close_box() {
  local box _
  box=$(wait_window "$1") || { echo "close_box: no window '$1'" >&2; return 1; }
  [ -z "${2:-}" ] || shot "$2"
  focus "$box" || { echo "close_box: '$1' never took the focus" >&2; return 1; }
  xdotool key Return
  for _ in 1 2 3; do
    wait_gone "$box" && return 0
    has_focus "$box" && xdotool key Return
  done
  echo "close_box: '$1' stayed on screen" >&2
  return 1
}
# error_box WHAT: the program's error box (captioned with its title) comes and goes.
error_box() { close_box "Mazurelle v1.0" "box-$1"; }

# ---- a private print server ---------------------------------------------------------------
# start_cupsd: a CUPS server of the test's own (configuration, socket, spool and logs under
# $WORK; the machine's CUPS untouched; its pid in CUPSD) with a default queue writing PDF
# files to $CUPS_OUT; stop_cupsd ends it; add_queue makes the queue again once removed.
start_cupsd() {
  CUPS=$WORK/cups
  CUPS_OUT=$CUPS/out/page.pdf
  chmod 755 "$WORK" # the scheduler runs its filters as lp
  mkdir -p "$CUPS"/{spool,tmp,cache,state,log,out}
  chmod 777 "$CUPS/out"
  printf '%s\n' "Listen $CUPS/cups.sock" "Browsing No" "WebInterface No" \
    "DefaultAuthType None" "LogLevel warn" "<Location />" "  Order allow,deny" "  Allow all" \
    "</Location>" "<Policy default>" "  <Limit All>" "    Order deny,allow" "  </Limit>" \
    "</Policy>" >"$CUPS/cupsd.conf"
  printf '%s\n' "FileDevice Yes" "ServerRoot $CUPS" "RequestRoot $CUPS/spool" \
    "TempDir $CUPS/tmp" "CacheDir $CUPS/cache" "StateDir $CUPS/state" \
    "AccessLog $CUPS/log/access_log" "ErrorLog $CUPS/log/error_log" \
    "PageLog $CUPS/log/page_log" "SystemGroup root" "User lp" "Group lp" >"$CUPS/cups-files.conf"
  export CUPS_SERVER=$CUPS/cups.sock
  cupsd -f -c "$CUPS/cupsd.conf" -s "$CUPS/cups-files.conf" &
  CUPSD=$!
  PIDS+=($CUPSD)
  local _
  for _ in $(seq 300); do lpstat -r >/dev/null 2>&1 && break; sleep 0.1; done
  lpstat -r >/dev/null 2>&1 ||
    fail "the private cupsd did not start: $(cat "$CUPS/log/error_log" 2>/dev/null)"
  add_queue
}
# The generic PDF printer on A4: a 595 x 842 pt sheet, 18 pt margins left and right, 36 pt
# top and bottom. A raw queue would write nothing.
add_queue() {
  lpadmin -p mzpdf -v "file://$CUPS_OUT" -m lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd \
    -o PageSize=A4 -E 2>/dev/null || fail "lpadmin could not make the queue"
  lpadmin -d mzpdf 2>/dev/null || fail "lpadmin could not make the queue the default"
}
stop_cupsd() {
  kill -TERM "$CUPSD" 2>/dev/null || true
  wait "$CUPSD" 2>/dev/null || true
}

# ---- displays of any size, scaled pictures, endings ---------------------------------------
# stop_all: ends everything started so far (program, X server, window manager).
stop_all() {
  local pid
  for pid in "${PIDS[@]:-}"; do [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]:-}"; do [ -n "$pid" ] && wait "$pid" 2>/dev/null || true; done
  PIDS=()
}
# ended PID [TENTHS]: the process ends (five seconds at most by default: a loaded machine is
# slow) and its exit status is returned.
ended() {
  local _
  for _ in $(seq "${2:-50}"); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$1" 2>/dev/null && return 124
  wait "$1"
}
# count_windows NAME: how many viewable windows carry that title.
count_windows() {
  local id n=0
  for id in $(xwininfo -root -tree 2>/dev/null | grep -F "\"$1\":" | awk '{print $1}' || true); do
    xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && n=$((n + 1))
  done
  echo "$n"
}
# The surface scaled on the screen: view LEFT TOP WIDTH HEIGHT SOURCE_WIDTH sets where the
# picture is (SOURCE_WIDTH surface columns shown on WIDTH screen columns, 600 rows on HEIGHT);
# sx/sy give the screen point in the middle of a surface pixel; smove, sclick and sat are move,
# click and at on the scaled picture.
view() { VL=$1 VT=$2 VW=$3 VH=$4 VSW=$5; }
sx() { echo $((VL + (2 * $1 + 1) * VW / (2 * VSW))); }
sy() { echo $((VT + (2 * $1 + 1) * VH / 1200)); }
smove() { xdotool mousemove --sync "$(sx "$1")" "$(sy "$2")"; }
sclick() { smove "$1" "$2"; xdotool click 1; }
sat() { pixel "$(sx "$1")" "$(sy "$2")" "${3:-screen}"; }
# sshows X Y COLOUR / sshows_not X Y COLOUR: screenshots until the surface point shows (or no
# longer shows) the colour, for at most ten seconds.
sshows() {
  local _
  for _ in $(seq 100); do shot screen; [ "$(sat "$1" "$2")" = "$3" ] && return 0; sleep 0.1; done
  return 1
}
sshows_not() {
  local _
  for _ in $(seq 100); do shot screen; [ "$(sat "$1" "$2")" != "$3" ] && return 0; sleep 0.1; done
  return 1
}

# ---- an installed program and a new user -----------------------------------------------------
# as_user [ARGUMENTS...]: USER_BIN/mazurelle started by the user new_user_saves made, in
# its home, with the variables in USER_ENV too (PROGRAM is its process).
USER_ENV=()
as_user() {
  (cd "$USER_HOME" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i HOME="$USER_HOME" DISPLAY="$DISPLAY" PATH="$USER_BIN:/usr/bin:/bin" \
    XDG_CONFIG_DIRS="$WORK/xdg" "${USER_ENV[@]}" mazurelle "$@" >"$WORK/out.log" 2>&1) &
  PROGRAM=$!
  PIDS+=($PROGRAM)
}
# new_user_saves BINDIR [NAME]: a brand-new ordinary user (nobody, with a home of its own,
# $WORK/home-NAME, nothing set up) starts BINDIR/mazurelle on a machine whose system-wide
# settings ($WORK/xdg, as a school writes them by hand) answer the display questions: the main
# window comes with no question;
# a scene set and saved into slot 1 lands in the user's folders, and its picture in the user's
# Pictures folder. Sets USER_HOME; needs start_x.
# The first scene taken, then saved into slot 1 of the save screen (the slot is empty, so one
# click on it writes it).
save_a_scene_in_slot_1() {
  click 100 537 # a scene
  click 300 300
  click 700 90 # save
  move 100 270
  click 100 270
}

new_user_saves() {
  chmod 755 "$WORK" # the ordinary user reaches what is under it
  mkdir -p "$WORK/xdg/mazurelle"
  printf '[Général]\nFenêtre=1\nCouleur=32\n' >"$WORK/xdg/mazurelle/mazurelle.ini"
  USER_HOME=$WORK/home-${2:-user}
  mkdir -p "$USER_HOME"
  chown -R nobody:nogroup "$USER_HOME"
  touch "$WORK/before-start"
  USER_BIN=$1
  as_user
  main_window
  # Its icon comes from the tree it was installed with.
  check "window icon" bash -c "xprop -id $MAIN _NET_WM_ICON | grep -q 'Icon (64 x 64)'"
  check "no first-run question" bash -c "! xwininfo -root -tree | grep -q -e '\"Avertissement\"' -e 'Configuration\"'"
  shows 300 200 '#FFFFFF' || fail "the installed program did not show its screen"

  save_a_scene_in_slot_1
  local slot=$USER_HOME/.local/share/mazurelle/dessins/drw1/drw.drw
  local picture=$USER_HOME/Pictures/Mazurelle/dessin-1.png _
  for _ in $(seq 300); do [ -s "$slot" ] && [ -s "$picture" ] && break; sleep 0.1; done
  check "drawing saved in the user's data folder" test -s "$slot"
  check "its canvas beside it" test -s "${slot%.drw}.bmp"
  check "slot folders made on first use" test -d "$USER_HOME/.local/share/mazurelle/dessins/drw5"
  check "work folder in the user's data folder" test -d "$USER_HOME/.local/share/mazurelle/WorkDir"
  check "no settings file of the user's own" test ! -e "$USER_HOME/.config/mazurelle/mazurelle.ini"
  check "picture of the drawing in the Pictures folder" \
    test "$(identify -format '%m %wx%h' "$picture" 2>/dev/null)" = "PNG 640x480"
  check "the picture shows the scene" test "$(convert "$picture" -format '%k' info:)" -gt 16
  click 700 30 # quit
  for _ in $(seq 100); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 0.1; done
  check "the program ended" bash -c "! kill -0 $PROGRAM 2>/dev/null"
}
