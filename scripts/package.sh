#!/usr/bin/env bash
# Builds the Debian package orlenta_<version>_<arch>.deb in build-package/
# (installing what the build and the packaging need when missing) and checks
# it with lintian, which must report no error.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_missing_packages PACKAGES PACKAGING_PACKAGES
BUILD_DIR=${ORLENTA_PACKAGE_BUILD_DIR:-$ROOT/build-package}
# Debian's hardening for what ships: checked memory and string calls, stack
# guards, relocations made read-only once bound at start.
hardening() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
linker_flags=$(hardening LDFLAGS)
configure_and_build -DCMAKE_INSTALL_PREFIX=/usr -DORLENTA_TESTS=OFF -DORLENTA_BENCH=OFF \
  -DCMAKE_C_FLAGS="$(hardening CPPFLAGS) $(hardening CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(hardening CPPFLAGS) $(hardening CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" -DCMAKE_SHARED_LINKER_FLAGS="$linker_flags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$linker_flags"
(cd "$BUILD_DIR" && cpack -G DEB)
deb=$(ls "$BUILD_DIR"/orlenta_*.deb)
lintian --fail-on error --info "$deb"
echo "$deb"
