#!/usr/bin/env bash
# Configures and builds into build/. With no argument it builds everything:
# the program, its data files, the tests and the benchmarks. Given targets, it
# builds only those and what they need ("quenarix" brings the data files the
# program reads beside it: base0.mdb, dxcc.txt, master.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ $# -gt 0 ]; then
  cmake --build build -j "$(nproc)" --target "$@"
else
  cmake --build build -j "$(nproc)"
fi
