#!/usr/bin/env bash
# The installed program's cost: builds the Debian package from BUILD_DIR,
# unpacks it into a scratch root, prints the package's installed size and runs
# the host benchmark with the installed program against the bare window, in
# the same run. Prints figures; never fails on a time.
set -euo pipefail
build_dir=$(cd "${1:?usage: scripts/bench-installed.sh BUILD_DIR [runs]}" && pwd)
runs=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build_dir" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(find "$work/out" -maxdepth 1 -name 'fiskora_*.deb' -print -quit)
dpkg -x "$deb" "$work/root"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
echo "installed size: $(dpkg-deb -f "$deb" Installed-Size) KiB (du: $(du -sk "$work/root/usr" | cut -f1) KiB)"
node "$(dirname "$0")/../bench/host/bench.mjs" "$build_dir" "$runs" "$work/root/usr/bin/fiskora"
