#!/usr/bin/env bash
# Installs what is needed, builds, starts the simulated module as COM9 and opens the GUI on it.
# Without a display it says so and runs the test items headlessly against the module instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh default >/dev/null

bin=build/bin
com=9
headless=1
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$bin/Varnok_test" ]; then
  headless=0
fi

ready=$(mktemp)
"$bin/varnok-sim" --com "$com" > "$ready" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; rm -f "$ready"' EXIT
for _ in $(seq 1 50); do
  [ -s "$ready" ] && break
  sleep 0.1
done
echo "Simulated module: $(head -n 1 "$ready")" >&2

if [ "$headless" -eq 0 ]; then
  # With no port saved yet, the window's list opens on the first port that looks like a module:
  # the simulated module, a registered virtual port.
  "$bin/Varnok_test"
else
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running the eighteen test items" >&2
  echo "headlessly on COM$com with varnok-run instead." >&2
  "$bin/varnok-run" --com "$com" --all --network 0 --apn demo.example --user demo --password secret \
    --phone 09012345678 --message "Hello from Varnok test" --index 1 --t3412 10 \
    --tcp-address 192.0.2.10 --tcp-port 5000
fi
