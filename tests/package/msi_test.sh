#!/usr/bin/env bash
# The Windows installer, built from this build tree (scripts/windows-packages.sh) and taken through
# what an administrator does with it, under Wine in a fresh prefix of its own:
#   - read back with msitools: the programs under Program Files\Varnok test, the Japanese and
#     English shortcut, a per-machine installation, the version and the upgrade code of the sources;
#   - msiexec /i /qn: the programs, the Start-menu shortcut and the entry in the installed programs
#     are there; the installed varnok-run.exe answers --version, --help and --list (which shows the
#     simulated module's COM9); the installed Varnok_test.exe opens its main window (a screenshot
#     is kept in BUILD_DIR/package-msi/) and, closed, saves its settings in the user's
#     %APPDATA%\varnok-test, not under Program Files;
#   - the same installer as a later version installed over it: one entry, the later version;
#   - msiexec /x /qn: programs, shortcut and entry are gone; the settings file is kept.
#   msi_test.sh SOURCE_DIR BUILD_DIR      (environment: VARNOK_SIM, the Linux varnok-sim)
# Exit 77 (skipped) when a tool is missing, unless VARNOK_TESTS_SKIP_NOTHING is set.
set -euo pipefail
source_dir="$1"
build="$2"
source "$(dirname "${BASH_SOURCE[0]}")/../support/test_script.sh"

skip_without_tools "bash scripts/install-deps.sh windows" wixl msibuild msiinfo msiextract wine xvfb-run xwininfo \
  import identify
: "${VARNOK_SIM:?the Linux varnok-sim}"
need_linux_programs "$VARNOK_SIM"

# A display of its own for the whole test: the GUI's window is looked at while it is open.
if [ -z "${VARNOK_MSI_TEST_DISPLAY:-}" ]; then
  exec env VARNOK_MSI_TEST_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
fi

work="$(mktemp -d)"
export VARNOK_WINEPREFIX="$work/prefix" VARNOK_WINE_TIME_LIMIT=180
unset VARNOK_CONFIG_DIR
wine_run="$source_dir/scripts/wine-run.sh"
gui_run="$source_dir/scripts/wine-gui-run.sh"
gui_sim="$source_dir/scripts/wine-gui-sim.sh"
gui_pid=""
cleanup() {
  [ -n "$gui_pid" ] && kill "$gui_pid" 2>/dev/null
  "$gui_sim" stop 2>/dev/null || true
  WINEPREFIX="$VARNOK_WINEPREFIX" wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# --- The package as msitools read it.
version="$(sed -n 's/^VARNOK_VERSION_TEXT:INTERNAL=//p' "$build/CMakeCache.txt")"
mapfile -t packages < <(bash "$source_dir/scripts/windows-packages.sh" "$build" "$work/out")
msi="${packages[1]}"
[ "$(basename "$msi")" = "Varnok_test-$version-x64.msi" ] || fail "installer named $(basename "$msi")"
property() { msiinfo export "$msi" Property | tr -d '\r' | sed -n "s/^$1\t//p"; }
[ "$(property ProductVersion)" = "$version" ] || fail "ProductVersion $(property ProductVersion), not $version"
[ "$(property ALLUSERS)" = 1 ] || fail "not a per-machine installation (ALLUSERS $(property ALLUSERS))"
upgrade_code="$(sed -n 's/.*UpgradeCode="\([^"]*\)".*/\1/p' "$source_dir/packaging/windows/Varnok_test.wxs")"
[ "$(property UpgradeCode)" = "{$upgrade_code}" ] || fail "UpgradeCode $(property UpgradeCode), not {$upgrade_code}"
# (Each table is read whole before it is searched: grep -q ending early would fail the pipe.)
table() { msiinfo export "$msi" "$1" | tr -d '\r'; }
grep -q "^{$upgrade_code}		$version		1		WIX_UPGRADE_DETECTED\$" <<<"$(table Upgrade)" ||
  fail "no Upgrade row finds the earlier versions: $(table Upgrade)"
grep -q "	ProgramMenuFolder	VARNOK~1|Varnok テスト (Varnok test)	" <<<"$(table Shortcut)" ||
  fail "the Start-menu shortcut is not named in Japanese and English: $(table Shortcut)"
grep -q "^INSTALLDIR	ProgramFiles64Folder	Varnok test\$" <<<"$(table Directory)" ||
  fail "the programs' folder is not Program Files\\Varnok test: $(table Directory)"
# The programs carry their file version (so that a repair or an upgrade compares versions, not
# dates); the summary's language is Japanese, as the database's.
file_version="$(sed -n 's/^VARNOK_FILE_VERSION_TEXT:INTERNAL=//p' "$build/CMakeCache.txt")"
for file in Varnok_test.exe varnok_run.exe; do
  grep -q "^$file	.*	$file_version		" <<<"$(table File)" || fail "$file has no version $file_version: $(table File)"
done
grep -q '^Template: x64;1041$' <<<"$(msiinfo suminfo "$msi")" || fail "summary: $(msiinfo suminfo "$msi")"
msiextract -C "$work/extracted" "$msi" >"$work/files"
for file in Varnok_test.exe varnok-run.exe readme.txt test-items-file.md; do
  grep -qx "Varnok test/$file" "$work/files" || fail "$file is not in the installer: $(cat "$work/files")"
done

# --- The zip: the same files in one folder; its readme tells the zip's and the installer's
# settings apart and names the items file's description beside it.
zip="${packages[0]}"
mkdir "$work/unzipped"
(cd "$work/unzipped" && cmake -E tar xf "$zip")
zip_folder="$work/unzipped/Varnok_test-$version-win64"
for file in Varnok_test.exe varnok-run.exe readme.txt test-items-file.md; do
  [ -f "$zip_folder/$file" ] || fail "$file is not in the zip: $(ls -R "$work/unzipped")"
done
cmp -s "$zip_folder/test-items-file.md" "$source_dir/docs/test-items-file.md" ||
  fail "the zip's test-items-file.md is not docs/test-items-file.md"
for text in 'test-items-file.md' '%APPDATA%\varnok-test\Varnok_test.ini' 'Apps and features'; do
  grep -qF "$text" "$zip_folder/readme.txt" || fail "the readme says nothing of $text"
done

# --- Installed.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
"$gui_sim" start "$VARNOK_SIM" >/dev/null
"$gui_run" msiexec /i "$(windows_path "$msi")" /qn >"$work/install.log" 2>&1 ||
  fail "msiexec /i failed: $(cat "$work/install.log")"
drive_c="$VARNOK_WINEPREFIX/drive_c"
folder="$drive_c/Program Files/Varnok test"
for file in Varnok_test.exe varnok-run.exe readme.txt test-items-file.md; do
  [ -f "$folder/$file" ] || fail "$file was not installed in Program Files\\Varnok test"
done
# Windows puts a per-machine installation's shortcut in the common Start menu (ProgramData); Wine's
# msiexec takes the installing user's (AppData\Roaming) whatever ALLUSERS says.
shortcut="$(find "$drive_c/ProgramData" "$drive_c/users" -path '*/Start Menu/Programs/Varnok テスト (Varnok test).lnk' | head -1)"
[ -n "$shortcut" ] || fail "no Start-menu shortcut: $(find "$drive_c" -name '*.lnk' -newer "$msi")"
uninstall_entries() {
  "$wine_run" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
    awk '/^HKEY/ {key=$0} /DisplayName.*Varnok test/ {print key}'
}
display_version() {
  "$wine_run" reg query "$1" /v DisplayVersion 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p'
}
entry="$(uninstall_entries)"
[ "$(wc -l <<<"$entry")" -eq 1 ] && [ -n "$entry" ] || fail "entries in the installed programs: '$entry'"
[ "$(display_version "$entry")" = "$version" ] || fail "the entry shows version $(display_version "$entry")"
location="$("$wine_run" reg query "$entry" /v InstallLocation 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p')"
[ "$location" = 'C:\Program Files\Varnok test\' ] || fail "the entry's InstallLocation is '$location'"

runner='C:\Program Files\Varnok test\varnok-run.exe'
[ "$("$wine_run" "$runner" --version | tr -d '\r')" = "varnok-run $version" ] || fail "installed varnok-run.exe --version"
"$wine_run" "$runner" --help >"$work/help" 2>&1 || fail "installed varnok-run.exe --help: $(cat "$work/help")"
grep -q -- '--com N' "$work/help" || fail "installed varnok-run.exe --help says nothing of --com"
# Windows' own words: COM paths and Ctrl-Break, not device nodes and signals.
! grep -E '/dev/|SIGHUP|SIGTERM' "$work/help" || fail "installed varnok-run.exe --help describes Linux"
"$wine_run" "$runner" --list >"$work/list" 2>&1 || fail "installed varnok-run.exe --list: $(cat "$work/list")"
grep -q '^COM9' "$work/list" || fail "installed varnok-run.exe --list does not show COM9: $(cat "$work/list")"

# The GUI from Program Files: its window opens; closed, it saves its settings in %APPDATA%.
main_window_open() { grep -q '"Varn_test2"' <<<"$(xwininfo -root -tree 2>/dev/null)"; }
"$gui_run" 'C:\Program Files\Varnok test\Varnok_test.exe' >"$work/gui.log" 2>&1 &
gui_pid=$!
for _ in $(seq 120); do
  main_window_open && break
  kill -0 "$gui_pid" 2>/dev/null || fail "the installed Varnok_test.exe ended at once: $(cat "$work/gui.log")"
  sleep 0.5
done
main_window_open || fail "the installed Varnok_test.exe opened no main window"
sleep 1  # the window's controls are drawn
mkdir -p "$build/package-msi"
import -window root "$build/package-msi/installed_gui.png"
spread="$(identify -format '%[fx:standard_deviation]' "$build/package-msi/installed_gui.png")"
awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || fail "the screenshot is all one colour ($spread)"
echo "screenshot of the installed GUI: $build/package-msi/installed_gui.png"
"$wine_run" taskkill /im Varnok_test.exe >/dev/null 2>&1 || fail "the GUI could not be asked to close"
for _ in $(seq 60); do kill -0 "$gui_pid" 2>/dev/null || break; sleep 0.5; done
kill -0 "$gui_pid" 2>/dev/null && fail "the installed Varnok_test.exe did not close"
gui_pid=""
settings="$(find "$drive_c/users" -path '*/AppData/Roaming/varnok-test/Varnok_test.ini' | head -1)"
[ -n "$settings" ] || fail "the GUI saved no settings in %APPDATA%\\varnok-test"
[ ! -e "$folder/Varnok_test.ini" ] || fail "the GUI wrote its settings under Program Files"

# --- A later version replaces this one.
later="$(bash "$source_dir/scripts/windows-packages.sh" "$build" "$work/later" 99.0.0 | tail -1)"
"$gui_run" msiexec /i "$(windows_path "$later")" /qn >"$work/upgrade.log" 2>&1 ||
  fail "installing version 99.0.0 over $version failed: $(cat "$work/upgrade.log")"
entry="$(uninstall_entries)"
[ "$(wc -l <<<"$entry")" -eq 1 ] || fail "after the upgrade: entries '$entry'"
[ "$(display_version "$entry")" = 99.0.0 ] || fail "after the upgrade the entry shows $(display_version "$entry")"
[ -f "$folder/Varnok_test.exe" ] || fail "the upgrade left no Varnok_test.exe"

# --- Removed: the program goes, the user's settings stay.
"$gui_run" msiexec /x "$(windows_path "$later")" /qn >"$work/remove.log" 2>&1 ||
  fail "msiexec /x failed: $(cat "$work/remove.log")"
[ ! -e "$folder/Varnok_test.exe" ] && [ ! -e "$folder/varnok-run.exe" ] || fail "msiexec /x left the programs"
[ ! -e "$folder" ] || fail "msiexec /x left the folder Program Files\\Varnok test: $(ls -A "$folder")"
[ ! -e "$shortcut" ] || fail "msiexec /x left the Start-menu shortcut"
[ -z "$(uninstall_entries)" ] || fail "msiexec /x left the entry in the installed programs"
[ -f "$settings" ] || fail "msiexec /x removed the user's settings file"
echo "installer $(basename "$msi"): contents, install, programs, GUI, upgrade and removal checked"
