#!/usr/bin/env bash
# The soak benchmark: every level's walkthrough, round after round in one process, with the
# resident memory after each round (release build).
#   bash scripts/soak.sh [ROUNDS]     (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target digsite
build/release/digsite bench soak --rounds "${1:-20}" tests/scenarios/level*_walkthrough.scenario
