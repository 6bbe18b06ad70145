#!/usr/bin/env bash
# A windowed run's log: every line in $XDG_STATE_HOME/digsite/digsite.log, the run before
# kept as digsite.log.1, and on the terminal only warnings and errors (every line with
# --verbose). With no usable audio device the game says once that sound is off, and the
# audio library's own error lines stay off the terminal. --config-dir moves the settings for
# one run. Runs under Xvfb.
#   windowed_log_test.sh DIGSITE VERSION
set -uo pipefail
digsite=$1 version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config \
    XDG_STATE_HOME=$scratch/state
# ALSA with a card that does not exist: the library fails and would print its own lines.
export SDL_AUDIODRIVER=alsa ALSA_CARD=digsite-test-no-such-card
log=$XDG_STATE_HOME/digsite/digsite.log
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

"$digsite" play --level 1 --skip-briefing --frames 30 >"$scratch/out1" 2>"$scratch/err1" ||
    fail "first run exited $?"
cat "$scratch/out1" "$scratch/err1" >"$scratch/terminal1"
grep -q "level 1" "$scratch/terminal1" && fail "a plain log line reached the terminal"
grep -q "ALSA lib" "$scratch/terminal1" && fail "the audio library's own lines reached the terminal"
[ "$(grep -c "^WARNING sound is off: " "$scratch/terminal1")" = 1 ] ||
    fail "expected one 'sound is off' line on the terminal"
head -1 "$log" | grep -q "^digsite $version, started " || fail "the log does not open with the version"
grep -Eq "^[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} level 1$" "$log" || fail "the log lacks 'level 1'"
grep -q "WARNING sound is off: " "$log" || fail "the log lacks the sound line"

[ -f "$XDG_CONFIG_HOME/digsite/settings.json" ] || fail "no settings template in the config folder"
"$digsite" play --level 1 --skip-briefing --frames 30 --verbose --config-dir "$scratch/run-config" \
    >"$scratch/out2" 2>"$scratch/err2" || fail "second run exited $?"
[ -f "$scratch/run-config/settings.json" ] || fail "--config-dir: no settings template in the folder given"
grep -q "^level 1$" "$scratch/err2" || fail "--verbose did not show every line"
cmp -s "$scratch/terminal1" /dev/null && fail "first run printed nothing"
[ -f "$log.1" ] && grep -q "level 1" "$log.1" || fail "the first run's log was not kept as digsite.log.1"

if [ "$failures" != 0 ]; then
    for f in terminal1 err2; do echo "--- $f"; cat "$scratch/$f"; done
    echo "--- digsite.log"; cat "$log"
fi
[ "$failures" = 0 ] && echo "windowed log: all checks passed"
[ "$failures" = 0 ]
