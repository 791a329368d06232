#!/usr/bin/env bash
# One group of the GUI tests, run by the Windows ui_tests.exe under Wine on a private Xvfb display
# (scripts/wine-gui-run.sh):
#   wine_ui_tests.sh UI_TESTS_EXE GTEST_FILTER [module]
# With "module", the Linux simulated module ($VARNOK_SIM) is started for this group alone, so that
# every group finds it as a fresh module, and mapped as COM9 (scripts/wine-gui-sim.sh).
# The Wine run has a time limit of its own ($VARNOK_WINE_TIME_LIMIT, below ctest's).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/test_script.sh"
: "${VARNOK_SCRIPTS:?}"
exe="$1"
filter="$2"
if [ "${3:-}" = module ]; then
  : "${VARNOK_SIM:?}"
  need_linux_programs "$VARNOK_SIM"
  trap '"$VARNOK_SCRIPTS/wine-gui-sim.sh" stop' EXIT
  "$VARNOK_SCRIPTS/wine-gui-sim.sh" start "$VARNOK_SIM" >/dev/null
fi
"$VARNOK_SCRIPTS/wine-gui-run.sh" "$exe" --gtest_filter="$filter" --gtest_brief=1
