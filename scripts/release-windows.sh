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
sed 's/$/\r/' resources/windows/readme.txt >"$stage/readme.txt"
(cd build-windows/release && cmake -E tar cf "../$name.zip" --format=zip "$name")
echo "build-windows/$name.zip"
