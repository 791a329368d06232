#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's private prefix:
#   scripts/wine-run.sh program.exe [arguments...]
# The run ends after $VARNOK_WINE_TIME_LIMIT seconds at the latest (default 250).
# The prefix is $VARNOK_WINEPREFIX, else build-windows/wine-prefix; it is made on first use.
# The program and its wineserver see /dev/null in place of /dev/ttyS0: Wine maps COM1 or COM2 to
# /dev/ttyS0 by itself, which on these machines is the kernel console.
# The wineserver's output (thousands of lines when a pseudo-terminal hangs up) goes to
# <prefix>/wineserver.log, not into the program's output.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
export WINEPREFIX="${VARNOK_WINEPREFIX:-$here/../build-windows/wine-prefix}"
# No Mono or Gecko installer; and winemenubuilder is off, so that a shortcut an installer makes in
# the prefix's Start menu does not become an entry in this machine's own desktop menu.
export WINEARCH=win64 WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

if [ -z "${VARNOK_WINE_SHIELDED:-}" ]; then
  unshare_options=(--mount --propagation private)
  [ "$(id -u)" -eq 0 ] || unshare_options+=(--user --map-current-user)
  exec env VARNOK_WINE_SHIELDED=1 unshare "${unshare_options[@]}" "$0" "$@"
fi
if [ -e /dev/ttyS0 ]; then
  mount --bind /dev/null /dev/ttyS0
fi

mkdir -p "$WINEPREFIX"
# One prefix set-up at a time; later runs find it ready.
(
  flock 9
  if [ ! -f "$WINEPREFIX/.varnok-ready" ]; then
    wineboot -i >>"$WINEPREFIX/wineboot.log" 2>&1
    wineserver -w
    touch "$WINEPREFIX/.varnok-ready"
  fi
) 9>"$WINEPREFIX/.lock"

# A resident wineserver keeps each later start short (0.1 s instead of 1.5 s).
wineserver -p 30 </dev/null >>"$WINEPREFIX/wineserver.log" 2>&1 || true
# The program's output goes through files: a wineserver or Wine service that this start brings up
# inherits them and lives on, and holding the caller's pipe it would keep the caller (ctest)
# waiting for an end of output that never comes.
capture="$(mktemp -d)"
trap 'rm -rf "$capture"' EXIT
# No run may hang its caller: it ends after $VARNOK_WINE_TIME_LIMIT seconds (default 250, below
# ctest's time-out), killed ten seconds later if it does not end by itself.
limit="${VARNOK_WINE_TIME_LIMIT:-250}"
status=0
timeout -k 10 "$limit" wine "$@" </dev/null >"$capture/out" 2>"$capture/err" || status=$?
cat "$capture/out"
cat "$capture/err" >&2
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "wine-run: $1 did not end within $limit s" >&2
fi
exit "$status"
