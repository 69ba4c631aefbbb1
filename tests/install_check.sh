#!/bin/sh
# Installs as a user would, with `make install`, into a scratch PREFIX and into
# two scratch DESTDIRs, and checks what lands there: a stripped program that
# links the C++ runtime dynamically, the default configuration in
# PREFIX/etc/quirlo, found from any directory (by path, through PATH, and by a
# copy of the program elsewhere), the compressed documents, and `make
# uninstall` removing exactly what each install put in place.
# Usage: install_check.sh source-dir
set -eu
src=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quirlo-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}
# A fresh front end: nothing of a calling make (BUILD_DIR, SANITIZE) leaks in.
front() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -C "$src" BUILD_DIR="$tmp/build" JOBS=4 \
    PREFIX="$prefix" "$@" >"$tmp/make.log" 2>&1 || { cat "$tmp/make.log"; fail "make $*"; }
}
prefix=$tmp/prefix

front install
for f in bin/quirlo etc/quirlo/QUIRLO.CFG share/man/man1/quirlo.1.gz \
  share/doc/quirlo/README.md.gz share/doc/quirlo/changelog.gz share/doc/quirlo/copyright \
  share/doc/quirlo/examples/listing.cfg; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ ! -e "$prefix/bin/QUIRLO.CFG" ] || fail "a configuration is installed beside the program"
[ -x "$prefix/bin/quirlo" ] || fail "bin/quirlo is not executable"
readelf -S "$prefix/bin/quirlo" | grep -q -e '\.symtab' -e '\.debug_' && fail "bin/quirlo is not stripped"
readelf -d "$prefix/bin/quirlo" | grep -q 'NEEDED.*libstdc++' ||
  fail "bin/quirlo does not link libstdc++ dynamically"
gzip -t "$prefix/share/man/man1/quirlo.1.gz" || fail "quirlo.1.gz is not gzip data"

mkdir "$tmp/work" "$tmp/copy"
cd "$tmp/work"
awk 'BEGIN { for (i = 1; i <= 70; i++) print "line " i }' >file.txt
# The default layout: header on line 4 of 66, margin 10, 80 columns wide.
header=$(printf '%10s%-79s1' '' 'FILE.TXT')

# $1 is the header expected on page 1, the rest the command.
check_run() {
  want=$1
  shift
  status=0
  "$@" file.txt >out.txt 2>err.txt || status=$?
  [ "$status" -eq 0 ] || { cat out.txt err.txt; fail "$* file.txt: exit status $status"; }
  grep -q '^Output written to QUIRLO.OUT.$' out.txt || { cat out.txt; fail "$*: no closing message"; }
  [ -f QUIRLO.OUT ] || fail "$*: no QUIRLO.OUT"
  [ "$(wc -l <QUIRLO.OUT)" -eq 132 ] || fail "$*: QUIRLO.OUT is not two pages of 66 lines"
  [ "$(sed -n 4p QUIRLO.OUT | tr -d '\r')" = "$want" ] ||
    fail "$*: page 1 does not have the header '$want': $(sed -n 4p QUIRLO.OUT)"
  rm QUIRLO.OUT
}

check_run "$header" "$prefix/bin/quirlo"
(
  PATH="$prefix/bin:$PATH"
  export PATH
  check_run "$header" quirlo
)
cp "$prefix/bin/quirlo" "$tmp/copy/quirlo"
check_run "$header" "$tmp/copy/quirlo"
# A configuration beside a copied program comes before the installed one.
sed 's/^\\filename\\hfill\\page /BESIDE /' "$src/examples/QUIRLO.CFG" >"$tmp/copy/QUIRLO.CFG"
check_run "$(printf '%10sBESIDE' '')" "$tmp/copy/quirlo"
[ ! -e QUIRLO.CFG ] || fail "a QUIRLO.CFG appeared in the working directory"

# One manifest for each place: uninstalling one install leaves the others.
for stage in a b; do front install DESTDIR="$tmp/$stage"; done
[ -f "$tmp/a$prefix/etc/quirlo/QUIRLO.CFG" ] || fail "DESTDIR install misses the configuration"
front uninstall DESTDIR="$tmp/a"
[ -z "$(find "$tmp/a" -type f)" ] || fail "uninstall left files in DESTDIR a: $(find "$tmp/a" -type f)"
[ -x "$tmp/b$prefix/bin/quirlo" ] || fail "uninstalling DESTDIR a removed DESTDIR b's program"
front uninstall DESTDIR="$tmp/b"
front uninstall
[ -z "$(find "$prefix" -type f)" ] || fail "uninstall left files in PREFIX: $(find "$prefix" -type f)"
[ ! -d "$prefix/etc/quirlo" ] || fail "uninstall left PREFIX/etc/quirlo"
