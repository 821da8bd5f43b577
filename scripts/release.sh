#!/usr/bin/env bash
# Builds a signed release of Fiskora and lays it out as the release host serves it.
#
#   scripts/release.sh [VERSION]
#
# VERSION defaults to the project's, project(fiskora VERSION …) in CMakeLists.txt.
#
# The maintainer gives, in the environment:
#   FISKORA_UPDATE_ENDPOINT   https address of the manifest (…/updates/latest.json);
#                             compiled into the release, which checks it for the next one
#   FISKORA_UPDATE_PUBKEY     the minisign public-key file releases are verified with
#   FISKORA_SIGNING_KEY       the matching minisign secret-key file (minisign asks for
#                             its password on the terminal when it has one)
# and may give:
#   FISKORA_RELEASE_URL       where the executable will be downloaded from
#                             (default: the endpoint's origin + /fiskora-VERSION-linux-x86_64)
#   FISKORA_RELEASE_NOTES     the manifest's notes
#   RELEASE_DIR               the output (default: release/VERSION)
#   BUILD_DIR                 the release build folder (default: build-release)
#
# The output folder mirrors the release host: the executable and its signature,
# the Debian package, and updates/latest.json. Upload them in the printed order:
# the manifest last, so that no program is told of a file that is not there yet.
set -euo pipefail

usage() {
  echo "usage: scripts/release.sh [VERSION] (for example 0.0.2; default: the project's)" >&2
  exit 2
}
[[ $# -le 1 ]] || usage
version=${1:-$("$(dirname "$0")/project-version.sh")}
# A semantic version, without the leading "v" of a tag.
if ! [[ $version =~ ^(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)(-[0-9A-Za-z.-]+)?$ ]]; then
  echo "not a semantic version: $version" >&2
  exit 2
fi

fail() {
  echo "release: $*" >&2
  exit 1
}
endpoint=${FISKORA_UPDATE_ENDPOINT:-}
pubkey=${FISKORA_UPDATE_PUBKEY:-}
seckey=${FISKORA_SIGNING_KEY:-}
[[ $endpoint == https://* ]] || fail "FISKORA_UPDATE_ENDPOINT must be an https address"
[[ -f $pubkey ]] || fail "FISKORA_UPDATE_PUBKEY must name the public-key file"
[[ -f $seckey ]] || fail "FISKORA_SIGNING_KEY must name the secret-key file"
command -v minisign >/dev/null || fail "minisign is missing (make deps installs it)"

root=$(cd "$(dirname "$0")/.." && pwd)
platform=linux-x86_64
origin=$(sed -E 's#^(https://[^/]+).*#\1#' <<<"$endpoint")
file_name="fiskora-$version-$platform"
release_url=${FISKORA_RELEASE_URL:-$origin/$file_name}
out=${RELEASE_DIR:-$root/release/$version}
build=${BUILD_DIR:-$root/build-release}
mkdir -p "$out/updates"
out=$(cd "$out" && pwd)

# The public key is compiled in as the Base64 of the whole key file.
pubkey_b64=$(base64 -w0 "$pubkey")

echo "== Building $version in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DFISKORA_RELEASE_VERSION="$version" \
  -DFISKORA_UPDATE_ENDPOINT="$endpoint" -DFISKORA_UPDATE_PUBKEY="$pubkey_b64" \
  -DFISKORA_BUILD_TESTS=OFF -DFISKORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-2}" --target fiskora fiskora-cli

built_version=$("$build/src/app/fiskora" --version)
[[ $built_version == "fiskora $version" ]] || fail "the build says \"$built_version\", not \"fiskora $version\""

echo "== Signing"
install -m 0755 "$build/src/app/fiskora" "$out/$file_name"
strip --strip-unneeded "$out/$file_name"
# The updater installs a file only when the signed comment names the manifest's
# version and this platform.
rm -f "$out/$file_name.minisig"
minisign -S -s "$seckey" -m "$out/$file_name" -x "$out/$file_name.minisig" \
  -t "fiskora $version $platform"
signature=$(base64 -w0 "$out/$file_name.minisig")

echo "== Packaging"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
deb=$(find "$out" -maxdepth 1 -name "fiskora_${version}_*.deb" -print -quit)
[[ -n $deb ]] || fail "cpack made no package"

echo "== Manifest"
pub_date=$(date -u +%Y-%m-%dT%H:%M:%SZ)
VERSION=$version NOTES=${FISKORA_RELEASE_NOTES:-"Fiskora $version"} PUB_DATE=$pub_date \
  URL=$release_url SIGNATURE=$signature PLATFORM=$platform node -e '
    const e = process.env;
    const manifest = {
      version: e.VERSION,
      notes: e.NOTES,
      pub_date: e.PUB_DATE,
      platforms: { [e.PLATFORM]: { url: e.URL, signature: e.SIGNATURE } },
    };
    process.stdout.write(JSON.stringify(manifest, null, 2) + "\n");
  ' >"$out/updates/latest.json.new"
mv "$out/updates/latest.json.new" "$out/updates/latest.json"

cat <<EOF

Release $version is in $out. Upload, in this order:
  1. $file_name            -> $release_url
  2. $file_name.minisig    (beside it, for people who check by hand)
  3. $(basename "$deb")    (the Debian package, for new installations)
  4. updates/latest.json   -> $endpoint   (last: it announces the release)
EOF
