#!/usr/bin/env bash
# The line-up the main menu's switch chose is kept in settings.json ("lineup") and a windowed
# `digsite play` starts on it; --lineup wins over it, and a headless run plays a unless told.
# Which line-up played shows in the data folder: its store is store.kv for a and
# lineup-b/store.kv for b (a level's start stores the level). Runs under Xvfb.
#   remembered_lineup_test.sh DIGSITE
set -uo pipefail
digsite=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config \
    XDG_STATE_HOME=$scratch/state SDL_AUDIODRIVER=dummy
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
mkdir -p "$scratch/config/digsite"
echo '{ "lineup": "b" }' >"$scratch/config/digsite/settings.json"

# play DATA ARGS...: a short windowed run of level 1 keeping its progress in DATA.
play() {
    local data=$1
    shift
    "$digsite" play --level 1 --skip-briefing --frames 20 --data-dir "$scratch/$data" "$@" \
        >"$scratch/$data.log" 2>&1 || { cat "$scratch/$data.log"; fail "$data: exited $?"; }
}
# played DATA a|b: the run kept its progress in that line-up's store, and only there.
played() {
    local data=$scratch/$1 mine=store.kv other=lineup-b/store.kv
    [ "$2" = b ] && mine=lineup-b/store.kv other=store.kv
    [ -f "$data/$mine" ] || fail "$1: no $mine"
    [ -f "$data/$other" ] && fail "$1: $other written too"
}

play remembered
played remembered b
play given --lineup a
played given a
"$digsite" play --headless --level 1 --frames 20 --data-dir "$scratch/headless" \
    >"$scratch/headless.log" 2>&1 || fail "headless: exited $?"
played headless a
# A damaged settings file gives the defaults, so line-up a.
echo '{ "lineup": "c" }' >"$scratch/config/digsite/settings.json"
play damaged
played damaged a

[ "$failures" = 0 ] && echo "remembered line-up: all checks passed"
[ "$failures" = 0 ]
