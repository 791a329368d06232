#!/usr/bin/env bash
# The simulated module for the Windows GUI tests under Wine: the Linux varnok-sim, reached by the
# Windows programs of the GUI prefix as COM9 (scripts/wine-gui-run.sh maps COM9 to a link in the
# prefix; this script points that link at the module's pseudo-terminal).
#   scripts/wine-gui-sim.sh start <varnok-sim> [options for varnok-sim...]
#   scripts/wine-gui-sim.sh stop
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
prefix="${VARNOK_WINEPREFIX:-$here/../build-windows/wine-prefix-gui}"
state="$prefix/sim"
mkdir -p "$state"

case "${1:-}" in
  start)
    sim="$2"
    shift 2
    "$0" stop
    mkdir -p "$state/ports"
    chmod 700 "$state/ports"
    # The module's own registry of ports stays private to this run.
    VARNOK_PORT_DIR="$state/ports" setsid "$sim" --com 9 "$@" >"$state/out" 2>"$state/err" </dev/null &
    echo $! >"$state/pid"
    for _ in $(seq 1 100); do
      grep -q "^COM9 " "$state/out" 2>/dev/null && break
      sleep 0.05
    done
    device="$(sed -n 's/^COM9 //p' "$state/out")"
    [ -n "$device" ] || { echo "wine-gui-sim: the simulated module did not start" >&2; cat "$state/err" >&2; exit 1; }
    ln -sfn "$device" "$prefix/com9"
    echo "COM9 -> $device"
    ;;
  stop)
    if [ -f "$state/pid" ]; then
      kill "$(cat "$state/pid")" 2>/dev/null || true
      rm -f "$state/pid"
    fi
    ;;
  *)
    echo "usage: $0 start <varnok-sim> [options...] | stop" >&2
    exit 2
    ;;
esac
