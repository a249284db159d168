#!/usr/bin/env bash
# Sets up and builds Quillpurse with its tests, then runs the whole suite
# headless. Extra arguments are passed to CMake's configure step, for example
# -DQP_SANITIZE=ON (use another build folder: QP_BUILD_DIR=build-asan).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh -DQP_BUILD_TESTS=ON "$@"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${QP_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
