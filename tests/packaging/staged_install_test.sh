#!/usr/bin/env bash
# A staged install (DESTDIR) as a distribution's packager makes it: the files land under the
# standard names of the application id, pass the desktop's validators, and the staged program
# runs headless on the staged content (it finds it from its own folder, not the source tree).
#   staged_install_test.sh CMAKE BUILD_DIR VERSION
set -uo pipefail
cmake=$1 build=$2 version=$3
id=com.digsite.game
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config \
    XDG_STATE_HOME=$scratch/state
stage=$scratch/stage
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

DESTDIR=$stage "$cmake" --install "$build" --prefix /usr >"$scratch/install.log" ||
    { cat "$scratch/install.log"; fail "cmake --install"; exit 1; }
usr=$stage/usr

for file in bin/digsite share/digsite/scenes.json share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg; do
    [ -f "$usr/$file" ] || fail "not installed: $file"
done
# Each hicolor PNG is the size its folder says (width and height from the PNG header).
for size in 16 24 32 48 64 128 256 512; do
    png=$usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    if [ ! -f "$png" ]; then fail "not installed: $png"; continue; fi
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$w x $h" = "$size x $size" ] || fail "$png is $w x $h"
done

desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" ||
    fail "appstreamcli validate"
# The newest release the metainfo lists is this build's version.
newest=$(grep -o '<release version="[^"]*"' "$usr/share/metainfo/$id.metainfo.xml" | head -1 |
    cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "metainfo's newest release is $newest, the build is $version"

# Each line-up's action starts its line-up: its command line, run headless, plays and keeps
# the progress in that line-up's store.
desktop=$usr/share/applications/$id.desktop
for lineup in a b; do
    exec_line=$(sed -n "/^\[Desktop Action /,\$ s/^Exec=//p" "$desktop" |
        grep -- "--lineup $lineup\$")
    [ "$exec_line" = "digsite play --lineup $lineup" ] ||
        { fail "no desktop action runs: digsite play --lineup $lineup"; continue; }
    ${exec_line/digsite/$usr/bin/digsite} --headless --frames 400 \
        --data-dir "$scratch/action-$lineup" >"$scratch/action.log" 2>&1 ||
        { tail "$scratch/action.log"; fail "the line-up $lineup action did not play"; }
done
[ -f "$scratch/action-a/store.kv" ] || fail "the line-up a action kept no store.kv"
[ -f "$scratch/action-b/lineup-b/store.kv" ] || fail "the line-up b action kept no lineup-b/store.kv"

seen=$("$usr/bin/digsite" --version) || fail "staged digsite --version exited $?"
[ "$seen" = "digsite $version" ] || fail "staged digsite --version printed: $seen"

# Runs from a folder unrelated to the build, on the staged content.
cd "$scratch"
"$usr/bin/digsite" check >"$scratch/check.log" || { cat "$scratch/check.log"; fail "staged check"; }
"$usr/bin/digsite" play --headless --frames 400 --data-dir "$scratch/run-data" \
    >"$scratch/play.log" 2>&1 || { tail "$scratch/play.log"; fail "staged headless play"; }
[ -f "$scratch/run-data/store.kv" ] || fail "--data-dir: no store.kv in the folder given"
# Proof that the content read is the staged one: damage it and the error names it.
echo '{ "scenes": 3 }' >"$usr/share/digsite/scenes.json"
"$usr/bin/digsite" play --headless --frames 2 --data-dir "$scratch/run-data" \
    >"$scratch/broken.log" 2>&1
status=$?
[ "$status" = 2 ] || fail "play on damaged staged content exited $status, expected 2"
grep -q "$usr/share/digsite/scenes.json" "$scratch/broken.log" ||
    { cat "$scratch/broken.log"; fail "the content error does not name the staged scenes.json"; }

[ "$failures" = 0 ] && echo "staged install: all checks passed"
[ "$failures" = 0 ]
