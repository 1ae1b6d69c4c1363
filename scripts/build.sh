#!/usr/bin/env bash
# Configures and builds into build/ (BUILD_DIR overrides), passing extra arguments to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
cmake -S . -B "$dir" -G Ninja "$@" > /dev/null
cmake --build "$dir" --parallel "$(nproc)"
