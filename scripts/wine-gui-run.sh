#!/usr/bin/env bash
# Runs a Windows GUI program under Wine (scripts/wine-run.sh: private prefix, /dev/ttyS0 out of
# reach) on a display: the one in $DISPLAY, else a private Xvfb started for this run.
#   scripts/wine-gui-run.sh program.exe [arguments...]
# The prefix is set up once for the GUI: the faces the dialog templates name ("MS UI Gothic",
# "MS Shell Dlg", "MS Shell Dlg 2") are substituted by IPAPGothic (fonts-ipafont-gothic), without
# which every Japanese character shows as a box; windows are not left to a window manager (there is
# none on Xvfb): Wine draws their frames itself, and hiding a window does not wait two seconds for a
# manager's answer; COM9 is mapped to the link that scripts/wine-gui-sim.sh points at the simulated
# module.
# The programs run in the Japanese locale when the machine has it (scripts/install-deps.sh makes
# it): the system's own texts (an edit box's context menu) are then Japanese, as on a Japanese PC.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# A prefix of its own: its COM9 is the simulated module (scripts/wine-gui-sim.sh), and setting it up
# restarts its wineserver, which must not end the programs of the other tests.
prefix="${VARNOK_WINEPREFIX:-$here/../build-windows/wine-prefix-gui}"
export VARNOK_WINEPREFIX="$prefix"
mkdir -p "$prefix"
if locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
fi

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 1 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.05
    done
    if [ -e "/tmp/.X11-unix/X$n" ]; then
      export DISPLAY=":$n"
      trap 'kill $xvfb 2>/dev/null || true' EXIT
      break
    fi
  done
  [ -n "${DISPLAY:-}" ] || { echo "wine-gui-run: no display could be started" >&2; exit 1; }
fi

(
  flock 9
  if [ ! -f "$prefix/.varnok-gui" ]; then
    # The lock is not handed down: the wineserver that this starts outlives the set-up.
    key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
    for face in "MS UI Gothic" "MS Shell Dlg" "MS Shell Dlg 2"; do
      "$here/wine-run.sh" reg add "$key" /v "$face" /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1 9>&-
    done
    "$here/wine-run.sh" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
      >/dev/null 2>&1 9>&-
    "$here/wine-run.sh" reg add 'HKLM\Software\Wine\Ports' /v COM9 /t REG_SZ /d "$prefix/com9" /f \
      >/dev/null 2>&1 9>&-
    # The wineserver reads the port map when it starts.
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    touch "$prefix/.varnok-gui"
  fi
) 9>"$prefix/.gui-lock"

# Wine's desktop process, started with the first window, inherits the program's output and may
# outlive it: the output goes through files, so that whoever reads it sees its end when the
# program ends.
out="$(mktemp)"
err="$(mktemp)"
set +e
"$here/wine-run.sh" "$@" >"$out" 2>"$err" </dev/null
status=$?
set -e
cat "$out"
cat "$err" >&2
rm -f "$out" "$err"
exit "$status"
