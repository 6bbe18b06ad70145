#!/usr/bin/env bash
# Builds the Debian package (build/package/digsite_VERSION_ARCH.deb) from a release build
# without the tests and benchmarks. Install it with: sudo apt-get install ./build/package/digsite_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset package >/dev/null
cmake --build --preset package
(cd build/package && cpack -G DEB)
