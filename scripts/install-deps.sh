#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, test and run:
#   install-deps.sh           both targets
#   install-deps.sh linux     the Linux programs only
#   install-deps.sh windows   what the Windows programs add: mingw-w64, Wine, Xvfb, the ja_JP.UTF-8
#                             locale, wixl and msitools for the installer
set -euo pipefail
target="${1:-all}"

linux_packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  libsodium-dev
  qt6-base-dev libgl-dev qt6-translations-l10n
  fonts-ipafont-gothic
  python3-serial  # the pyserial reference of bench/runner_throughput_bench
  jq  # the README's example that reads a results file
  # The report page's charts: Chart.js, built into varnok-run (the Windows build takes it from
  # here too); Chromium loads the page in its test.
  libjs-chart.js chromium
  # The Debian package and its checks: lintian, man (the manual pages), appstreamcli (the
  # AppStream data).
  dpkg-dev lintian man-db appstream
)
# Cross-compiling for Windows and running the Windows tests under Wine (64-bit programs only: no
# i386 packages). googletest holds the sources the Windows test programs are built from; locales
# gives localedef, for the Japanese locale under which Wine's ANSI code page is 932 and its own
# texts are Japanese. The GUI tests show their windows on a private Xvfb display, with the IPA font
# in place of the dialogs' Japanese faces.
windows_packages=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64
  googletest cmake ninja-build g++
  locales fonts-ipafont-gothic
  xvfb xauth
  # The installer: wixl builds it, msitools reads it back; its test looks at the installed GUI's
  # window (xwininfo) and takes a screenshot (ImageMagick's import).
  wixl msitools x11-utils imagemagick
  libjs-chart.js  # built into varnok-run.exe's report page
)

case "$target" in
  all) packages=("${linux_packages[@]}" "${windows_packages[@]}") ;;
  linux) packages=("${linux_packages[@]}") ;;
  windows) packages=("${windows_packages[@]}") ;;
  *) echo "usage: install-deps.sh [all|linux|windows]" >&2; exit 2 ;;
esac

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# The Japanese locale, made from the locales package's sources when missing.
ensure_japanese_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    echo "Making the ja_JP.UTF-8 locale" >&2
    "${sudo_cmd[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
  fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
if [ "$target" != linux ]; then
  ensure_japanese_locale
fi
