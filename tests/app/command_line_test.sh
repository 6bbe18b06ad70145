#!/usr/bin/env bash
# The command line's conventions, run against the real program: --version, --help on every
# command, and usage errors as exactly one line on stderr, naming the bad argument and the
# --help hint, with exit status 2 (nothing on stdout, nothing started).
#   command_line_test.sh DIGSITE VERSION FIXTURE_CONTENT
set -uo pipefail
digsite=$1 version=$2 content=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Nothing a case does may reach the tester's own folders.
export HOME=$scratch XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config \
    XDG_STATE_HOME=$scratch/state
unset DISPLAY WAYLAND_DISPLAY
failures=0

# STATUS|ARGUMENTS|REGEX: the whole of stdout (status 0) or the one stderr line (status 2).
cases=(
    "0|--version|^digsite $version\$"
    "0|-V|^digsite $version\$"
    "0|--help|Usage: digsite \\[OPTIONS\\] \\[SUBCOMMAND\\]"
    "0|play --help|Usage: digsite play \\[OPTIONS\\]"
    "0|run --help|Usage: digsite run \\[OPTIONS\\] FILE"
    "0|check --help|Usage: digsite check"
    "0|bench --help|Usage: digsite bench"
    "0|bench frame --help|Usage: digsite bench frame"
    "2|play --bogus|^digsite play: .*--bogus \\(see: digsite play --help\\)\$"
    "2|--bogus|^digsite: .*--bogus \\(see: digsite --help\\)\$"
    "2|play --level -1 --content $content|^digsite play: --level: -1 is not a level of this game: use 1 to 3, or yard \\(see: digsite play --help\\)\$"
    "2|play --level 4 --content $content|--level: 4 is not a level of this game: use 1 to 3, or yard"
    "2|play --level 10000 --content $content|--level: 10000 is not a level of this game: use 1 to 3, or yard"
    "2|play --level two --content $content|--level: \"two\" is not a level number: use 1 to 3, or yard"
    "2|play --level 0 --headless --content $content|--level: 0 is not a level of this game"
    "2|play --dt 0|--dt: 0 is out of range: use a number from 0.000001 to 10 \\(see"
    "2|play --dt abc|--dt: \"abc\" is not a number: use one from 0.000001 to 10 \\(see"
    "2|play --dt inf|--dt: \"inf\" is not a number"
    "2|play --frames -5|--frames: -5 is out of range: use a whole number from 1 to 1000000000 \\(see"
    "2|play --frames 2.5|--frames: \"2.5\" is not a whole number"
    "2|play --frames 99999999999999999999|--frames: 99999999999999999999 is out of range"
    "2|play --level 99999999999999999999 --content $content|--level: 99999999999999999999 is not a level of this game"
    "2|play --after 3|^digsite play: --after requires --screenshot"
    "2|run|^digsite run: FILE is required \\(see: digsite run --help\\)\$"
    "2|run --dt 0 none.scenario|^digsite run: --dt: 0 is out of range"
    "2|bench|^digsite bench: a subcommand is required"
    "2|bench frame all 0|^digsite bench frame: FRAMES: 0 is out of range: use a whole number from 1 to"
    "2|check a b|^digsite check: .*b \\(see: digsite check --help\\)\$"
    "2|play --lineup c|^digsite play: --lineup: \"c\" is not a line-up: use a or b \\(see: digsite play --help\\)\$"
    "2|run --lineup B none.scenario|^digsite run: --lineup: \"B\" is not a line-up: use a or b"
    "2|check --lineup|^digsite check: --lineup: "
    "2|check --lineup ab|^digsite check: --lineup: \"ab\" is not a line-up: use a or b"
    "2|play --lineup b --level 21|^digsite play: --level: 21 is not a level of this game: use 1 to 20"
)
# A build without the window has no `bench window`.
if "$digsite" bench --help | grep -q "^  window"; then
    cases+=("2|bench window --level 0|^digsite bench window: --level: 0 is not a level of this game: use 1 to [0-9]+, or yard")
    cases+=("2|bench window --lineup b --level 21|^digsite bench window: --level: 21 is not a level of this game: use 1 to 20")
    cases+=("2|bench window --lineup x|^digsite bench window: --lineup: \"x\" is not a line-up")
fi

for case in "${cases[@]}"; do
    IFS='|' read -r want args pattern <<<"$case"
    read -ra argv <<<"$args"
    "$digsite" "${argv[@]}" >"$scratch/out" 2>"$scratch/err"
    status=$?
    if [ "$want" = 0 ]; then seen=$(cat "$scratch/out"); else seen=$(cat "$scratch/err"); fi
    fault=""
    [ "$status" = "$want" ] || fault="exit status $status, expected $want"
    if [ -z "$fault" ] && [ "$want" = 2 ]; then
        [ -s "$scratch/out" ] && fault="printed on stdout: $(head -c 200 "$scratch/out")"
        lines=$(wc -l <"$scratch/err")
        [ "$lines" = 1 ] || fault="${fault:+$fault; }$lines lines on stderr, expected one"
    fi
    if [ -z "$fault" ] && ! grep -Eq -- "$pattern" <<<"$seen"; then
        fault="output does not match /$pattern/"
    fi
    if [ -n "$fault" ]; then
        echo "FAIL digsite $args: $fault"
        sed 's/^/    | /' <<<"$seen" | head -20
        failures=$((failures + 1))
    fi
done

# The level check runs before anything starts: a refused level leaves no store behind.
[ -e "$XDG_DATA_HOME/digsite/store.kv" ] && {
    echo "FAIL a refused command line wrote the store"
    failures=$((failures + 1))
}

echo "${#cases[@]} command lines checked, $failures failed"
[ "$failures" = 0 ]
