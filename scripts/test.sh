#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite: the Linux programs, then the
# Windows programs under Wine. One target only: scripts/test.sh default|asan|tsan|windows.
set -euo pipefail
cd "$(dirname "$0")/.."
# A compiler warning in our own code fails the build here (VARNOK_WERROR=OFF to look past one).
export VARNOK_WERROR="${VARNOK_WERROR:-ON}"

run_linux() {
  local preset="$1"
  bash scripts/install-deps.sh linux
  bash scripts/build.sh "$preset"
  # Tests that start their own windows use Qt's offscreen platform; no display is needed. Every tool
  # a test needs was installed above: a test that would skip for a missing one fails instead.
  VARNOK_TESTS_SKIP_NOTHING=1 QT_QPA_PLATFORM=offscreen ctest --preset "$preset" -j2
}

run_windows() {
  bash scripts/install-deps.sh windows
  # The end-to-end runs drive varnok-run.exe and the GUI against the Linux simulated module, and
  # one settings file goes between the Linux and the Windows build.
  if [ ! -x build/bin/varnok-sim ] || [ ! -x build/bin/varnok-run ] || [ ! -x build/bin/settings_probe ]; then
    bash scripts/install-deps.sh linux
    bash scripts/build.sh default
  fi
  bash scripts/build.sh windows
  VARNOK_TESTS_SKIP_NOTHING=1 ctest --preset windows -j2
}

case "${1:-all}" in
  all)
    run_linux default
    run_windows
    ;;
  windows) run_windows ;;
  default | asan | tsan) run_linux "$1" ;;
  *) echo "usage: scripts/test.sh [all|default|asan|tsan|windows]" >&2; exit 2 ;;
esac
