#!/usr/bin/env bash
# Sets up and builds Quillpurse, then starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh -DQP_BUILD_TESTS=OFF
exec "${QP_BUILD_DIR:-build}/app/quillpurse"
