#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite (preset: default, asan or tsan).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/install-deps.sh
bash scripts/build.sh "$preset"
# Tests that start their own windows use Qt's offscreen platform; no display is needed.
export QT_QPA_PLATFORM=offscreen
ctest --preset "$preset" -j2
