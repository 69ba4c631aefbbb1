#!/bin/sh
# What a new user on a new machine meets: a minimal Debian root (debootstrap's
# minbase with git, make and ca-certificates alone), entered with chroot as
# root, gets a clone of the repository in root's home directory (mode 0700)
# and runs `make demo`, then `make test` there; both must pass.
#
# The clone is of the repository's HEAD, its committed state: work not yet
# committed is not tested. The base root is made once and kept as a tarball
# in the cache; each run unpacks a pristine copy of it, and removes it at the
# end. The packages that the runs download are kept beside the tarball, so
# that a second run does not fetch them again; each run still installs them.
#
# Usage: test-fresh.sh [repository]    (default: the one holding the current
# directory). Environment: SUITE (bookworm), MIRROR (the host's Debian
# mirror), JOBS (passed on to make), XDG_CACHE_HOME. Needs root.
set -eu

if [ "$(id -u)" -ne 0 ]; then
  echo "make test-fresh needs root: it makes a Debian root with debootstrap and enters it with chroot."
  exit 1
fi

SUITE=${SUITE:-bookworm}
VARIANT=minbase
INCLUDE=git,make,ca-certificates
# git only reads the checkout here; as root (`sudo make test-fresh`) it must
# not refuse one that another user owns.
git_as_root() {
  git -c safe.directory='*' "$@"
}
repo=$(git_as_root -C "${1:-.}" rev-parse --show-toplevel)
commit=$(git_as_root -C "$repo" rev-parse HEAD)
here=$(dirname "$0")

sh "$here/ensure-packages.sh" debootstrap || true
if ! command -v debootstrap >/dev/null 2>&1; then
  echo "make test-fresh needs debootstrap, which is not installed and could not be."
  exit 1
fi

# The mirror this machine's own apt uses, which it is known to reach.
host_mirror() {
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
    2>/dev/null |
    sed -n -e 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) .*/\2/p' -e 's/^URIs: *\([^ ]*\).*/\1/p' |
    grep -E '/debian/?$' | head -n 1
}
MIRROR=${MIRROR:-$(host_mirror)}
MIRROR=${MIRROR:-http://deb.debian.org/debian}

cache=${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/quirlo
base=$cache/root-$SUITE-$VARIANT-$(echo "$INCLUDE" | tr , -).tar
archives=$cache/apt-archives-$SUITE
mkdir -p "$cache" "$archives"

# What this run made, undone on every way out: the mounts in the reverse
# order of their making, then the directories, which are removed only when
# nothing is mounted in them any more (a device directory bound in, above all).
mounts=
dirs=
cleanup() {
  for m in $mounts; do
    umount -R -l "$m" || echo "Could not unmount $m."
  done
  for d in $dirs; do
    if grep -q " $d/" /proc/mounts; then
      echo "Left $d in place: something is still mounted in it."
    else
      rm -rf --one-file-system "$d"
    fi
  done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Usage: mount_in directory mount-option...
mount_in() {
  point=$1
  shift
  mount "$@" "$point"
  mounts="$point $mounts"
}

seconds_since() {
  echo $(($(date +%s) - $1))
}

if [ ! -f "$base" ]; then
  echo "Making the base root ($SUITE, $VARIANT, with $INCLUDE) from $MIRROR, kept in $base"
  start=$(date +%s)
  new=$(mktemp -d "$cache/new-root.XXXXXX")
  dirs="$new"
  debootstrap --variant="$VARIANT" --include="$INCLUDE" "$SUITE" "$new/root" "$MIRROR" \
    >"$new/log" 2>&1 || { tail -n 20 "$new/log"; exit 1; }
  # The packages that debootstrap fetched: a fresh machine has none of them.
  rm -f "$new/root/var/cache/apt/archives/"*.deb
  tar -C "$new/root" --numeric-owner -cf "$new/root.tar" .
  mv "$new/root.tar" "$base"
  echo "Base root made in $(seconds_since "$start") s."
fi

run=$(mktemp -d "${TMPDIR:-/tmp}/quirlo-fresh.XXXXXX")
dirs="$dirs $run"
root=$run/root
mkdir "$root"
tar -C "$root" --numeric-owner -xf "$base"
rm -f "$root/etc/resolv.conf"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount_in "$root/proc" -t proc proc
mount_in "$root/dev" --rbind /dev
# Unmounting the root's /dev must not unmount the host's.
mount --make-rslave "$root/dev"
mount_in "$root/tmp" -t tmpfs -o mode=1777 tmpfs
mount_in "$root/var/cache/apt/archives" --bind "$archives"

git_as_root clone -q "$repo" "$root/root/quirlo"
git_as_root -C "$root/root/quirlo" checkout -q "$commit"
echo "Fresh $SUITE root in $root; /root is $(stat -c %a "$root/root"); testing $commit"

# As root logs in: a clean environment, in the home directory.
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin sh -c "cd /root/quirlo && $1"
}
for target in demo test; do
  start=$(date +%s)
  log=$cache/fresh-$target.log
  if ! in_root "make $target ${JOBS:+JOBS=$JOBS}" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "make $target failed in the fresh root after $(seconds_since "$start") s (log: $log)."
    exit 1
  fi
  echo "make $target passed in the fresh root in $(seconds_since "$start") s (log: $log)."
done
