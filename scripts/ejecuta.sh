#!/usr/bin/env bash
# Installs what is needed, builds and starts the logbook. Without a display it
# runs under a virtual one (xvfb-run). Root is used only to install packages:
# started with sudo, the build and the program run as the user who called it,
# so that build/, the log and the settings stay that user's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/instala.sh
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  usuario="$SUDO_USER"
  # What an earlier start as root left in build/ (the log among it) goes back
  # to the user whose checkout this is.
  if [ -d build ] && [ "$(stat -c %U .)" = "$usuario" ]; then
    chown -R "$usuario": build
  fi
  exec sudo -H -u "$usuario" --preserve-env=DISPLAY,WAYLAND_DISPLAY,XAUTHORITY,XDG_RUNTIME_DIR,QUENARIX_CARPETA \
    bash scripts/ejecuta.sh "$@"
fi
# Only the program and the files it reads: the tests are scripts/pruebas.sh's.
bash scripts/compila.sh quenarix
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1366x768x24" build/quenarix "$@"
fi
exec build/quenarix "$@"
