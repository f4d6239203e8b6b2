#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything and runs every test; then builds it all
# again with AddressSanitizer and UndefinedBehaviorSanitizer in a second folder and runs every test there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
sanitize_build=${SANITIZE_BUILD_DIR:-$build-sanitize}
bash "$root/scripts/install-deps.sh"
BUILD_DIR=$build bash "$root/scripts/build.sh"
(cd "$build" && ctest --output-on-failure -j"$(nproc)" </dev/null)
BUILD_DIR=$sanitize_build bash "$root/scripts/build.sh" -DHERB_SANITIZE=ON
(cd "$sanitize_build" && ctest --output-on-failure -j"$(nproc)" </dev/null)
