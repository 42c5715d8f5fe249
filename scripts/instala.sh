#!/usr/bin/env bash
# Installs the Debian packages the logbook needs to build, run and test.
set -euo pipefail
PAQUETES=(cmake g++ make pkg-config
  qt6-base-dev qt6-serialport-dev qt6-multimedia-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libsqlite3-dev sqlite3 hamradio-files xvfb xauth fonts-dejavu-core
  libx11-dev libxtst-dev libxcb1-dev ninja-build
  fonts-liberation fonts-wine adwaita-icon-theme qt6-translations-l10n tzdata)
faltan=()
for p in "${PAQUETES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltan+=("$p")
done
if [ ${#faltan[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${faltan[@]}"
fi
