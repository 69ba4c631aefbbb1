#!/bin/sh
# Makes sure the Debian packages named as arguments are installed. As root the
# missing ones are installed with apt-get; otherwise the one command that
# installs them is printed and the build stops. Where there is no dpkg (not a
# Debian system) nothing is checked: the build itself then says what it lacks.
# Usage: ensure-packages.sh package...
set -eu
command -v dpkg-query >/dev/null 2>&1 || exit 0
missing=
for p in "$@"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$status" in
    *" installed") ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null
  # shellcheck disable=SC2086
  apt-get install -y -qq $missing >/dev/null
else
  echo "Missing Debian packages. Install them with:"
  echo "  sudo apt-get install -y$missing"
  exit 1
fi
