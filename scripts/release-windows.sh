#!/usr/bin/env bash
# Builds the Windows programs and packs them with a short Japanese/English readme into
# build-windows/Varnok_test-<version>-win64.zip. The programs need nothing beside them; the GUI
# keeps its settings in Varnok_test.ini next to itself, so the folder is portable.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh windows
bash scripts/build.sh windows >/dev/null
version="$(sed -n 's/^project(varnok_test VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)"
name="Varnok_test-$version-win64"
stage="build-windows/release/$name"
rm -rf "build-windows/release"
mkdir -p "$stage"
cp build-windows/bin/Varnok_test.exe build-windows/bin/varnok-run.exe "$stage/"
# The build keeps its debugging information (RelWithDebInfo); the release does not need it.
x86_64-w64-mingw32-strip --strip-all "$stage/Varnok_test.exe" "$stage/varnok-run.exe"
# CR LF, and a byte order mark so that every Notepad reads the Japanese text as UTF-8.
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' resources/windows/readme.txt; } >"$stage/readme.txt"
(cd build-windows/release && cmake -E tar cf "../$name.zip" --format=zip "$name")

# The unpacked programs start under Wine: the runner answers --help and --list.
check="$(mktemp -d)"
trap 'rm -rf "$check"' EXIT
(cd "$check" && cmake -E tar xf "$OLDPWD/build-windows/$name.zip")
for arguments in --help --list; do
  if ! VARNOK_WINE_TIME_LIMIT=60 scripts/wine-run.sh "$check/$name/varnok-run.exe" $arguments >"$check/out" 2>&1; then
    echo "release: the packed varnok-run.exe $arguments failed:" >&2
    cat "$check/out" >&2
    exit 1
  fi
done
echo "build-windows/$name.zip"
