#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test. Idempotent.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
PKGS=(
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6widgets6 libqt6test6 qt6-qpa-plugins libgl-dev
  fonts-wqy-zenhei fontconfig
  xvfb xauth x11-apps x11-utils xdotool imagemagick libxcb1-dev
  openbox dbus-daemon dbus-bin at-spi2-core python3 python3-gi gir1.2-atspi-2.0 python3-pyodbc
  unixodbc unixodbc-dev odbcinst
  mdbtools libmdb3 libmdbsql3 mdbtools-dev
  libsqlite3-dev sqlite3
  libicu-dev
  util-linux
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
