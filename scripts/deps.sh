#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, and
# clang with its sanitizer and libFuzzer runtimes (libclang-rt-14-dev, only
# recommended by clang) for the fuzz programs.
# Skips apt-get when everything is already installed.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libsqlite3-dev
  libarchive-dev libcurl4-openssl-dev libjpeg-dev libpng-dev libtiff-dev
  qt6-base-dev qt6-svg-dev qt6-declarative-dev qt6-translations-l10n libfontconfig-dev
  fonts-ipafont libfreetype-dev librecad-data python3-fonttools
  fonts-nanum fonts-wqy-microhei
  libpolyclipping-dev libcpp-httplib-dev libemf2svg-dev
  7zip gcab libarchive-tools jlha-utils zip libmspack0
  cups-daemon cups-client libcups2-dev poppler-utils xdg-utils
  cups-filters printer-driver-cups-pdf ghostscript
  dbus-daemon python3-dbus libglib2.0-bin xvfb xdotool
  locales libpotrace-dev
  clang libclang-rt-14-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# A locale with a decimal comma, for the tests that numbers are written with a
# point whatever the thread's locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  $SUDO locale-gen >/dev/null
fi
