#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when some are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libfreetype-dev libpng-dev libjpeg62-turbo-dev libicu-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev libcurl4-openssl-dev
  xvfb xauth strace
  clang libclang-rt-14-dev libsimdjson-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null 2>&1; then
  echo "Not running as root: using sudo for apt-get."
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Not running as root and sudo is missing: install these packages first: ${missing[*]}" >&2
  exit 1
fi
