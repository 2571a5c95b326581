#!/usr/bin/env bash
# Sound from the real program, through SDL's "disk" audio driver, which writes what the device
# would play into a file: taking an object and placing it plays the pick-up effect, then the
# object's spoken name; a colour, the save and load screens, a save, a first click on an occupied
# slot and the print button before a layout each say their words; "Voix=0" keeps the names quiet
# and "Son=0 Voix=0" everything; with no audio device at all the program starts and works,
# saying so in one line.
source "$(dirname "$0")/lib.sh"
program_folder
start_x 1024 768
SONS=$BUILD/res/sons
AUDIO=$WORK/audio.raw

# hex_of_window WAV FROM LENGTH: the bytes of that stretch of a sound file, in hex, as the
# device gets them (signed 16-bit little-endian, one channel).
hex_of_window() {
  sox "$1" -t raw -e signed -b 16 -L - trim "$2" "$3" | od -An -v -tx1 | tr -d ' \n'
}
# heard HEX: the device file holds these bytes, sample for sample.
heard() { [ -s "$AUDIO" ] && od -An -v -tx1 "$AUDIO" | tr -d ' \n' | grep -qF "$1"; }
# heard_soon HEX: within ten seconds (the disk driver writes in real time).
heard_soon() {
  local _
  for _ in $(seq 100); do heard "$1" && return 0; sleep 0.1; done
  return 1
}
audio_seconds() { echo $(($(stat -c %s "$AUDIO" 2>/dev/null || echo 0) / 44100)); }
# silent: the device file holds nothing but zeros (or was never written).
silent() { [ ! -s "$AUDIO" ] || [ -z "$(tr -d '\0' <"$AUDIO" | head -c 1)" ]; }

# The cow, placed with its centre at (300, 200): a brown spot of its picture shows there.
cow=sc1/P1_clr.bmp
SPOT=$(file_at $cow 93 66)
W=186 H=132
# take_the_cow, put_the_cow WHAT: the cow taken from its selector; put down on the drawing.
take_the_cow() { click 270 540; }
put_the_cow() {
  click 300 200
  shows $((300 - W / 2 + 93)) $((200 - H / 2 + 66)) "$SPOT" || fail "$1: the cow was not placed"
}
place_the_cow() { take_the_cow; put_the_cow "$1"; }

start_with() { # KEYS...: settings lines added to the file, then the program started
  settings 1 32
  for key in "$@"; do printf '%s\r\n' "$key" >>"$APP/mazurelle.ini"; done
  rm -f "$AUDIO"
  start_program
  main_window "$*"
}
quit() { ends_on_quit || fail "did not end on a quit request"; }

# ---- 1. everything on -----------------------------------------------------------------------
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$AUDIO
PICK=$(hex_of_window "$SONS/prendre.wav" 0 0.1)
# The name from 0.42 s on, past the end of the effect it starts with.
NAME=$(hex_of_window "$SONS/sc1/P1.wav" 0.42 0.1)
[ ${#NAME} -eq 8820 ] || fail "the cow's name is shorter than expected"
start_with
take_the_cow
# Heard before the cow is put down, whose own sound would cut it short.
check "the pick-up effect is played" heard_soon "$PICK"
put_the_cow "sound on"
check "the cow's name is spoken" heard_soon "$NAME"
quit

# ---- 1b. the voice tells each choice and outcome --------------------------------------------
VOIX=$SONS/voix
# A stretch of a colour's name, or of a sentence past the effect that may start with it.
colour() { hex_of_window "$VOIX/couleur$1.wav" 0.05 0.1; }
said() { hex_of_window "$VOIX/$1.wav" 0.45 0.1; }
RED=$(colour 6) BLUE=$(colour 7)
check "red and blue are two different words" test "$RED" != "$BLUE"
start_with
click 700 290 # the colouring screen
click 275 518
check "red is said" heard_soon "$RED"
click 320 518
check "blue is said" heard_soon "$BLUE"
click 700 290 # back to composing
press_at() { move "$1" "$2"; xdotool mousedown 1; }
release_at() { move "$1" "$2"; xdotool mouseup 1; }
press_at 700 100
check "the save screen says what it is for" heard_soon "$(said ecran_enregistrer)"
release_at 100 270 # slot 1, empty: saved
check "the save is confirmed" heard_soon "$(said enregistre)"
press_at 700 100
release_at 100 270 # slot 1 again, now occupied: the first click only
check "a first click on an occupied slot tells what the second does" heard_soon "$(said remplacer)"
click 550 420 # the cross
press_at 700 150
check "the load screen says something else" heard_soon "$(said ecran_charger)"
check "the save and load sentences differ" test "$(said ecran_enregistrer)" != "$(said ecran_charger)"
click 550 420
click 700 230 # the print screen
click 200 385 # print, no layout chosen
check "print before a layout says to choose one" heard_soon "$(said choisir_d_abord)"
quit

# ---- 2. names off ---------------------------------------------------------------------------
PLACE=$(hex_of_window "$SONS/poser.wav" 0 0.15)
start_with "Voix=0"
place_the_cow "Voix=0"
check "Voix=0: the place effect, alone" heard_soon "$PLACE"
# A second and a half of sound after it, where the name would have been.
after=$(($(audio_seconds) + 2))
for _ in $(seq 100); do [ "$(audio_seconds)" -ge $after ] && break; sleep 0.1; done
check "Voix=0: the device went on" test "$(audio_seconds)" -ge $after
check "Voix=0: no name" bash -c "! od -An -v -tx1 '$AUDIO' | tr -d ' \n' | grep -qF '$NAME'"
quit

# ---- 3. all off ---------------------------------------------------------------------------
start_with "Son=0" "Voix=0"
place_the_cow "Son=0 Voix=0"
click 590 540 # the trash, armed
shows $((300 - W / 2 + 93)) $((200 - H / 2 + 66)) "$SPOT"
check "Son=0 Voix=0: silence only" silent
quit
check "Son=0 Voix=0: nothing said about sound" bash -c "! grep -q 'de son' '$WORK/out.log'"

# ---- 4. no audio device -------------------------------------------------------------------
export SDL_AUDIODRIVER=no-such-driver
start_with
place_the_cow "no device"
# The error box would carry the program's title; the main window's is "MAZUrelle v1.0".
check "no device: no box" bash -c "! xwininfo -root -tree | grep -qF '\"Mazurelle v1.0\":'"
quit
check "no device: one line says so" test "$(grep -c 'pas de son' "$WORK/out.log")" -eq 1

summary sound
