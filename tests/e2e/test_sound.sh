#!/usr/bin/env bash
# Sound from the real program, through SDL's "disk" audio driver, which writes what the device
# would play into a file: taking an object and placing it plays the pick-up effect, then the
# object's spoken name; "Voix=0" keeps the names quiet and "Son=0 Voix=0" everything; with no
# audio device at all the program starts and works, saying so in one line.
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
place_the_cow() {
  click 270 540
  click 300 200
  shows $((300 - W / 2 + 93)) $((200 - H / 2 + 66)) "$SPOT" || fail "$1: the cow was not placed"
}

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
place_the_cow "sound on"
check "the pick-up effect is played" heard_soon "$PICK"
check "the cow's name is spoken" heard_soon "$NAME"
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
