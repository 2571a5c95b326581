#!/usr/bin/env bash
# Clean endings: SIGTERM, SIGINT and the window manager's close end the program whatever is
# open (splash, first-run box, configuration dialog, error box, any screen), with success and
# no window left behind.
source "$(dirname "$0")/lib.sh"
program_folder
start_x 1024 768

# no_window_left: neither the main window, the splash, a dialog nor a box is still shown.
no_window_left() {
  local t
  for t in "MAZUrelle v1.0" "Mazurelle" "Mazurelle v1.0" "Avertissement" \
    "Mazurelle v1.0 - Configuration"; do
    [ "$(count_windows "$t")" = 0 ] || { echo "left: $t" >&2; return 1; }
  done
}
# ends_by SIGNAL WHAT: the signal ends the program with success and leaves no window.
ends_by() {
  kill -"$1" "$PROGRAM"
  check "$2: $1 ends with success" ended "$PROGRAM"
  check "$2: no window left" no_window_left
  kill -9 "$PROGRAM" 2>/dev/null || true # a copy that did not end holds the folder
}

# While the splash shows.
settings 1 32
MAZURELLE_SPLASH_STEP_MS=1000 start_program
wait_window "Mazurelle" >/dev/null || fail "no splash"
ends_by TERM splash

# The first-run box, then the configuration dialog it leads to.
rm -f "$APP/mazurelle.ini"
start_program
wait_window "Avertissement" >/dev/null || fail "no first-run box"
ends_by TERM "first-run box"
check "first-run box: no settings written" [ ! -e "$APP/mazurelle.ini" ]

settings 1 32
start_program CONFIG
dialog=$(wait_window "Mazurelle v1.0 - Configuration") || fail "no dialog"
ends_by INT "configuration dialog"

# The error box: OK on a settings file that cannot be written.
rm -f "$APP/mazurelle.ini"
mkdir "$APP/mazurelle.ini"
start_program CONFIG
dialog=$(wait_window "Mazurelle v1.0 - Configuration") || fail "no dialog"
xdotool windowactivate --sync "$dialog" key Return 2>/dev/null || true
wait_window "Mazurelle v1.0" >/dev/null || fail "no error box"
ends_by TERM "error box"
rmdir "$APP/mazurelle.ini"

# The main screens, windowed.
settings 1 32
start_program
main_window
ends_by TERM "composition screen"
start_program
main_window "save screen"
click 700 90
handled "save screen" # the signal comes on the save screen
ends_by TERM "save screen"

# The window manager's close, on the main window and on the dialog.
start_program
main_window "close box"
xdotool windowactivate --sync "$MAIN" key alt+F4 2>/dev/null || true
check "main window closed: ends with success" ended "$PROGRAM"
check "main window closed: no window left" no_window_left
start_program CONFIG
dialog=$(wait_window "Mazurelle v1.0 - Configuration") || fail "no dialog"
xdotool windowactivate --sync "$dialog" key alt+F4 2>/dev/null || true
check "dialog closed: ends with success" ended "$PROGRAM"

# A copy killed outright leaves its lock behind: the next start runs all the same.
start_program
main_window "killed"
kill -KILL "$PROGRAM"
wait "$PROGRAM" 2>/dev/null || true
start_program
main_window "after a killed copy"
ends_by TERM "after a killed copy"
summary endings
