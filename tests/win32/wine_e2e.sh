#!/usr/bin/env bash
# End-to-end runs of varnok-run.exe under Wine against the Linux simulated module:
#   wine_e2e.sh CASE
# CASE: items (1, 2, 5 and 0 with its restart and reopen), error_reply, silent_module, list,
# all_same_log (--all, log bytes compared with the Linux varnok-run's).
#
# Environment (set by ctest, tests/win32/CMakeLists.txt):
#   VARNOK_RUN_EXE    varnok-run.exe            VARNOK_WINE_RUN  scripts/wine-run.sh
#   VARNOK_SIM        the Linux varnok-sim       VARNOK_RUN_LINUX the Linux varnok-run
#   VARNOK_WINEPREFIX the Wine prefix of these runs (its own: mapping a port restarts its wineserver)
#
# The module's pseudo-terminal is COM7 in the prefix: the registry maps COM7 to a symbolic link
# beside the prefix, and a follower keeps that link on the simulated module's current
# pseudo-terminal (a new one after every restart). Wine itself never sees /dev/ttyS0
# (scripts/wine-run.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/test_script.sh"

case_name="$1"
com=7
: "${VARNOK_RUN_EXE:?}" "${VARNOK_WINE_RUN:?}" "${VARNOK_SIM:?}" "${VARNOK_WINEPREFIX:?}"
need_linux_programs "$VARNOK_SIM" ${VARNOK_RUN_LINUX:+"$VARNOK_RUN_LINUX"}

link="$VARNOK_WINEPREFIX/varnok-com$com"
work="$(mktemp -d "${TMPDIR:-/tmp}/varnok-wine-e2e.XXXXXX")"
export VARNOK_PORT_DIR="$work/ports"  # the simulated module's registration, private to this run
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  for f in "$work"/*.out "$work"/*.err; do
    [ -s "$f" ] && { echo "--- $f" >&2; tail -n 40 "$f" >&2; }
  done
  exit 1
}

# The prefix and its COM7 mapping, once. The wineserver reads the mapping only when it starts.
map_port() {
  mkdir -p "$VARNOK_WINEPREFIX"
  (
    flock 9
    if [ ! -f "$VARNOK_WINEPREFIX/.varnok-com$com" ]; then
      "$VARNOK_WINE_RUN" reg add 'HKLM\Software\Wine\Ports' /v "COM$com" /t REG_SZ /d "$link" /f >/dev/null
      WINEPREFIX="$VARNOK_WINEPREFIX" wineserver -k 2>/dev/null || true
      WINEPREFIX="$VARNOK_WINEPREFIX" wineserver -w 2>/dev/null || true
      touch "$VARNOK_WINEPREFIX/.varnok-com$com"
    fi
  ) 9>"$VARNOK_WINEPREFIX/.lock-ports"
}

# Starts the simulated module (extra options: faults) and the link follower.
start_module() {
  "$VARNOK_SIM" --com "$com" --guard-ms 0 --tcp-connect-delay-ms 0 "$@" >"$work/sim.out" 2>"$work/sim.err" &
  pids+=($!)
  for _ in $(seq 1 100); do
    [ -f "$VARNOK_PORT_DIR/COM$com" ] && break
    sleep 0.05
  done
  [ -f "$VARNOK_PORT_DIR/COM$com" ] || fail "the simulated module did not come up"
  (
    current=""
    while :; do
      device="$(sed -n 's/^device=//p' "$VARNOK_PORT_DIR/COM$com" 2>/dev/null || true)"
      if [ -n "$device" ] && [ -e "$device" ]; then
        if [ "$device" != "$current" ]; then
          ln -sfn "$device" "$link.new" && mv -T "$link.new" "$link"
          current="$device"
        fi
      elif [ -n "$current" ]; then
        # The module is restarting: the port is away, as "\\.\COM7" would be on Windows.
        rm -f "$link"
        current=""
      fi
      sleep 0.02
    done
  ) &
  pids+=($!)
  for _ in $(seq 1 100); do
    [ -e "$link" ] && break
    sleep 0.05
  done
}

stop_module() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}

answers=(--network 0 --apn demo.example --user demo --password secret --phone 09012345678
         --message "Hello from Varnok test" --index 1 --t3412 10 --tcp-address 192.0.2.10 --tcp-port 5000)

# Runs varnok-run.exe; its status goes to $work/<name>.status.
run_windows() {
  local name="$1"
  shift
  local status=0
  "$VARNOK_WINE_RUN" "$VARNOK_RUN_EXE" "$@" >"$work/$name.out" 2>"$work/$name.err" || status=$?
  echo "$status" >"$work/$name.status"
}

# The log with what depends on the moment of the run taken out: the clock the module is set to;
# the NMEA sentences (their times, how many arrive in a pause, and where between the commands they
# fall while positioning runs); the dots of the reopen loop (one per attempt); the GNSS status events, which come
# whenever the module's positioning moves on; and the empty lines and the data prompt "> ", whose
# place beside the next command depends on when its bytes arrive.
comparable_log() {
  sed -E -e 's/(CCLK[=:] ?)"[^"]*"/\1"<time>"/' -e 's/^> //' "$1" |
    awk '/^\$GP/ { next }
         # The dots line of a restart: how many dots, and the cause of a failed reopen shown among
         # them while the module is away, depend on timing and on how each system reports the node.
         { bare = $0; gsub(/\([^()]*(\([^()]*\))?[^()]*\)/, "", bare) }
         bare ~ /^\.+\r?$/ { print "<dots>"; next }
         /^\+GNSSEV: 2,/ { next }
         /^\r?$/ { next }
         { print }'
}

map_port
case "$case_name" in
  items)
    start_module
    run_windows items --com "$com" --item 1 --item 2 --item 5 --item 0 "${answers[@]}"
    [ "$(cat "$work/items.status")" = 0 ] || fail "items 1, 2, 5, 0 did not all pass"
    for item in 1 2 5 0; do
      grep -q "^varnok-run: item $item \".*\": completed" "$work/items.err" || fail "item $item did not complete"
    done
    grep -q 'VRNK-LTEM' "$work/items.out" || fail "the firmware revision is not in the log"
    grep -q '^+CSQ: ' "$work/items.out" || fail "the signal strength is not in the log"
    grep -q 'AT+CFUN=1,1' "$work/items.out" || fail "item 0 did not restart the module"
    # After the restart the port was reopened and the module answered again.
    awk '/AT\+CFUN=1,1/ { restarted = 1; next } restarted && /^OK\r?$/ { ok++ } END { exit ok >= 1 ? 0 : 1 }' \
      "$work/items.out" || fail "no reply after the restart and reopen"
    ;;
  error_reply)
    start_module --error AT+CSQ --error-text '+CME ERROR: 30'
    run_windows error --com "$com" --item 2
    [ "$(cat "$work/error.status")" = 1 ] || fail "an error reply must fail the item (exit 1)"
    grep -q '^+CME ERROR: 30' "$work/error.out" || fail "the error reply is not in the log"
    grep -q 'item 2 ".*": failed' "$work/error.err" || fail "item 2 not reported failed"
    ;;
  silent_module)
    start_module --silent AT+CGMR
    run_windows silent --com "$com" --item 1
    [ "$(cat "$work/silent.status")" = 1 ] || fail "a silent module must fail the item (exit 1)"
    grep -q 'timeout\.$' "$work/silent.out" || fail "\"timeout.\" is not in the log"
    ;;
  list)
    start_module
    run_windows list --list
    [ "$(cat "$work/list.status")" = 0 ] || fail "--list failed"
    grep -q "^COM$com"$'\t' "$work/list.out" || fail "COM$com is not listed"
    ;;
  all_same_log)
    : "${VARNOK_RUN_LINUX:?}"
    start_module
    "$VARNOK_RUN_LINUX" --com "$com" --all "${answers[@]}" >"$work/linux.out" 2>"$work/linux.err" ||
      fail "the Linux runner failed"
    stop_module
    start_module
    run_windows windows --com "$com" --all "${answers[@]}"
    [ "$(cat "$work/windows.status")" = 0 ] || fail "varnok-run.exe --all failed"
    if ! cmp -s <(comparable_log "$work/linux.out") <(comparable_log "$work/windows.out"); then
      diff <(comparable_log "$work/linux.out" | cat -A) <(comparable_log "$work/windows.out" | cat -A) | head -n 40 >&2
      fail "the logs differ"
    fi
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "passed: $case_name"
