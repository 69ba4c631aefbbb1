#!/bin/sh
# Installs into a scratch DESTDIR, as `make install DESTDIR=...` does, and runs
# the installed quirlo from another directory that holds no QUIRLO.CFG: it must
# find the default configuration beside itself, when started by its path and
# when found on PATH (argv[0] without a "/").
# Usage: install_check.sh path/to/cmake build-dir
set -eu
cmake=$1
build=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quirlo-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}

DESTDIR="$tmp/root" "$cmake" --install "$build" --prefix /usr/local >"$tmp/install.log" ||
  { cat "$tmp/install.log"; fail "cmake --install"; }
prefix="$tmp/root/usr/local"
for f in bin/quirlo bin/QUIRLO.CFG share/man/man1/quirlo.1; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/quirlo" ] || fail "bin/quirlo is not executable"

mkdir "$tmp/work"
cd "$tmp/work"
awk 'BEGIN { for (i = 1; i <= 70; i++) print "line " i }' >file.txt
# The default layout: header on line 4 of 66, margin 10, 80 columns wide.
header=$(printf '%10s%-79s1' '' 'FILE.TXT')

check_run() {
  status=0
  "$@" file.txt >out.txt 2>err.txt || status=$?
  [ "$status" -eq 0 ] || { cat out.txt err.txt; fail "$* file.txt: exit status $status"; }
  grep -q '^Output written to QUIRLO.OUT.$' out.txt || { cat out.txt; fail "$*: no closing message"; }
  [ -f QUIRLO.OUT ] || fail "$*: no QUIRLO.OUT"
  [ "$(wc -l <QUIRLO.OUT)" -eq 132 ] || fail "$*: QUIRLO.OUT is not two pages of 66 lines"
  [ "$(sed -n 4p QUIRLO.OUT | tr -d '\r')" = "$header" ] ||
    fail "$*: page 1 does not have the default header: $(sed -n 4p QUIRLO.OUT)"
  rm QUIRLO.OUT
}

check_run "$prefix/bin/quirlo"
(
  PATH="$prefix/bin:$PATH"
  export PATH
  check_run quirlo
)
[ ! -e QUIRLO.CFG ] || fail "a QUIRLO.CFG appeared in the working directory"
