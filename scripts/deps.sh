#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Checks first and installs only what is missing; works as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev clang-format
  libsqlite3-dev nlohmann-json3-dev libspdlog-dev libfmt-dev
  libpq-dev postgresql-15 libsecret-1-dev gnome-keyring dbus
  libgtest-dev libgmock-dev libbenchmark-dev
  libwebkit2gtk-4.1-dev libbrotli-dev brotli
  libcurl4-openssl-dev libssl-dev libsodium-dev minisign openssl
  libxlsxwriter-dev libpugixml-dev libzip-dev python3-openpyxl gnumeric poppler-utils
  xvfb xauth x11-utils libx11-dev xdotool webkit2gtk-driver imagemagick chromium
  nodejs
  desktop-file-utils appstream lintian dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The page toolchain needs Node 20 or newer (Debian 12's own nodejs is 18).
node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if ((node_major < 20)); then
  echo "Node.js 20 or newer is required to build the page (found: $(node --version 2>/dev/null || echo none))" >&2
  exit 1
fi
if ! command -v npm >/dev/null 2>&1; then
  echo "npm is required to build the page" >&2
  exit 1
fi
