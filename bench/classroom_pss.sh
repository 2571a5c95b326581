#!/usr/bin/env bash
# A classroom server: COPIES copies of the real program at once, each on a private X server of
# its own (as thin clients each have theirs), each started and then left on its first screen.
# The program is installed once (cmake --install into a fresh prefix, as a package puts it) and
# every copy is a pupil of its own (a home of its own: drawings, settings, one-copy lock).
# Their proportional memory (PSS: the pages shared between copies counted a share each) is read
# from /proc/PID/smaps_rollup; the goal is 15 MB at most per copy with ten copies. Then, for
# one copy, where that memory goes: its mappings' PSS from /proc/PID/smaps, the largest first.
#
#   bash bench/classroom_pss.sh build [COPIES]
#   LAYOUT=portable bash bench/classroom_pss.sh build   # the same from portable copies (one
#                                                       # folder each, as from USB sticks)
source "$(dirname "$0")/../tests/e2e/lib.sh"
COPIES=${2:-10}
LAYOUT=${LAYOUT:-installed}
export SDL_AUDIODRIVER=dummy
programs=()
if [ "$LAYOUT" = installed ]; then
  PREFIX=$WORK/usr
  cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null || fail "cmake --install failed"
  # The school's own settings answer the display questions for every pupil.
  mkdir -p "$WORK/xdg/mazurelle"
  printf '[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nCouleur=32\r\n' >"$WORK/xdg/mazurelle/mazurelle.ini"
else
  program_folder
  settings 1 32
  FIRST=$APP
fi
for copy in $(seq "$COPIES"); do
  start_x 1024 768
  if [ "$LAYOUT" = installed ]; then
    pupil=$WORK/home$copy
    mkdir -p "$pupil"
    (cd "$pupil" && exec env HOME="$pupil" XDG_CONFIG_HOME= XDG_PICTURES_DIR="$pupil/Images" \
      XDG_CONFIG_DIRS="$WORK/xdg" "$PREFIX/bin/mazurelle" >"$pupil/out.log" 2>&1) &
    PROGRAM=$!
    PIDS+=($PROGRAM)
  else
    # A folder of its own for each pupil's copy (its drawings, its one-copy lock), the program
    # itself the same file (a hard link), so that its pages are shared as an installed one's are.
    APP=$WORK/app$copy
    mkdir -p "$APP/res/dessins"
    ln "$FIRST/mazurelle" "$APP/mazurelle"
    cp "$FIRST/mazurelle.ini" "$APP/"
    for entry in "$FIRST"/res/*; do [ "$(basename "$entry")" = dessins ] || ln -s "$(readlink -f "$entry")" "$APP/res/"; done
    mkdir -p "$APP"/res/dessins/drw{1,2,3,4,5}
    start_program
  fi
  main_window "copy $copy"
  programs+=("$PROGRAM")
done
sleep 7 # every copy past its start-up and with its sound device closed
total=0
for pid in "${programs[@]}"; do
  pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup")
  total=$((total + pss))
done
echo "$COPIES copies ($LAYOUT): $(awk -v t="$total" -v n="$COPIES" 'BEGIN {printf "%.1f", t / n / 1024}') MB PSS per copy on average (goal <= 15 MB)"
echo "where one copy's PSS goes (kB), the largest mappings:"
awk '/^[0-9a-f]+-[0-9a-f]+ / { name = NF >= 6 ? $6 : "[anonymous]" }
     /^Pss:/ { pss[name] += $2 }
     END { for (n in pss) printf "%8d  %s\n", pss[n], n }' "/proc/${programs[0]}/smaps" | sort -rn | head -15
