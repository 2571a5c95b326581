#!/usr/bin/env bash
# A portable copy on a USB stick formatted exFAT and mounted through FUSE (exfat-fuse over a
# loop device), as desktops mount Windows-formatted sticks: there renameat2 refuses both
# RENAME_EXCHANGE and RENAME_NOREPLACE, and there are no hard links.
# 1. A save killed at every file-system step leaves the slot whole (the file transaction's own
#    kill tests, run with their temporary folders on the stick).
# 2. The real program, started from the stick, saves into slot folders a copy tool dropped, and
#    a full stick is named as such in the box.
# 3. The stick is pulled (its image shrunk to nothing under the running program): the next
#    scene change gives one clear box, the drawing stays on screen, and SIGTERM still ends it.
# Needs root, FUSE and loop devices; skips (77) only where the kernel has neither.
source "$(dirname "$0")/lib.sh"
# The drawing kept between runs goes to the test's own state folder.
export XDG_STATE_HOME=$WORK/state

skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "needs root to make a loop device and mount it"
grep -qw fuse /proc/filesystems || modprobe fuse 2>/dev/null || true
grep -qw fuse /proc/filesystems || skip "this kernel has no FUSE"
[ -e /dev/loop-control ] || modprobe loop 2>/dev/null || true
[ -e /dev/loop-control ] || skip "this kernel has no loop devices"
for tool in mkfs.exfat mount.exfat-fuse losetup fusermount3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"
done
# A root of its own (.ci/run's) has a /dev of its own: the nodes the kernel has are made there.
[ -e /dev/fuse ] || mknod -m 666 /dev/fuse c 10 229

STICK=$WORK/stick IMAGE=$WORK/stick.img LOOP=""
unmount_stick() {
  mountpoint -q "$STICK" 2>/dev/null || return 0
  fusermount3 -u "$STICK" 2>/dev/null || umount "$STICK" 2>/dev/null || umount -l "$STICK"
}
detach_loop() { [ -z "$LOOP" ] || losetup -d "$LOOP" 2>/dev/null || true; LOOP=""; }
stick_cleanup() {
  local status=$?
  stop_all
  unmount_stick || true
  detach_loop
  cleanup
  exit "$status"
}
trap stick_cleanup EXIT

# attach_loop: a free loop device over the image (its node made where the root lacks it).
attach_loop() {
  local _ dev
  for _ in 1 2 3 4 5; do
    dev=$(losetup -f) || fail "no free loop device"
    [ -b "$dev" ] || mknod -m 660 "$dev" b 7 "${dev#/dev/loop}"
    losetup "$dev" "$IMAGE" 2>/dev/null && { LOOP=$dev; return 0; }
  done
  fail "could not attach $IMAGE to a loop device"
}
mount_stick() {
  mkdir -p "$STICK"
  mount.exfat-fuse "$LOOP" "$STICK" >"$WORK/mount.log" 2>&1 || fail "mount: $(cat "$WORK/mount.log")"
}
# remount_cold: the stick as plugged in again, nothing of it in any cache.
remount_cold() {
  unmount_stick
  blockdev --flushbufs "$LOOP"
  mount_stick
}

truncate -s 160M "$IMAGE"
mkfs.exfat "$IMAGE" >/dev/null || fail "mkfs.exfat failed"
attach_loop
mount_stick
check "the stick is served through FUSE" bash -c "grep -q ' $STICK fuseblk ' /proc/mounts"

# ---- 1. killed at every step of a save ---------------------------------------------------
steps="AKillAtEveryStepLeavesOneCompleteSetAfterRecovery:TheSaveAfterAKilledOneFinishesItFirstAndLeavesNothingBehind:AFailureAtAnyStepLeavesTheSlotAsItWasOrSaved:AMissingFolderIsMadeAgainWithItsParents"
filter=$(echo "$steps" | sed 's#\([A-Za-z]*\)#ExchangeAndFallback/FileTransaction.\1/Exchange#g')
mkdir -p "$STICK/tmp"
check "kills at every step on the stick leave every slot whole" \
  env TMPDIR="$STICK/tmp" "$BUILD/tests/mz_platform_tests" --gtest_filter="$filter" --gtest_brief=1
check "and nothing is left on the stick" test -z "$(ls -A "$STICK/tmp")"
rmdir "$STICK/tmp"

# ---- 2. the program from the stick ---------------------------------------------------------
# A copy made by a tool that drops empty folders: no slot folders at all.
APP=$STICK/Mazurelle
mkdir -p "$APP/res"
cp "$BUILD/mazurelle" "$APP/"
for entry in "$BUILD"/res/*; do
  [ "$(basename "$entry")" = dessins ] || cp -r "$entry" "$APP/res/"
done
settings 1 32
remount_cold
start_x 1024 768
start_program
main_window
shows 300 200 '#FFFFFF' || fail "no composition screen"
save_a_scene_in_slot_1
slot=$APP/res/dessins/drw1
for _ in $(seq 300); do [ -s "$slot/drw.drw" ] && break; sleep 0.1; done
check "saved on the stick into a slot folder made again" test -s "$slot/drw.drw"
check "with its canvas" test -s "$slot/drw.bmp"
check "no error box" test "$(count_windows "Mazurelle v1.0")" = 0

# The stick full: the box says so in words a parent understands.
dd if=/dev/zero of="$STICK/filler" bs=1M 2>/dev/null || true
click 700 90 # save again, into slot 2
move 215 80
click 215 80
box=$(wait_window "Mazurelle v1.0") || fail "no box on a full stick"
check "the box says the stick is full" grep -q "drw2.*plus de place sur le disque" "$WORK/out.log"
error_box full-stick || fail "the box did not close"
rm -f "$STICK/filler"
check "the full stick left slot 2 as it was" test ! -e "$APP/res/dessins/drw2/drw.drw"
click 550 420 # the gallery's cancel
ends_on_quit || fail "the program did not end on a quit request"

# ---- 3. the stick pulled out ---------------------------------------------------------------
remount_cold
start_program
main_window "after the pull's start"
snap started # the drawing the first run kept comes back
click 100 537 # a scene, as the child chose it
snap before
# The stick's folders were looked at (a file manager opened it to start the program), so
# their entries are known; the libraries' contents are still on the stick alone.
ls -lR "$APP/res" >/dev/null
truncate -s 0 "$IMAGE"
losetup -c "$LOOP"
click 165 539 # the next scene: its object libraries are read from the stick
error_box pulled || fail "no box after the stick was pulled: $(tail -3 "$WORK/out.log")"
check "the box names the library it could not read" grep -q "Mazurelle v1.0: .*res/Sc2/thObjbin.dxg" "$WORK/out.log"
snap after
check "the drawing stays on screen" test "$(convert "$WORK/before.png" -crop 640x480+$WX+$WY +repage \
  -format %# info:)" = "$(convert "$WORK/after.png" -crop 640x480+$WX+$WY +repage -format %# info:)"
check "one box only" test "$(count_windows "Mazurelle v1.0")" = 0
kill -TERM "$PROGRAM"
check "SIGTERM still ends it" ended "$PROGRAM" 20
summary sticks
