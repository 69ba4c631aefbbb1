#!/bin/sh
# Builds the Debian package into a scratch directory and checks its control
# fields and that it holds the installed files. Skipped (77) without dpkg-deb.
# Usage: package_check.sh path/to/cpack build-dir/CPackConfig.cmake
set -eu
cpack=$1
config=$2
command -v dpkg-deb >/dev/null 2>&1 || { echo "dpkg-deb not found: skipped"; exit 77; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quirlo-package-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}

"$cpack" --config "$config" -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack"; }
set -- "$tmp"/quirlo_1.4_*.deb
[ -f "$1" ] || { ls "$tmp"; fail "no quirlo_1.4_*.deb"; }
deb=$1

[ "$(dpkg-deb -f "$deb" Package)" = quirlo ] || fail "Package is not quirlo"
[ "$(dpkg-deb -f "$deb" Version)" = 1.4 ] || fail "Version is not 1.4"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
dpkg-deb -f "$deb" Description | grep -q 'printable pages' || fail "no Description"

dpkg-deb -c "$deb" >"$tmp/contents"
for f in ./usr/bin/quirlo ./usr/bin/QUIRLO.CFG ./usr/share/man/man1/quirlo.1; do
  grep -q " $f\$" "$tmp/contents" || { cat "$tmp/contents"; fail "$f is not in the package"; }
done
grep -q '^-rwxr-xr-x .* ./usr/bin/quirlo$' "$tmp/contents" || fail "./usr/bin/quirlo is not executable"
