#!/usr/bin/env bash
# Packs the Windows programs of a build tree (build-windows by default) two ways:
#   bash scripts/windows-packages.sh [BUILD_DIR [OUTPUT_DIR [VERSION]]]   (OUTPUT_DIR: BUILD_DIR)
#   Varnok_test-<version>-win64.zip  the programs, a short Japanese/English readme and the items file's
#                                    description (test-items-file.md) in one folder;
#                                    the GUI keeps its settings in Varnok_test.ini beside itself,
#                                    so the folder is portable.
#   Varnok_test-<version>-x64.msi    the Windows Installer package (packaging/windows/Varnok_test.wxs,
#                                    built by wixl): Program Files\Varnok test, a Start-menu shortcut
#                                    and an entry in the installed programs.
# Prints the two paths. The programs must be built (scripts/build.sh windows). The version is the
# build's; a third argument replaces it in the packages' names and the installer (a test installs
# a later version over this one).
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"
build="$(realpath "${1:-build-windows}")"
out="$(realpath "${2:-$build}")"
for tool in wixl msibuild msiinfo x86_64-w64-mingw32-strip; do
  command -v "$tool" >/dev/null || { echo "windows-packages: $tool is missing (bash scripts/install-deps.sh windows)" >&2; exit 1; }
done
version="${3:-$(sed -n 's/^VARNOK_VERSION_TEXT:INTERNAL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)}"
[ -n "$version" ] || { echo "windows-packages: $build is not a configured Windows build tree" >&2; exit 1; }
for program in Varnok_test.exe varnok-run.exe; do
  [ -f "$build/bin/$program" ] || { echo "windows-packages: $build/bin/$program is not built" >&2; exit 1; }
done

name="Varnok_test-$version-win64"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
stage="$work/$name"
mkdir -p "$stage" "$out"
cp "$build/bin/Varnok_test.exe" "$build/bin/varnok-run.exe" "$stage/"
# The build keeps its debugging information (RelWithDebInfo); the packages do not need it.
x86_64-w64-mingw32-strip --strip-all "$stage/Varnok_test.exe" "$stage/varnok-run.exe"
# CR LF, and a byte order mark so that every Notepad reads the Japanese text as UTF-8.
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' resources/windows/readme.txt; } >"$stage/readme.txt"
# How the operator's items file is written, beside the readme that cites it.
cp docs/test-items-file.md "$stage/test-items-file.md"

zip="$out/$name.zip"
rm -f "$zip"
(cd "$work" && cmake -E tar cf "$zip" --format=zip "$name")

# wixl finds the files by paths relative to where it runs.
msi="$out/Varnok_test-$version-x64.msi"
rm -f "$msi"
(cd "$stage" && wixl -a x64 -D Version="$version" -D Stage=. -o "$work/installer.msi" \
   "$source_dir/packaging/windows/Varnok_test.wxs")
# wixl 0.101 cannot write a file name beyond ASCII (it crashes): the shortcut gets its Japanese and
# English name here, in the database's code page 932 (the Japanese ANSI code page, which Windows
# Installer reads on every system). "VARNOK~1" is its short (8.3) name.
printf '\r\n\r\n932\t_ForceCodepage\r\n' >"$work/_ForceCodepage.idt"
msibuild "$work/installer.msi" -i "$work/_ForceCodepage.idt"
msibuild "$work/installer.msi" -q "UPDATE Shortcut SET Name='VARNOK~1|Varnok テスト (Varnok test)', \
Description='LTE-M モジュール試験 (LTE-M module tester)' WHERE Shortcut='VarnokTestShortcut'"
# wixl leaves the programs' file versions out of the File table (Windows Installer then replaces
# them by date) and writes the summary's language as 1033 whatever the source asks: both set here.
file_version="$(sed -n 's/^VARNOK_FILE_VERSION_TEXT:INTERNAL=//p' "$build/CMakeCache.txt")"
[ -n "$file_version" ] || { echo "windows-packages: $build has no file version; configure it again" >&2; exit 1; }
msibuild "$work/installer.msi" -q "UPDATE File SET Version='$file_version' WHERE File='Varnok_test.exe'" \
  -q "UPDATE File SET Version='$file_version' WHERE File='varnok_run.exe'"
package_code="$(msiinfo suminfo "$work/installer.msi" | sed -n 's/^Revision number (UUID): //p')"
msibuild "$work/installer.msi" -s "Varnok test $version" "Varnok test developers" "x64;1041" "$package_code"
mv "$work/installer.msi" "$msi"
echo "$zip"
echo "$msi"
