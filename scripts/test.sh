#!/usr/bin/env bash
# Builds the debug preset with warnings as errors and runs every test, the slow ones too (a
# short run of each fuzz target; the Debian package installed and started, when root).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset debug -DDIGSITE_WERROR=ON -DDIGSITE_RELEASE_CHECKS=ON >/dev/null
cmake --build --preset debug
ctest --preset debug
