#!/usr/bin/env bash
# Builds Orlenta and runs every test, headless. In CI (CI=true), or with
# ORLENTA_ASAN=1, the core tests (everything but the window) then run once
# more in a build with AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-asan/ (about 6 more minutes on two cores).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_missing_packages
make_test_locales
configure_and_build
export QT_QPA_PLATFORM=offscreen
(cd "$BUILD_DIR" && ctest --output-on-failure -j "$(nproc)" --timeout 600)

if [ "${ORLENTA_ASAN:-}" = 1 ] || { [ "${CI:-}" = true ] && [ "${ORLENTA_ASAN:-}" != 0 ]; }; then
  BUILD_DIR=${ORLENTA_ASAN_BUILD_DIR:-$ROOT/build-asan}
  configure_and_build -DORLENTA_SANITIZE=address -DORLENTA_GUI=OFF -DORLENTA_BENCH=OFF
  (cd "$BUILD_DIR" && ctest --output-on-failure -j "$(nproc)" --timeout 900)
fi
