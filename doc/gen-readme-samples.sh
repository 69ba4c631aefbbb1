#!/bin/sh
# Makes every sample of program output that README.md shows, by running the
# built quirlo on files made here (TZ=UTC, fixed file times, no \ptime, so the
# output is the same on every run). README.md marks each sample with
#   <!-- gen:NAME -->  ...  <!-- /gen -->
# and nothing between the two lines is typed by hand.
#
# Usage: gen-readme-samples.sh --print  path/to/quirlo   # the samples, to stdout
#        gen-readme-samples.sh --update path/to/quirlo   # rewrite README.md
#        gen-readme-samples.sh --check  path/to/quirlo   # exit 1 if README.md is stale
set -eu
mode=${1:-}
quirlo=${2:-}
case $mode in --print | --update | --check) ;; *)
  sed -n '10,12s/^# //p' "$0" >&2
  exit 2
  ;;
esac
[ -x "$quirlo" ] || { echo "not an executable: $quirlo" >&2; exit 2; }
quirlo=$(cd "$(dirname "$quirlo")" && pwd)/$(basename "$quirlo")
top=$(cd "$(dirname "$0")/.." && pwd)
readme=$top/README.md
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quirlo-readme-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
blocks=$tmp/blocks
mkdir "$blocks"
TZ=UTC
export TZ

# A run as a terminal shows it: standard output and the console notes
# (standard error) in the order written, CR dropped.
# $1 is the command as shown, $2 the program to run, then its arguments.
session_as() {
  shown=$1
  program=$2
  shift 2
  echo "\$ $shown${*:+ $*}"
  "$program" "$@" 2>&1 | tr -d '\r' || true
}

session() { session_as quirlo "$quirlo" "$@"; }

# The configuration of the first page in README.md: a short page.
page_cfg() {
  cat <<'EOF'
30                        % PageHeight
76                        % PageWidth
1                         % Sided
1                         % TopMargin
1                         % BottomMargin
2                         % EvenMargin
2                         % OddMargin
8                         % TabSize
\page\hfill\filename      % EvenHeader
\filename\hfill\page      % OddHeader
\hfill\ftime              % EvenFooter
\ftime\hfill Page \page of \npages  % OddFooter
1                         % Numbered
1                         % UseHeader
1                         % UseFooter
EOF
}

# A configuration of PageWidth 40, no margins, a header only, every page
# headed by the template $1.
template_cfg() {
  printf '30\n40\n1\n0\n0\n0\n0\n8\n%s\n%s\n\\page\n\\page\n0\n1\n0\n' "$1" "$1"
}

# --- intro: the first page of the sample, as printed --------------------
mkdir "$tmp/intro"
cd "$tmp/intro"
page_cfg >page.cfg
cp "$top/examples/sample.txt" .
touch -d '2024-03-05 09:07' sample.txt
"$quirlo" -c page.cfg sample.txt >/dev/null 2>&1
{
  echo '```'
  head -n 30 QUIRLO.OUT | tr -d '\r'
  echo '```'
} >"$blocks/intro"
{
  echo '```'
  page_cfg
  echo '```'
} >"$blocks/intro-config"

# --- run, usage: what the terminal shows ---------------------------------
mkdir "$tmp/run"
cd "$tmp/run"
cp "$top/examples/QUIRLO.CFG" "$top/examples/sample.txt" .
{
  echo '```'
  session sample.txt
  echo '```'
} >"$blocks/run"
{
  echo '```'
  session
  echo '```'
} >"$blocks/usage"
{
  echo '```'
  session -q sample.txt
  echo '```'
} >"$blocks/quiet"
{
  echo '```'
  echo '$ grep -v "^$" sample.txt | quirlo -q -'
  grep -v '^$' sample.txt | "$quirlo" -q - 2>&1 | tr -d '\r'
  echo '$ head -n 4 QUIRLO.OUT'
  head -n 4 QUIRLO.OUT | tr -d '\r'
  echo '```'
} >"$blocks/stdin"
{
  echo '```'
  session -nmu sample.txt | head -n 4
  echo '...'
  echo '```'
} >"$blocks/wrong-option"
{
  echo '```'
  session -2 sample.txt
  echo '$ ls QUIRLO.*'
  ls QUIRLO.ODD QUIRLO.EVN
  echo '```'
} >"$blocks/two-sided"

# --- several files, -o, -pages ---------------------------------------------
mkdir "$tmp/outputs" "$tmp/outputs/listings"
cd "$tmp/outputs"
cp "$top/examples/QUIRLO.CFG" "$top/examples/sample.txt" .
printf 'first line\nsecond line\n' >notes.txt
{
  echo '```'
  session notes.txt missing.txt sample.txt
  echo "\$ echo \$?"
  "$quirlo" -q notes.txt missing.txt sample.txt >/dev/null 2>&1 || echo $?
  echo '```'
} >"$blocks/several-files"
{
  echo '```'
  session -q -2 -o listings/sample sample.txt
  echo '$ ls listings'
  ls listings
  printf '%s\n' "\$ quirlo -q -o - sample.txt | tr -d '\\r' | head -n 6"
  "$quirlo" -q -o - sample.txt 2>/dev/null | tr -d '\r' | head -n 6
  echo '```'
} >"$blocks/named-output"
{
  echo '```'
  session -pages 2-3 sample.txt
  echo '```'
} >"$blocks/pages"

# --- built-in, print-config: settings without a configuration file --------
# A copy of the program, so that its directory holds no configuration either.
mkdir "$tmp/built-in" "$tmp/built-in/bin"
cd "$tmp/built-in"
cp "$top/examples/sample.txt" .
cp "$quirlo" bin/quirlo
if ! bin/quirlo --print-config 2>&1 >/dev/null | grep -q 'built-in settings used'; then
  # An installed QUIRLO.CFG answers where the samples show none.
  echo "a QUIRLO.CFG is installed in the system configuration directory: no samples" >&2
  [ "$mode" = --check ] && exit 77
  exit 1
fi
{
  echo '```'
  session_as quirlo bin/quirlo sample.txt
  echo '```'
} >"$blocks/built-in"
{
  echo '```'
  printf '%s\n' "\$ quirlo -q -set PageHeight=60 -set 'OddFooter=\\hfill Page \\page of \\npages' -2 --print-config"
  bin/quirlo -q -set PageHeight=60 -set 'OddFooter=\hfill Page \page of \npages' -2 --print-config
  echo '```'
} >"$blocks/print-config"
{
  echo '```'
  session_as quirlo bin/quirlo -q -set PageHeight=100 sample.txt
  session_as quirlo bin/quirlo -q -set Height=60 sample.txt | head -n 6
  echo '...'
  echo '```'
} >"$blocks/set-errors"

# --- templates: the header line of page 3 of 12 for each template --------
mkdir "$tmp/templates" "$tmp/templates/docs"
cd "$tmp/templates"
awk 'BEGIN { for (i = 1; i <= 27 * 12; i++) print "line " i }' >docs/notes.txt
touch -d '1997-02-28 17:45' docs/notes.txt
{
  echo '```'
  printf '%-30s%s\n' 'Template' 'Header of page 3 of 12, between | and |'
  for t in '\filename\hfill\page' '\page\hfill\filename' 'Page \page of \npages' \
    '\hfill Page \page of \npages' '\ftime\hfill{.}\page' '-\hfill{-}-' '\page\hfill' \
    '\hfill{x' '\Page and \pages' 'C:\DOS' '\hfill\page\hfill' '\filename \filename \filename'; do
    template_cfg "$t" >t.cfg
    rm -f QUIRLO.OUT
    if "$quirlo" -c t.cfg docs/notes.txt >out.txt 2>/dev/null; then
      line=$(sed -n 61p QUIRLO.OUT | tr -d '\r')
      printf '%-30s|%s|\n' "$t" "$line"
    else
      printf '%-30s%s\n' "$t" "$(grep 'ERROR' out.txt)"
    fi
  done
  echo '```'
} >"$blocks/templates"

# --- utf8: a page of UTF-8 text laid out by columns ------------------------
mkdir "$tmp/utf8"
cd "$tmp/utf8"
printf '30\n44\n1\n1\n1\n2\n2\n8\n%s\n%s\n%s\n%s\n1\n1\n1\n' \
  '\page\hfill\filename' '\filename\hfill{·}\page' \
  '\hfill— \page / \npages —' '\hfill— \page / \npages —' >utf8.cfg
{
  echo 'Übersicht — Größe, Maß und Fuß'
  echo 'Ελληνικά: Καλημέρα κόσμε'
  echo 'Русский: Съешь же ещё этих мягких французских булок.'
  echo '日本語：全角の文字は二桁を占め、行は文字の途中で切れません。'
  echo '한국어: 한글 음절도 두 칸을 차지합니다.'
  # Vietnamese with its marks as combining characters, which take no column.
  printf 'Tie\314\202\314\201ng Vie\314\243\314\202t, its marks combined\n'
  printf '\tNaïve\tcafé\tfaçade\n'
  echo 'Emoji take two columns: 😀 🎉 ✨, a check mark ✓ one.'
} >welt.txt
touch -d '2024-03-05 09:07' welt.txt
"$quirlo" -q -utf8 -c utf8.cfg welt.txt >/dev/null 2>&1
{
  echo '```'
  tr -d '\r' <QUIRLO.OUT
  echo '```'
} >"$blocks/unicode-page"

# --- troubleshooting: a few reports as they appear -----------------------
mkdir "$tmp/errors"
cd "$tmp/errors"
sed 's/^66 /100/' "$top/examples/QUIRLO.CFG" >QUIRLO.CFG
printf 'text\n' >notes.txt
mkdir bin
cp "$quirlo" bin/quirlo
{
  echo '```'
  session notes.txt
  session_as bin/quirlo bin/quirlo -c missing.cfg notes.txt
  session_as bin/quirlo bin/quirlo -c /nonexistent/missing.cfg notes.txt
  echo '```'
} >"$blocks/errors"

# --- put the blocks into README.md ----------------------------------------
# Replaces what stands between each pair of markers by its sample, indented
# as the opening marker is (a sample may stand in a list item).
fill() {
  awk -v blocks="$blocks" '
    /^ *<!-- gen:[a-z-]+ -->$/ {
      print
      indent = $0
      sub(/<.*/, "", indent)
      name = $0
      sub(/^ *<!-- gen:/, "", name)
      sub(/ -->$/, "", name)
      file = blocks "/" name
      if ((getline line < file) <= 0) { print "no sample " name > "/dev/stderr"; exit 1 }
      do print (line == "" ? "" : indent line); while ((getline line < file) > 0)
      close(file)
      skipping = 1
      next
    }
    /^ *<!-- \/gen -->$/ { skipping = 0 }
    !skipping { print }
  ' "$1"
}

case $mode in
--print)
  for b in "$blocks"/*; do
    echo "<!-- gen:$(basename "$b") -->"
    cat "$b"
    echo "<!-- /gen -->"
  done
  ;;
--update)
  fill "$readme" >"$tmp/README.md"
  cp "$tmp/README.md" "$readme"
  ;;
--check)
  fill "$readme" >"$tmp/README.md"
  if ! diff -u "$readme" "$tmp/README.md"; then
    echo "README.md shows output that the program no longer gives; run"
    echo "  sh doc/gen-readme-samples.sh --update build/quirlo"
    exit 1
  fi
  ;;
esac
