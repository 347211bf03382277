#!/usr/bin/env bash
# Installs the Debian 12 packages Tavelo builds and runs with, only those missing.
# libqt6opengl6-dev is listed because Qt Charts' CMake files need it and Debian 12 does not pull it.
# postgresql-15 brings the server the tests start on their own (tests/support/pgcluster.sh); its
# installation also makes Debian's "main" cluster, which nothing here uses.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-svg-dev libqt6sql6-sqlite qt6-translations-l10n libgl-dev
  libsqlite3-dev libsodium-dev libzip-dev libbenchmark-dev libx11-dev libxss-dev
  libzint-dev fonts-dejavu-core poppler-utils zbar-tools
  qt6-charts-dev libqt6opengl6-dev libxlsxwriter-dev python3-openpyxl
  libqt6sql6-psql libpq-dev postgresql-15
  dpkg-dev file lintian desktop-file-utils appstream clang-format
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installation des paquets manquants : ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
