#!/usr/bin/env bash
# Shared by run.sh and test.sh: install what the build needs (only what is
# missing), then configure and build into build/ (a second run only rebuilds
# what changed).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${ORLENTA_BUILD_DIR:-$ROOT/build}

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-image-formats-plugins libgl-dev fonts-dejavu-core
  libjpeg62-turbo-dev
  # ZSoft Paintbrush, SGI, Alias/Wavefront, Kodak Photo-CD and Dr. Halo
  # pictures (the package's runtime library comes in through dpkg-shlibdeps).
  libgraphicsmagick1-dev
  # Paint Shop Pro pictures store their channels deflated.
  zlib1g-dev
  # The exported maps and thumbnails are written with libpng itself (the
  # same library Qt writes PNGs with), so that its filters and zlib's
  # strategy can be chosen.
  libpng-dev
  # Qt's TIFF reader (TIFF files, EPS previews) stands on libtiff, whose
  # messages are sent to the log instead of the terminal.
  libtiff-dev
  libexiv2-dev libimage-exiftool-perl
  libgtest-dev libgmock-dev libbenchmark-dev
  # The window's caption test runs the program on a real X server and reads
  # the title back as a window manager does.
  xvfb xdotool
  librsvg2-bin help2man desktop-file-utils appstream
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n locales
)

# What scripts/package.sh needs on top: dpkg-shlibdeps and lintian.
PACKAGING_PACKAGES=(dpkg-dev lintian)

# Installs the packages of PACKAGES, or of the lists named as arguments.
install_missing_packages() {
  local lists=("${@:-PACKAGES}") wanted=() missing=()
  for list in "${lists[@]}"; do
    eval "wanted+=(\"\${${list}[@]}\")"
  done
  for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# The locales the window's language tests run in.
TEST_LOCALES=(en_US ru_RU de_DE)

make_test_locales() {
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  for l in "${TEST_LOCALES[@]}"; do
    if ! locale -a 2>/dev/null | grep -qx "$l.utf8"; then
      echo "Making the locale $l.UTF-8"
      "${sudo[@]}" localedef -i "$l" -c -f UTF-8 "$l.UTF-8"
    fi
  done
}

configure_and_build() {
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  fi
  cmake --build "$BUILD_DIR" -j "$(nproc)"
}
