#!/usr/bin/env bash
# Runs a docs page as written, in WORKDIR: its sh blocks in order, each cpp, json or cmake block
# written first to the file named (`path`:) at the end of the line before it. OSTREL and BUILD
# name the repository and the build tree, and the player and the pack tool are on PATH, as the
# pages set them up. Then every line of the page's text blocks must be a whole line of what the
# commands printed, in the page's order.
# usage: RunPage.sh SOURCE_DIR BUILD_DIR PAGE [WORKDIR]   (default: a fresh folder, removed after)
set -euo pipefail
export OSTREL=$1
export BUILD=$2
page=$3
if [ $# -ge 4 ]; then
  work=$4
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
export PATH="$BUILD/player:$BUILD/ostrel/platform/hotupdate:$BUILD/ostrel/platform/backend:$PATH"
cd "$work"

awk '
  /^```/ {
    if (!inside) {
      inside = 1; lang = substr($0, 4); target = ""
      if ((lang == "cpp" || lang == "json" || lang == "cmake") && match(last, /`[^`]+`:$/)) {
        target = substr(last, RSTART + 1, RLENGTH - 3)
        print "mkdir -p \"$(dirname " target ")\""
        print "cat > " target " <<'"'"'PAGE_EOF'"'"'"
      }
    } else {
      if (target != "") print "PAGE_EOF"
      inside = 0
    }
    next
  }
  inside && lang == "sh" && $0 !~ /^export (OSTREL|BUILD)=/ { print; next }
  inside && target != "" { print; next }
  !inside && NF { last = $0 }
' "$page" > page.sh
awk '/^```/ { inside = !inside; text = inside && substr($0, 4) == "text"; next } inside && text { print }' \
  "$page" > expected.txt

echo "--- the steps of $(basename "$page")"
cat page.sh
echo "--- running them"
(set -euo pipefail; source ./page.sh) > run.log 2>&1 || { cat run.log; echo "a step of the page failed"; exit 1; }
cat run.log
at=0
while IFS= read -r wanted; do
  found=$(tail -n "+$((at + 1))" run.log | grep -n -x -F -- "$wanted" | head -n 1 | cut -d: -f1)
  if [ -z "$found" ]; then
    echo "the page shows a line the run did not print, or not in this order: $wanted"
    exit 1
  fi
  at=$((at + found))
done < expected.txt
echo "--- every line the page shows came, in its order"
