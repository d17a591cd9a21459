#!/usr/bin/env bash
# Installs what is missing, builds Tembra and runs it on the example data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/abhaengigkeiten.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEMBRA_BENCH=OFF > /dev/null
cmake --build build/release
./build/release/src/shell/tembra "$@"
