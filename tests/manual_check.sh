#!/bin/sh
# The manual page renders without a single warning, both through groff as man
# would call it and through man itself, and no rendered line passes the
# 80 columns of a terminal. Skipped (77) without groff.
# Usage: manual_check.sh doc/quirlo.1
set -eu
page=$1
command -v groff >/dev/null 2>&1 || { echo "groff not found: skipped"; exit 77; }

warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "groff warns about $page:"
  echo "$warnings"
  exit 1
fi

if command -v man >/dev/null 2>&1; then
  # In the C locale every rendered character is one byte, which awk counts.
  text=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$page" 2>&1)
  if echo "$text" | grep -q 'warning'; then
    echo "man warns about $page:"
    echo "$text" | grep 'warning'
    exit 1
  fi
  wide=$(echo "$text" | awk 'length($0) > 80 { print NR ": " $0 }')
  if [ -n "$wide" ]; then
    echo "Lines of $page wider than 80 columns:"
    echo "$wide"
    exit 1
  fi
fi
