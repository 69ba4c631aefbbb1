#!/bin/sh
# Builds the Debian package with `make package` in a scratch build directory
# and checks it as a distribution would: control fields, the files and where
# they lie (the configuration a conffile in /etc/quirlo, the manual page and
# the documents compressed, copyright and changelog present), a stripped
# program that links the C++ runtime dynamically, a manual page that still
# renders, and no error or warning from lintian where lintian is installed.
# Skipped (77) without dpkg-deb.
# Usage: package_check.sh source-dir
set -eu
src=$1
command -v dpkg-deb >/dev/null 2>&1 || { echo "dpkg-deb not found: skipped"; exit 77; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quirlo-package-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}

env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -C "$src" package BUILD_DIR="$tmp/build" JOBS=4 \
  >"$tmp/make.log" 2>&1 || { cat "$tmp/make.log"; fail "make package"; }
set -- "$tmp"/build/package/quirlo_1.4_*.deb
[ -f "$1" ] || { cat "$tmp/make.log"; fail "no quirlo_1.4_*.deb"; }
deb=$1

[ "$(dpkg-deb -f "$deb" Package)" = quirlo ] || fail "Package is not quirlo"
[ "$(dpkg-deb -f "$deb" Version)" = 1.4 ] || fail "Version is not 1.4"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
dpkg-deb -f "$deb" Description | grep -q 'printable pages' || fail "no Description"
dpkg-deb -f "$deb" Depends | grep -q 'libstdc++6' || fail "Depends lacks libstdc++6"
[ "$(dpkg-deb -I "$deb" conffiles)" = /etc/quirlo/QUIRLO.CFG ] ||
  fail "conffiles is not /etc/quirlo/QUIRLO.CFG: $(dpkg-deb -I "$deb" conffiles)"

dpkg-deb -c "$deb" >"$tmp/contents"
for f in ./usr/bin/quirlo ./etc/quirlo/QUIRLO.CFG ./usr/share/man/man1/quirlo.1.gz \
  ./usr/share/doc/quirlo/copyright ./usr/share/doc/quirlo/changelog.gz \
  ./usr/share/doc/quirlo/README.md.gz ./usr/share/doc/quirlo/examples/sample.txt; do
  grep -q " $f\$" "$tmp/contents" || { cat "$tmp/contents"; fail "$f is not in the package"; }
done
grep -q -e ' ./usr/share/man/man1/quirlo.1$' -e ' ./usr/bin/QUIRLO.CFG$' "$tmp/contents" &&
  fail "the package still holds an uncompressed manual page or bin/QUIRLO.CFG"
grep -q '^-rwxr-xr-x .* ./usr/bin/quirlo$' "$tmp/contents" || fail "./usr/bin/quirlo is not executable"

dpkg-deb -x "$deb" "$tmp/root"
binary=$tmp/root/usr/bin/quirlo
readelf -S "$binary" | grep -q -e '\.symtab' -e '\.debug_' && fail "usr/bin/quirlo is not stripped"
readelf -d "$binary" | grep -q 'NEEDED.*libstdc++' || fail "usr/bin/quirlo links libstdc++ statically"
grep -qa '/etc/quirlo/' "$binary" || fail "usr/bin/quirlo does not look in /etc/quirlo"
page=$tmp/root/usr/share/man/man1/quirlo.1.gz
if command -v man >/dev/null 2>&1; then
  text=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$page" 2>&1)
  echo "$text" | grep -q 'warning' && { echo "$text" | grep 'warning'; fail "the manual page warns"; }
  echo "$text" | grep -q '^NAME' || fail "the manual page does not render"
fi

if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1 ||
    { cat "$tmp/lintian.log"; fail "lintian"; }
else
  echo "lintian not found: its checks skipped"
fi
