#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/instala.sh
bash scripts/compila.sh
cd build
resultado=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" || resultado=$?
if [ "$resultado" -ne 0 ]; then
  # A failing program's output is long and may be cut where it is shown:
  # repeat what failed, and where, as the last lines.
  echo "== What failed (from build/Testing/Temporary/LastTest.log):"
  grep -E '^[0-9]+/[0-9]+ Test: |^FAIL!|^   Loc: |^   (Actual|Expected) |Test Failed|Test Passed' \
    Testing/Temporary/LastTest.log | grep -B1 -A3 -E '^FAIL!|Test Failed' | grep -v '^--$' | cut -c1-400 || true
fi
exit "$resultado"
