#!/usr/bin/env bash
# Configures and builds into build/ (or the preset given: default, asan, tsan).
# VARNOK_WERROR=ON in the environment makes every compiler warning in our code an error.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
cmake --preset "$preset" ${VARNOK_WERROR:+"-DVARNOK_WERROR=$VARNOK_WERROR"} >/dev/null
cmake --build --preset "$preset"
