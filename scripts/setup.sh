#!/usr/bin/env bash
# Installs the Debian packages the build needs; does nothing when all are present.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsimdjson-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev
  libpng-dev libturbojpeg0-dev libglm-dev libcpp-httplib-dev libsndfile1-dev
  libgtest-dev libgmock-dev libbenchmark-dev curl
  libbullet-dev libpixman-1-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  libzxing-dev libqrencode-dev libharfbuzz-dev libfreetype-dev fonts-dejavu-core libxxhash-dev lld
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
