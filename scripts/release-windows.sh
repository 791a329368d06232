#!/usr/bin/env bash
# Builds the Windows programs and packs them (scripts/windows-packages.sh) as
#   build-windows/Varnok_test-<version>-win64.zip   the portable folder, with a short readme
#   build-windows/Varnok_test-<version>-x64.msi     the installer for Program Files
# then checks both: the unpacked runner answers --help and --list under Wine, and the installer
# holds the programs. Installing and removing it under Wine is the ctest
# package_msi (tests/package/msi_test.sh, run by scripts/test.sh windows).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh windows
bash scripts/build.sh windows >/dev/null
mapfile -t packages < <(bash scripts/windows-packages.sh build-windows)
zip="${packages[0]}"
msi="${packages[1]}"

check="$(mktemp -d)"
trap 'rm -rf "$check"' EXIT
(cd "$check" && cmake -E tar xf "$zip")
name="$(basename "$zip" .zip)"
for arguments in --help --list; do
  if ! VARNOK_WINE_TIME_LIMIT=60 scripts/wine-run.sh "$check/$name/varnok-run.exe" $arguments >"$check/out" 2>&1; then
    echo "release: the packed varnok-run.exe $arguments failed:" >&2
    cat "$check/out" >&2
    exit 1
  fi
done

msiextract -C "$check/msi" "$msi" >"$check/files"
for program in Varnok_test.exe varnok-run.exe; do
  grep -qx "Varnok test/$program" "$check/files" || { echo "release: $msi lacks $program" >&2; exit 1; }
done
echo "${zip#"$PWD/"}"
echo "${msi#"$PWD/"}"
