#!/usr/bin/env bash
# Start-up seen from outside: the real program launched on a private X server with a window
# manager (Xvfb + openbox, as the end-to-end tests run it), timed from its launch to the first
# painted frame of its main window (the window viewable and the centre of its drawing area drawn
# by the program, not in black), then its resident memory. mz_first_frame_watch (built with the
# benchmarks) launches the program itself, taking the time right before the exec, and learns
# both moments from the X server's own notifications (windows mapped, damage reports), reading
# the pixel only once the program has drawn it: until then a window without a background still
# shows the splash that was over it. No polling: a figure is late only by the watcher's own wait
# for a core on a loaded machine. The program's own marks (MAZURELLE_STARTUP_TRACE) then say
# where the time went: for each step, the median over the runs of the time since launch and of
# the processor time the process had used by then (the latter hardly moves on a loaded machine,
# the former does).
#
# In the same runs, by the same watcher: the floor, a bare SDL window of the program's size
# showing one frame (mz_bare_window), against which the program's figures are given as ratios
# (the goal: 2x at most); and, with PEERS=1, the peers: Tux Paint to its drawing screen (past its
# title picture) and KTuberling to its first frame, installed with apt when missing.
#
# LAYOUT=installed times the program installed (cmake --install into a fresh prefix, as a
# package puts it), which maps its pictures and sounds instead of reading them; the default is
# a portable copy over the build's resource tree.
#
#   [PEERS=1] [LAYOUT=installed] bash bench/startup_external.sh build [RUNS]
source "$(dirname "$0")/../tests/e2e/lib.sh"
RUNS=${2:-5}
LAYOUT=${LAYOUT:-portable}
start_x 1024 768
if [ "$LAYOUT" = installed ]; then
  PREFIX=$WORK/usr
  cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null || fail "cmake --install failed"
  mkdir -p "$WORK/home" "$WORK/xdg/mazurelle"
  ini 1 32 >"$WORK/xdg/mazurelle/mazurelle.ini"
  PROGRAM_COMMAND=(env HOME="$WORK/home" XDG_CONFIG_HOME= XDG_CONFIG_DIRS="$WORK/xdg" "$PREFIX/bin/mazurelle")
else
  program_folder
  settings 1 32
  PROGRAM_COMMAND=("$APP/mazurelle")
fi

WATCH=$BUILD/bench/mz_first_frame_watch
[ -x "$WATCH" ] || fail "no $WATCH: build the target mz_first_frame_watch"
export MAZURELLE_STARTUP_TRACE=1
figures=()
marks=""
mkfifo "$WORK/watch"
# The median of the numbers on standard input (fewer than RUNS when some runs failed).
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }
# watched NAME TITLE X Y [--not RRGGBB] -- COMMAND...: one launch of another program timed to
# its first frame, its figures added to NAME's lists; the program is then ended.
declare -A frames rss
# The resident memory of a process and all it started, in kB (KTuberling runs under its own
# message bus).
tree_rss() {
  ps -e -o pid=,ppid=,rss= | awk -v top="$1" '{ parent[$1] = $2; size[$1] = $3 }
    END { for (p in size) { for (q = p; q != "" && q != top && q in parent && q != 1; q = parent[q]) {}
      if (q == top) n += size[p] } print n + 0 }'
}
watched() {
  local name=$1 title=$2 x=$3 y=$4
  shift 4
  (cd "$WORK" && exec "$WATCH" --title "$title" --x "$x" --y "$y" --log "$WORK/other.log" "$@") \
    >"$WORK/watch" 2>"$WORK/watch.log" &
  local pid=$!
  PIDS+=($pid)
  local report
  report=$(cat "$WORK/watch")
  if [ -z "$report" ]; then
    echo "$name: no first frame: $(cat "$WORK/watch.log" "$WORK/other.log")"
  else
    for field in $report; do case $field in first_frame_ms=*) frames[$name]+=" ${field#*=}" ;; esac; done
    rss[$name]+=" $(tree_rss "$pid")"
  fi
  kill -KILL "$pid" 2>/dev/null || true # Tux Paint asks before it ends
  wait "$pid" 2>/dev/null || true
}
if [ "${PEERS:-0}" = 1 ] && ! { command -v tuxpaint && [ -x /usr/games/ktuberling ]; } >/dev/null; then
  apt-get install -y --no-install-recommends tuxpaint ktuberling >"$WORK/apt.log" 2>&1 ||
    fail "the peers could not be installed: $(tail -3 "$WORK/apt.log")"
fi
for run in $(seq "$RUNS"); do
  watched floor "bare window" 400 300 -- "$BUILD/bench/mz_bare_window" "bare window"
  if [ "${PEERS:-0}" = 1 ]; then
    # Tux Paint shows its title picture first: its drawing screen is there once the pixel left
    # of its canvas (white on the title picture) shows the tool bar.
    HOME=$WORK watched tuxpaint "Tux Paint" 20 300 --not FFFFFF -- tuxpaint --windowed --800x600 \
      --nosound --nofancycursors --nolockfile
    HOME=$WORK watched ktuberling "KTuberling" 250 120 -- dbus-run-session -- /usr/games/ktuberling
  fi
  # The background job becomes the program (PROGRAM is its pid, ends_on_quit ends it); the
  # watcher writes its line into the pipe and ends.
  (cd "$WORK" && exec "$WATCH" --title "MAZUrelle v1.0" --x 320 --y 240 --log "$WORK/out.log" \
    -- "${PROGRAM_COMMAND[@]}") >"$WORK/watch" 2>"$WORK/watch.log" &
  PROGRAM=$!
  PIDS+=($PROGRAM)
  report=$(cat "$WORK/watch")
  [ -n "$report" ] || fail "no first frame: $(cat "$WORK/watch.log" "$WORK/out.log")"
  # Its line names the fields: pid, t0_realtime_ns (the launch, on the clock of the marks),
  # viewable_ms and first_frame_ms.
  for field in $report; do
    case $field in pid=* | t0_realtime_ns=* | viewable_ms=* | first_frame_ms=*) declare "$field" ;; esac
  done
  [ "$pid" = "$PROGRAM" ] || fail "the watcher timed another process: $report"
  t0=$t0_realtime_ns
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$PROGRAM/status")
  ends_on_quit
  marks+=$(awk -v t0="$t0" '$1 == "mazurelle-startup" {
    step = $2; for (i = 3; i <= NF - 2; ++i) step = step " " $i
    printf "%s %.1f %.1f\n", step, ($(NF - 1) - t0) / 1e6, $NF / 1e6 }' "$WORK/out.log")$'\n'
  figures+=("$first_frame_ms")
  frames[mazurelle]+=" $first_frame_ms"
  rss[mazurelle]+=" $rss"
  echo "run $run: t0_realtime_ns=$t0, window viewable after $viewable_ms ms, first painted frame after $first_frame_ms ms, resident memory $((rss / 1024)) MB"
done
sorted=$(printf '%s\n' "${figures[@]}" | sort -n)
echo "median ($LAYOUT): $(echo "$sorted" | median) ms over $RUNS runs"
for name in floor mazurelle tuxpaint ktuberling; do
  [ -n "${frames[$name]:-}" ] || continue
  f=$(printf '%s\n' ${frames[$name]} | median)
  m=$(printf '%s\n' ${rss[$name]} | median)
  fl=$(printf '%s\n' ${frames[floor]} | median)
  flm=$(printf '%s\n' ${rss[floor]} | median)
  echo "$name: first frame $f ms, resident memory $((m / 1024)) MB (median); $(awk -v a="$f" -v b="$fl" -v c="$m" -v d="$flm" 'BEGIN {printf "%.2fx the floor'"'"'s time, %.2fx its memory", a / b, c / d}')"
done
echo "goal: the program at most 2x the floor's time"
echo "step (median over the runs): ms since launch, processor ms used"
# Steps in the order the program reached them; a step's label may hold spaces.
echo "$marks" | awk 'NF >= 3 {
    step = $1; for (i = 2; i <= NF - 2; ++i) step = step " " $i
    if (!(step in seen)) { seen[step] = 1; order[++n] = step }
    wall[step] = wall[step] " " $(NF - 1); cpu[step] = cpu[step] " " $NF }
  function median(list,   v, k, m, i, j, t) {
    m = split(list, v, " ")
    for (i = 2; i <= m; ++i) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return v[int((m + 1) / 2)] }
  END { for (k = 1; k <= n; ++k) printf "  %-36s %7.1f %7.1f\n", order[k], median(wall[order[k]]), median(cpu[order[k]]) }'
