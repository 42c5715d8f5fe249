#!/usr/bin/env bash
# Installs, builds and runs the whole test suite as scripts/pruebas.sh does, but
# runs CTest while 2 x nproc busy loops keep every core loaded: a busy computer
# must see the same result as an idle one. The loops stop whatever happens.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/instala.sh
bash scripts/compila.sh

nucleos=$(nproc)
bucles=()
muestreo=""
muestras=$(mktemp)
para() {
  for p in "${bucles[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "$muestreo" ] && kill "$muestreo" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -f "$muestras"
}
trap para EXIT
trap 'exit 130' INT TERM

for _ in $(seq $((2 * nucleos))); do
  ( while :; do :; done ) &
  bucles+=($!)
done
# The one-minute load average, sampled along the run.
( while :; do cut -d' ' -f1 /proc/loadavg >>"$muestras"; sleep 10; done ) &
muestreo=$!

echo "== ${#bucles[@]} busy loops on $nucleos cores; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
inicio=$(date +%s)
resultado=0
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$nucleos") || resultado=$?
fin=$(date +%s)
echo "== load average at the end: $(cut -d' ' -f1-3 /proc/loadavg);" \
  "highest one-minute figure seen: $(sort -g "$muestras" | tail -n 1)"
echo "== CTest took $((fin - inicio)) s under load and $([ "$resultado" -eq 0 ] && echo passed || echo "FAILED (exit $resultado)")"
exit "$resultado"
