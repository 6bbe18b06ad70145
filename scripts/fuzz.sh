#!/usr/bin/env bash
# Builds the fuzz targets (the `fuzz` preset: clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each on its seed corpus for a while.
#   bash scripts/fuzz.sh [SECONDS] [TARGET ...]
# SECONDS per target (default 15); targets: feed store content settings (default all).
# The corpus grows under build/fuzz/corpus/TARGET; a crash, hang or leak is kept under
# build/fuzz/findings/TARGET and fails the run. docs/reliability.md has the long runs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
[ $# -gt 0 ] && shift
targets=("$@")
((${#targets[@]})) || targets=(feed store content settings)

seeds() {
  case "$1" in
    feed) echo tests/promo/fixtures ;;
    store) echo tests/fuzz/seeds/store ;;
    content) echo content/scenes content/prefabs ;;
    settings) echo tests/fuzz/seeds/settings ;;
    *) echo "unknown fuzz target $1 (feed, store, content, settings)" >&2; exit 2 ;;
  esac
}

for t in "${targets[@]}"; do seeds "$t" >/dev/null; done
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"
for t in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$t
  findings=build/fuzz/findings/$t
  mkdir -p "$corpus" "$findings"
  echo "== fuzz_$t for ${seconds}s"
  # shellcheck disable=SC2046
  build/fuzz/tests/fuzz/fuzz_$t "$corpus" $(seeds "$t") -max_total_time="$seconds" \
    -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
    2>&1 | grep -E "^(stat::number_of_executed_units|stat::new_units_added|#[0-9]+ +DONE)|ERROR|SUMMARY|Test unit written" || true
  if compgen -G "$findings/*" >/dev/null; then
    echo "fuzz_$t: findings in $findings" >&2
    exit 1
  fi
done
