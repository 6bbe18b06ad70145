#!/usr/bin/env bash
# Builds the debug preset with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset debug -DDIGSITE_WERROR=ON >/dev/null
cmake --build --preset debug
ctest --preset debug
