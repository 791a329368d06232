#!/usr/bin/env bash
# Makes the pictures of the four dialogs as Windows shows them, under Wine on a private Xvfb
# display, into docs/screenshots/windows/ (or the directory given, relative to the repository).
# Needs the Windows build (build-windows/) and the Linux varnok-sim (build/), which plays the module
# on the main window's port list.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots/windows}"
cmake --build build-windows --target varnok-screenshots -j2
[ -x build/bin/varnok-sim ] || cmake --build build --target varnok-sim -j2
scripts/wine-gui-sim.sh start build/bin/varnok-sim >/dev/null
trap 'scripts/wine-gui-sim.sh stop' EXIT
mkdir -p "$out"
scripts/wine-gui-run.sh build-windows/bin/varnok-screenshots.exe "$out"
# The pictures are written with stored deflate blocks; packed again here when Python is there.
if command -v python3 >/dev/null; then
  python3 scripts/png-pack.py "$out"/*.png
fi
