#!/usr/bin/env bash
# The version written in project(fiskora VERSION …) reaches the program, the
# package and the AppStream file in every build folder, also in one configured
# before a bump (a stale copy in the cache must not win), and the release
# script's default version follows it. Works on a scratch copy of the tree:
# configure, bump, reconfigure the same folder, check again.
#
# usage: version-follows-project.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "${1:?usage: version-follows-project.sh SOURCE_DIR}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

src=$scratch/source
build=$scratch/build
mkdir "$src"
tar -C "$source_dir" --exclude=./.git --exclude=./build --exclude='./build-*' \
  --exclude=./release --exclude=node_modules --exclude=./ui/dist -cf - . | tar -C "$src" -xf -

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Every place the version is written into by configuring.
expect_version() {
  local want=$1 what=$2
  grep -qF "R\"FSK($want)FSK\"" "$build/src/app/build_config_fiskora.cpp" ||
    fail "$what: the program is not $want: $(grep FSK "$build/src/app/build_config_fiskora.cpp" | head -1)"
  grep -qF "CPACK_PACKAGE_VERSION \"$want\"" "$build/CPackConfig.cmake" ||
    fail "$what: the package is not $want: $(grep 'CPACK_PACKAGE_VERSION ' "$build/CPackConfig.cmake")"
  grep -qF "<release version=\"$want\"" "$build/packaging/com.fiskora.desk.metainfo.xml" ||
    fail "$what: the AppStream release is not $want: $(grep '<release ' "$build/packaging/com.fiskora.desk.metainfo.xml")"
  echo "ok: $what: $want"
}

configure() {
  cmake -S "$src" -B "$build" -DFISKORA_BUILD_PAGE=OFF -DFISKORA_BUILD_TESTS=OFF \
    -DFISKORA_BUILD_BENCH=OFF "$@" >"$scratch/configure.log" 2>&1 ||
    { cat "$scratch/configure.log" >&2; fail "configure failed"; }
}

old=$("$src/scripts/project-version.sh")
# A folder as the earlier build files left it: the version copied into the cache.
configure "-DFISKORA_VERSION:STRING=$old"
expect_version "$old" "first configure"

new=98.76.54
sed -i -E "s/^project\(fiskora VERSION [^ )]+/project(fiskora VERSION $new/" "$src/CMakeLists.txt"
[[ $("$src/scripts/project-version.sh") == "$new" ]] || fail "the release script's default version is not $new"
configure
expect_version "$new" "same folder after the bump"

configure -DFISKORA_RELEASE_VERSION=1.2.3
expect_version 1.2.3 "a release build for 1.2.3"
configure -DFISKORA_RELEASE_VERSION=
expect_version "$new" "the release version cleared"
