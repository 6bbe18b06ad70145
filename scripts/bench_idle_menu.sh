#!/usr/bin/env bash
# What a still main menu costs: the CPU share of one core the windowed game uses over a
# stretch of seconds with nothing moving and no input (0.25 is a quarter of one core).
# Runs under a virtual X display when none is set. Usage:
#   bash scripts/bench_idle_menu.sh [DIGSITE_BINARY] [SECONDS]
set -euo pipefail
binary=${1:-build/debug/digsite}
seconds=${2:-10}
[[ -x $binary ]] || { echo "bench_idle_menu: no program at $binary (build it first)" >&2; exit 1; }
if [[ -z ${DISPLAY:-} && "${BENCH_IDLE_INNER:-}" != 1 ]]; then
    BENCH_IDLE_INNER=1 exec xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" "$binary" "$seconds"
fi
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
SDL_AUDIODRIVER=dummy "$binary" play --windowed --scene MainMenu --store "$work/store.kv" \
    --data-dir "$work/data" --config-dir "$work/config" >"$work/log" 2>&1 &
pid=$!
# CPU ticks (user + system) of the process so far, from /proc/PID/stat.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
sleep 3  # the window opens and the menu's entrance settles
kill -0 "$pid" 2>/dev/null || { echo "bench_idle_menu: the game stopped:" >&2; cat "$work/log" >&2; exit 1; }
start=$(ticks)
sleep "$seconds"
end=$(ticks)
hz=$(getconf CLK_TCK)
awk -v t="$((end - start))" -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "still main menu: %.3f of one core over %d s\n", t / hz / s, s }'
