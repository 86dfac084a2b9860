#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Only what is missing is installed; uses sudo when not root.
set -euo pipefail

BUILD_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-qpa-plugins libgl-dev
  libcurl4-openssl-dev libsecret-1-dev libssl-dev openssl ca-certificates
  libcpp-httplib-dev libbenchmark-dev libhunspell-dev
  fonts-material-design-icons-iconfont qt6-translations-l10n
)
TEST_PACKAGES=(
  dbus dbus-daemon gnome-keyring libsecret-tools at-spi2-core python3-pyatspi
  xvfb xauth trayer xdotool x11-utils x11-apps imagemagick
  g++-mingw-w64-x86-64 wine64
  ffmpeg pulseaudio pulseaudio-utils
  clang libclang-rt-14-dev lld
  desktop-file-utils appstream file fonts-noto-color-emoji nsis
  myspell-fa hunspell-en-us
)
RUN_PACKAGES=(ffmpeg fonts-noto-color-emoji myspell-fa hunspell-en-us
  qt6-xdgdesktopportal-platformtheme)
# CPack's Debian generator reads the executable's libraries with file and
# dpkg-shlibdeps; the validators check the desktop entry and AppStream data.
PACKAGE_PACKAGES=(dpkg-dev file desktop-file-utils appstream)
FORMAT_PACKAGES=(clang-format git)

case "${1:-build}" in
  build) wanted=("${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}") ;;
  test) wanted=("${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  package) wanted=("${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}") ;;
  format) wanted=("${FORMAT_PACKAGES[@]}") ;;
  *) echo "usage: $0 [build|test|package|format]" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
