#!/usr/bin/env bash
# Builds Orlenta and opens its window with the pictures given.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_missing_packages
configure_and_build
if [ -x "$BUILD_DIR/src/orlenta" ]; then
  exec "$BUILD_DIR/src/orlenta" "$@"
fi
exec "$BUILD_DIR/src/orlenta-score" "$@"
