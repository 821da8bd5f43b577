#!/usr/bin/env sh
# Prints the version of project(fiskora VERSION …) in CMakeLists.txt, the one
# place it is written.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -nE 's/^project\(fiskora VERSION ([^ )]+).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "no project(fiskora VERSION ...) in $root/CMakeLists.txt" >&2; exit 1; }
echo "$version"
