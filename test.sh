#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the library and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-debian.sh
scripts/build.sh -DNV_BUILD_BENCH=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)" --timeout 300
