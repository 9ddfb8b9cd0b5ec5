#!/usr/bin/env bash
# Builds the Debian package orlenta_<version>_<arch>.deb in build-package/
# (installing what the build and the packaging need when missing) and checks
# it with lintian, which must report no error.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_missing_packages PACKAGES PACKAGING_PACKAGES
BUILD_DIR=${ORLENTA_PACKAGE_BUILD_DIR:-$ROOT/build-package}
configure_and_build -DCMAKE_INSTALL_PREFIX=/usr -DORLENTA_TESTS=OFF -DORLENTA_BENCH=OFF
(cd "$BUILD_DIR" && cpack -G DEB)
deb=$(ls "$BUILD_DIR"/orlenta_*.deb)
lintian --fail-on error --info "$deb"
echo "$deb"
