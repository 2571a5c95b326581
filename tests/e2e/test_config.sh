#!/usr/bin/env bash
# The configuration dialog on a real display: "mazurelle config" asks once and ends; a start
# without a settings file asks (warning box, then dialog) until the settings are written, then
# starts with them.
source "$(dirname "$0")/lib.sh"
program_folder
PASSED=0
pass() { PASSED=$((PASSED + 1)); }

DIALOG="Mazurelle v1.0 - Configuration"
INI="$APP/mazurelle.ini"

# wait_end: the program ends by itself, with success (within thirty seconds: a loaded machine).
wait_end() {
  for _ in $(seq 300); do
    kill -0 "$PROGRAM" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$PROGRAM" 2>/dev/null && { cat "$WORK/out.log"; fail "$1: the program did not end"; }
  wait "$PROGRAM" || fail "$1: the program ended with an error: $(cat "$WORK/out.log")"
}

# The dialog: found by its title, focused, its client origin in DX, DY.
dialog() {
  DLG=$(wait_window "$DIALOG") || { cat "$WORK/out.log"; fail "$1: no configuration dialog"; }
  focus "$DLG" || fail "$1: the dialog never took the focus"
  # The client area's place on the screen (xdotool adds the frame's offset to it).
  local info
  info=$(xwininfo -id "$DLG")
  DX=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  DY=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  local w h
  w=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
  h=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
  [ "$w" = 384 ] && [ "$h" = 285 ] || fail "$1: dialog client is ${w}x$h"
}
# click X Y: a click at a point of the dialog's client area (handled in order with the keys
# that follow; every check after it waits for its outcome).
click() { xdotool mousemove --sync $((DX + $1)) $((DY + $2)) click 1; }
# The controls, at the middle of their captions.
OUI="56 152"; NON="56 176"; D8="184 152"; D16="184 176"; D32="184 200"
OK="133 260"; ANNULER="229 260"
done_with_dialog() { wait_gone "$DLG" || fail "the dialog stayed on screen"; }

# warning: the first-run box comes, says why, and goes with Return.
warning() { close_box "Avertissement" || { cat "$WORK/out.log"; fail "$1: no warning box, or it stayed"; }; }

# No window of the main program came (neither the splash nor the main window).
no_program_windows() {
  xwininfo -root -tree | grep -qF '"Mazurelle":' && fail "$1: the splash form came"
  xwininfo -root -tree | grep -qF '"MAZUrelle v1.0":' && fail "$1: the main window came"
  return 0
}

start_x 1024 768

# ---- "config" with a settings file: the dialog as it opens, then confirmed ----------------
ini 0 16 > "$INI"
start_program config
dialog "config"
shot dialog
# Centred on the desktop, give or take the window manager's frame.
[ $((DX + 192 - 512)) -ge -12 ] && [ $((DX + 192 - 512)) -le 12 ] &&
  [ $((DY + 142 - 384)) -ge -30 ] && [ $((DY + 142 - 384)) -le 30 ] ||
  fail "dialog not centred: client at $DX,$DY"
# The banner's key-coloured corners let the dialog face through; the banner itself is drawn.
face=$(pixel $((DX + 2)) $((DY + 2)) dialog)
[ "$(pixel $((DX + 8)) $((DY + 8)) dialog)" = "$face" ] ||
  fail "banner corner is $(pixel $((DX + 8)) $((DY + 8)) dialog), not the face $face"
[ "$(pixel $((DX + 192)) $((DY + 48)) dialog)" != "$face" ] || fail "no banner"
# "Oui" is checked whatever the file says: the depth choices are disabled, clicks do nothing.
click $D8
click $NON
click $OK
done_with_dialog
wait_end "config confirmed"
[ "$(cat "$INI")" = "$(ini 0 32)" ] || fail "config confirmed wrote: $(od -c "$INI")"
no_program_windows "config confirmed"
pass

# ---- "CONFIG" with a settings file, left by Annuler, Escape or the close box ----------------
for how in annuler escape closebox tab-return; do
  ini 1 8 > "$INI"
  start_program CONFIG
  dialog "CONFIG $how"
  click $NON
  case $how in
    annuler) click $ANNULER ;;
    escape) key "$DLG" Escape ;;
    closebox) key "$DLG" alt+F4 ;; # the window manager's close, as from the close box
    # From "Non" along the tab order: the three depths, OK, Annuler; Enter then presses
    # Annuler, not the default button.
    tab-return) key "$DLG" Tab Tab Tab Tab Tab Return ;;
  esac
  done_with_dialog
  wait_end "CONFIG $how"
  [ "$(cat "$INI")" = "$(ini 1 8)" ] || fail "CONFIG $how changed the file"
  no_program_windows "CONFIG $how"
  pass
done

# ---- "CONFIG" without a settings file: cancelled, the first-run loop follows ---------------
rm -f "$INI"
start_program Config
dialog "CONFIG, no file"
click $ANNULER
done_with_dialog
warning "CONFIG, no file, 1st"
dialog "CONFIG, no file, 2nd"
key "$DLG" Escape
done_with_dialog
warning "CONFIG, no file, 2nd"
[ -e "$INI" ] && fail "a cancelled dialog wrote the settings"
dialog "CONFIG, no file, 3rd"
no_program_windows "CONFIG, no file, before confirming"
key "$DLG" Return # OK is the default button
done_with_dialog
main_window "normal start after the loop"
[ "$(cat "$INI")" = "$(ini 1 32)" ] || fail "loop wrote: $(od -c "$INI")"
[ "$WIDTH" = 801 ] && [ "$HEIGHT" = 600 ] && [ "$X" = 111 ] && [ "$Y" = 84 ] ||
  fail "after the loop the window is ${WIDTH}x$HEIGHT at $X,$Y"
ends_on_quit || fail "did not end cleanly after the loop"
pass

# ---- a first start: asked before anything else, closed once, then the choice is used ------
rm -f "$INI"
start_program
warning "first start"
dialog "first start"
no_program_windows "first start"
key "$DLG" alt+F4
done_with_dialog
warning "first start, again"
dialog "first start, again"
click $NON
click $D16
click $OUI
shot dialog-chosen
click $OK
done_with_dialog
main_window "start after the first run"
[ "$(cat "$INI")" = "$(ini 1 16)" ] || fail "first start wrote: $(od -c "$INI")"
[ "$WIDTH" = 801 ] && [ "$HEIGHT" = 600 ] && [ "$X" = 111 ] && [ "$Y" = 84 ] ||
  fail "first start window is ${WIDTH}x$HEIGHT at $X,$Y"
ends_on_quit || fail "did not end cleanly after the first start"
pass

# ---- settings that cannot be written: the error box, the dialog closes, and it asks again ---
rm -f "$INI"
ln -s "$WORK/missing/mazurelle.ini" "$INI" # a link into nowhere: no file, and none can be made
start_program config
dialog "unwritable"
click $OK
done_with_dialog
error_box unwritable || { cat "$WORK/out.log"; fail "no error box, or it stayed"; }
warning "unwritable, asked again"
rm -f "$INI"
dialog "unwritable, asked again"
click $OK
done_with_dialog
main_window "start once writable"
[ "$(cat "$INI")" = "$(ini 1 32)" ] || fail "once writable: $(od -c "$INI")"
ends_on_quit || fail "did not end cleanly once writable"
pass

# ---- a first start on an 800x600 display, "Non": the whole screen is taken ----------------
stop_all
start_x 800 600
rm -f "$INI"
start_program
warning "full screen first start"
dialog "full screen first start"
click $NON
click $OK
done_with_dialog
main_window "full-screen start"
[ "$(cat "$INI")" = "$(ini 0 32)" ] || fail "full screen first start wrote: $(od -c "$INI")"
[ "$X" = 0 ] && [ "$Y" = 0 ] && [ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] ||
  fail "full screen window is ${WIDTH}x$HEIGHT at $X,$Y"
ends_on_quit || fail "did not end cleanly full screen"
pass

echo "config: $PASSED passed, 0 failed"
