#!/bin/sh
# Runs every fuzzer of a fuzz build for a few seconds from its seed corpus.
# Usage: sh fuzz/smoke.sh BUILD_DIR SECONDS. New inputs go to a scratch corpus,
# so the seeds in fuzz/corpus/ stay as they are; a finding fails the script
# and leaves its reproducer in the current directory.
set -eu
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quirlo-fuzz-smoke-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
for target in config run template; do
  mkdir "$scratch/$target"
  # The run fuzzer's texts must be able to cross the 4096-byte stream blocks.
  case $target in
    run) dict=run.dict max_len=20000 ;;
    *) dict=template.dict max_len=4096 ;;
  esac
  echo "fuzz-smoke: ${target}_fuzzer for ${seconds}s"
  "$build/${target}_fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$PWD/" -dict="$here/$dict" \
    "$scratch/$target" "$here/corpus/$target" 2>"$scratch/$target.log" || {
    cat "$scratch/$target.log"
    echo "fuzz-smoke: ${target}_fuzzer found a fault"
    exit 1
  }
  grep -E '^stat::number_of_executed_units' "$scratch/$target.log" || true
done
