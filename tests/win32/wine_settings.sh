#!/usr/bin/env bash
# One settings file handed between the Linux and the Windows build (settings_probe of each):
#   1. the Linux build saves a password (PASSWORD1, the "vk1:" form);
#   2. the Windows build, under Wine, loads the file: that form does not open there and loads as the
#      plain text it is; it saves a password of its own (PASSWORD0, the "vkdp1:" form) and writes
#      PASSWORD1 back exactly as read;
#   3. a second Windows run opens its own password again and, changing nothing, writes every line
#      back as it was (its own password sealed afresh);
#   4. the Linux build opens its own password again and keeps the Windows form as read.
#
# Environment (tests/win32/CMakeLists.txt): VARNOK_SETTINGS_PROBE_EXE, VARNOK_SETTINGS_PROBE_LINUX,
# VARNOK_WINE_RUN, VARNOK_WINEPREFIX.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/test_script.sh"
: "${VARNOK_SETTINGS_PROBE_EXE:?}" "${VARNOK_SETTINGS_PROBE_LINUX:?}" "${VARNOK_WINE_RUN:?}" "${VARNOK_WINEPREFIX:?}"
need_linux_programs "$VARNOK_SETTINGS_PROBE_LINUX"
export VARNOK_WINEPREFIX

work="$(mktemp -d "${TMPDIR:-/tmp}/varnok-wine-settings.XXXXXX")"
trap 'rm -rf "$work"' EXIT
ini="$work/Varnok_test.ini"
windows_ini="Z:${ini//\//\\}"
export VARNOK_CONFIG_DIR="$work/linux-config"  # the Linux key, private to this run

fail() {
  echo "FAILED: $*" >&2
  [ -f "$ini" ] && { echo "--- the file:" >&2; cat -A "$ini" >&2; }
  exit 1
}
line() { sed -n "s/^$1=//p" "$2" | tr -d '\r'; }
linux_probe() { "$VARNOK_SETTINGS_PROBE_LINUX" "$ini" "$@" >"$work/out" || fail "the Linux build: exit $?"; tr -d '\r' <"$work/out" >"$work/loaded"; }
windows_probe() {
  "$VARNOK_WINE_RUN" "$VARNOK_SETTINGS_PROBE_EXE" "$windows_ini" "$@" >"$work/out" || fail "the Windows build: exit $?"
  tr -d '\r' <"$work/out" >"$work/loaded"
}

linux_probe "1=linux-secret"
linux_form="$(line PASSWORD1 "$ini")"
[[ "$linux_form" == vk1:* ]] || fail "the Linux build did not write the vk1: form: $linux_form"

windows_probe "0=windows-secret"
[ "$(line PASSWORD1 "$work/loaded")" = "$linux_form" ] || fail "the Linux form did not load as its plain text under Windows"
windows_form="$(line PASSWORD0 "$ini")"
[[ "$windows_form" == vkdp1:* ]] || fail "the Windows build did not write the vkdp1: form: $windows_form"
[ "$(line PASSWORD1 "$ini")" = "$linux_form" ] || fail "the Windows build did not write the Linux form back as read"
grep -q "windows-secret\|linux-secret" "$ini" && fail "a password stands in plain text in the file"

cp "$ini" "$work/before"
windows_probe
[ "$(line PASSWORD0 "$work/loaded")" = "windows-secret" ] || fail "a second Windows run did not open its own password"
[ "$(line PASSWORD1 "$work/loaded")" = "$linux_form" ] || fail "the Linux form did not load as read the second time"
# An opened password is sealed afresh at every save; every other line stays as it was.
cmp -s <(grep -v '^PASSWORD0=' "$work/before") <(grep -v '^PASSWORD0=' "$ini") ||
  fail "saving without a change altered the file"
windows_form="$(line PASSWORD0 "$ini")"
[[ "$windows_form" == vkdp1:* ]] || fail "the second Windows save did not write the vkdp1: form: $windows_form"

linux_probe
[ "$(line PASSWORD1 "$work/loaded")" = "linux-secret" ] || fail "the Linux build did not open its own password after the Windows saves"
[ "$(line PASSWORD0 "$work/loaded")" = "$windows_form" ] || fail "the Windows form did not load as its plain text under Linux"
[ "$(line PASSWORD0 "$ini")" = "$windows_form" ] || fail "the Linux build did not write the Windows form back as read"
echo "passed"
