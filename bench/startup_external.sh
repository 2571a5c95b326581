#!/usr/bin/env bash
# Start-up seen from outside: the real program launched on a private X server with a window
# manager (Xvfb + openbox, as the end-to-end tests run it), timed from its launch to the first
# painted frame of its main window (the window viewable and its drawing area no longer black),
# then its resident memory. The watch polls xwininfo and import, so a figure is late by up to
# one poll (a few tens of milliseconds on a busy machine). The program's own marks
# (MAZURELLE_STARTUP_TRACE) then say where the time went: for each step, the median over the
# runs of the time since launch and of the processor time the process had used by then (the
# latter hardly moves on a loaded machine, the former does).
#
#   bash bench/startup_external.sh build [RUNS]
source "$(dirname "$0")/../tests/e2e/lib.sh"
RUNS=${2:-5}
program_folder
start_x 1024 768
settings 1 32

# The window's pixel at the centre of the drawing area as #rrggbb, empty while it cannot be read.
centre() {
  import -window "$1" -crop 1x1+320+240 -depth 8 txt:- 2>/dev/null | tail -n1 |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 || true
}

export MAZURELLE_STARTUP_TRACE=1
figures=()
marks=""
for run in $(seq "$RUNS"); do
  t0=$(date +%s%N)
  start_program
  id=""
  until [ -n "$id" ]; do
    id=$(xwininfo -root -tree 2>/dev/null | grep -F '"MAZUrelle v1.0":' | awk '{print $1}' | head -n1 || true)
    [ -n "$id" ] && ! xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && id=""
    kill -0 "$PROGRAM" 2>/dev/null || fail "the program ended: $(cat "$WORK/out.log")"
  done
  tm=$(date +%s%N)
  until c=$(centre "$id") && [ -n "$c" ] && [ "$c" != "#000000" ]; do :; done
  t1=$(date +%s%N)
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$PROGRAM/status")
  ends_on_quit
  marks+=$(awk -v t0="$t0" '$1 == "mazurelle-startup" {
    step = $2; for (i = 3; i <= NF - 2; ++i) step = step " " $i
    printf "%s %.1f %.1f\n", step, ($(NF - 1) - t0) / 1e6, $NF / 1e6 }' "$WORK/out.log")$'\n'
  ms=$(((t1 - t0) / 1000000))
  figures+=("$ms")
  echo "run $run: window viewable after $(((tm - t0) / 1000000)) ms, first painted frame after $ms ms, resident memory $((rss / 1024)) MB"
done
sorted=$(printf '%s\n' "${figures[@]}" | sort -n)
echo "median: $(echo "$sorted" | sed -n "$(((RUNS + 1) / 2))p") ms over $RUNS runs"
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
