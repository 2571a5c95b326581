#!/usr/bin/env bash
# fresh-root.sh [COMMAND...]: runs COMMAND (by default the README's test command) in a clean
# clone of this checkout's HEAD inside a new minimal Debian 12 root, which holds only Debian's
# base system: no compiler, no libraries, no X server. A run on a developer's machine cannot
# prove that the install script names every package, since what was installed by hand is still
# there; a run in a fresh root can.
#
# The base root is made once with debootstrap and kept as a tarball in $MZ_FRESH_ROOT_CACHE
# (default /var/tmp/mazurelle-ci); each run unpacks a new copy, mounts /proc, /sys, a private
# /dev with its own /dev/pts and /dev/shm into it, and unmounts and removes everything afterwards, on
# failure and on a signal too. Downloaded packages are kept beside the tarball (only a download
# cache: every package is still installed afresh). Needs root. Exits with COMMAND's status.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "fresh-root: needs root (chroot and mounts)" >&2; exit 2; }
project=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- bash scripts/test.sh
cache=${MZ_FRESH_ROOT_CACHE:-/var/tmp/mazurelle-ci}
mkdir -p "$cache/apt-archives/partial"
started=$(date +%s)

# The base root, made once. Two runs at the same time make it once between them.
exec 9>"$cache/base.lock"
flock 9
if [ ! -s "$cache/base.tar" ]; then
  if ! command -v debootstrap >/dev/null; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
  fi
  # The machine's own Debian mirror, from either form of its apt sources.
  mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  [ -n "$mirror" ] || mirror=$(awk '/^deb / {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
  [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
  echo "fresh-root: making the base root from $mirror (once)" >&2
  base=$(mktemp -d "$cache/base.XXXXXX")
  if ! debootstrap --variant=minbase bookworm "$base" "$mirror" >"$cache/debootstrap.log" 2>&1; then
    rm -rf --one-file-system "$base"
    echo "fresh-root: debootstrap failed, see $cache/debootstrap.log" >&2
    exit 2
  fi
  # The machine's own apt sources replace debootstrap's single line.
  if [ -s /etc/apt/sources.list.d/debian.sources ]; then
    cp /etc/apt/sources.list.d/debian.sources "$base/etc/apt/sources.list.d/"
    rm -f "$base/etc/apt/sources.list"
  elif [ -s /etc/apt/sources.list ]; then
    cp /etc/apt/sources.list "$base/etc/apt/sources.list"
  fi
  tar -C "$base" -cf "$cache/base.tar.new" . && mv "$cache/base.tar.new" "$cache/base.tar"
  rm -rf --one-file-system "$base"
fi
flock -u 9

root=$(mktemp -d "$cache/root.XXXXXX")
mounted=()
cleanup() {
  local status=$? pid i
  trap - EXIT INT TERM
  # Whatever the command left running in the root (an X server, a print server) goes first,
  # or the mounts would stay busy.
  for pid in /proc/[0-9]*; do
    [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "${pid#/proc/}" 2>/dev/null
  done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[$i]}" 2>/dev/null || umount -l "${mounted[$i]}" 2>/dev/null || true
  done
  if grep -qF " $root/" /proc/mounts; then
    echo "fresh-root: $root still has mounts; left in place" >&2
  else
    rm -rf --one-file-system "$root"
  fi
  echo "fresh-root: exit status $status after $(($(date +%s) - started)) s" >&2
  exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

tar -C "$root" -xf "$cache/base.tar"
chmod 755 "$root" # it becomes /, which every user of the root must be able to enter
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mount_in() { # mount_in TARGET MOUNT-ARGUMENTS...
  mkdir -p "$root/$1"
  local target=$root/$1
  shift
  mount "$@" "$target"
  mounted+=("$target")
}
mount_in proc -t proc proc
mount_in sys -t sysfs sys
# A /dev of the root's own, as a container has: the usual device nodes, its own terminals and
# shared memory. Binding the machine's /dev instead would let a test that replaces a file there
# (a save over /dev/full, say) change the machine itself.
mount_in dev -t tmpfs -o mode=755,nosuid dev
# FUSE and the loop devices' control are the kernel's own, for the tests that mount a USB
# stick's file system on a loop device (they make the loop device node they are given).
for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0 fuse:10:229 \
  loop-control:10:237; do
  IFS=: read -r name major minor <<<"$node"
  mknod -m 666 "$root/dev/$name" c "$major" "$minor"
done
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mount_in dev/pts -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts
ln -s pts/ptmx "$root/dev/ptmx"
mount_in dev/shm -t tmpfs -o mode=1777,nosuid,nodev shm
mount_in var/cache/apt/archives --bind "$cache/apt-archives"
chmod 1777 "$root/tmp"

mkdir -p "$root/work"
git clone -q "$project" "$root/work/project"
echo "fresh-root: running '$*' on $(git -C "$project" rev-parse --short HEAD) in a fresh Debian 12 root" >&2
# MZ_DISPOSABLE_ROOT tells the tests that this root is thrown away afterwards, so they may
# install the program's own package into it.
# The command runs in the background so that a signal to this script is handled at once (the
# clean-up then ends everything in the root).
chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root LANG=C.UTF-8 TERM=dumb CI="${CI:-}" MZ_DISPOSABLE_ROOT=1 \
  /bin/bash -c 'cd /work/project && "$@"' fresh-root "$@" </dev/null &
set +e
wait $!
status=$?
set -e
exit "$status"
