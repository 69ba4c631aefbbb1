#!/bin/sh
# Paginates the bundled sample with the bundled configuration in a scratch
# copy of this folder, so that nothing in the repository changes: as text,
# then the same pages as a PDF.
# Usage: demo.sh path/to/quirlo scratch-dir
set -eu
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
examples=$(cd "$(dirname "$0")" && pwd)
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
cp "$examples/QUIRLO.CFG" "$examples/sample.txt" "$scratch/"
cd "$scratch"
status=0
"$binary" sample.txt || status=$?
echo
echo "The pages are in $(pwd):"
for f in QUIRLO.OUT QUIRLO.ODD QUIRLO.EVN; do [ -f "$f" ] && ls -l "$f"; done
if [ -f QUIRLO.OUT ]; then
  lines=$(awk '!/^[[:space:]]*(%|$)/ { print $1; exit }' QUIRLO.CFG)
  echo
  echo "Its first page ($lines lines, CR LF line ends shown as plain lines):"
  echo "------------------------------------------------------------------------"
  head -n "$lines" QUIRLO.OUT | tr -d '\r'
  echo "------------------------------------------------------------------------"
fi
echo
echo "The same pages as a PDF (quirlo -q -pdf sample.txt):"
"$binary" -q -pdf sample.txt || status=$?
if [ -f QUIRLO.PDF ]; then
  ls -l QUIRLO.PDF
  if command -v pdfinfo >/dev/null 2>&1; then
    pdfinfo QUIRLO.PDF | grep -E '^(Pages|Page size):'
  fi
  echo "Open $(pwd)/QUIRLO.PDF in a PDF viewer, or print it: lp QUIRLO.PDF"
fi
exit $status
