#!/usr/bin/env bash
# Installs what is needed, builds and starts the logbook. Without a display it
# runs under a virtual one (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/instala.sh
bash scripts/compila.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1366x768x24" build/quenarix "$@"
fi
exec build/quenarix "$@"
