#!/usr/bin/env bash
# Renders the four dialogs offscreen and writes them into docs/screenshots/ (or the directory
# given), with the Japanese font the program maps its template fonts to (fonts-ipafont-gothic).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
build="${BUILD_DIR:-build}"
if [ ! -d "$build" ]; then
  cmake --preset default >/dev/null
fi
cmake --build "$build" --target varnok-screenshots -j2
tool="$(find "$build" -type f -name varnok-screenshots -perm -u+x -printf "%T@ %p\n" | sort -rn | head -n1 | cut -d" " -f2-)"
QT_QPA_PLATFORM=offscreen "$tool" "$out"
