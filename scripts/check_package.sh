#!/usr/bin/env bash
# The Debian package as a player gets it: built by scripts/package.sh, installed with
# `apt-get install ./digsite_*.deb`, started from /usr/bin, and removed again (unless it was
# installed before this ran). Installing needs root: elsewhere it says so and exits 77, which
# CTest counts as skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
    echo "check_package.sh: SKIPPED: installing a package needs root (CI runs this as root)"
    exit 77
fi
bash scripts/package.sh
debs=(build/package/digsite_*.deb)
[ "${#debs[@]}" = 1 ] || { echo "check_package.sh: expected one package, found: ${debs[*]}" >&2; exit 1; }
# What the game needs at run time beyond what the linker sees, and the window's library.
depends=$(dpkg-deb -f "${debs[0]}" Depends)
echo "Depends: $depends"
for needed in libsdl2-2.0-0 libgl1 fonts-dejavu-core; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] ||
        { echo "check_package.sh: the package does not depend on $needed" >&2; exit 1; }
done
had=no
dpkg-query -W -f='${Status}' digsite 2>/dev/null | grep -q "install ok installed" && had=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "./${debs[0]}"
[ "$had" = yes ] || trap 'DEBIAN_FRONTEND=noninteractive apt-get remove -y digsite >/dev/null' EXIT

scratch=$(mktemp -d)
version=$(/usr/bin/digsite --version)
echo "installed: $version"
[[ "$version" =~ ^digsite\ [0-9]+\.[0-9]+\.[0-9]+$ ]]
# The installed program plays on its installed content, from anywhere, without the tree.
(cd "$scratch" && HOME=$scratch XDG_STATE_HOME=$scratch/state /usr/bin/digsite play --headless \
    --frames 400 --data-dir "$scratch/data" >/dev/null)
[ -f "$scratch/data/store.kv" ]
dpkg -L digsite | grep -qx /usr/share/applications/com.digsite.game.desktop
rm -rf "$scratch"
echo "check_package.sh: the package installs and starts"
