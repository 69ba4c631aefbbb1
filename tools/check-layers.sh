#!/bin/sh
# The folders of src/ form a stack that is used one way: a file may include
# headers of its own folder and of the folders below it, never of one above.
# A folder missing from the order fails too, so that a new one gets its place.
# Usage: check-layers.sh [src-dir]
set -eu
src=${1:-src}

# Lowest first.
LAYERS="platform base text input settings output compose layout run"

rank() {
  i=0
  for layer in $LAYERS; do
    [ "$layer" = "$1" ] && { echo "$i"; return; }
    i=$((i + 1))
  done
  echo -1
}

status=0
for dir in "$src"/*/; do
  folder=$(basename "$dir")
  own=$(rank "$folder")
  if [ "$own" -lt 0 ]; then
    echo "$src/$folder/: not in the layer order ($LAYERS)"
    status=1
    continue
  fi
  for file in "$dir"*.h "$dir"*.cc; do
    [ -e "$file" ] || continue
    # Only project headers name a folder: "layer/unit.h".
    for header in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"/]*\)\/[^"]*".*/\1/p' \
      "$file"); do
      used=$(rank "$header")
      if [ "$used" -lt 0 ] || [ "$used" -gt "$own" ]; then
        echo "$file includes a header of $header/, which is not below $folder/"
        status=1
      fi
    done
  done
done
[ "$status" -eq 0 ] && echo "layers hold: $LAYERS"
exit "$status"
