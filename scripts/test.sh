#!/usr/bin/env bash
# Installs what is missing, builds with address and undefined-behaviour
# sanitizers, and runs the whole test suite. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/abhaengigkeiten.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTEMBRA_SANITIZE=ON > build-test-configure.log 2>&1 \
  || { cat build-test-configure.log; exit 1; }
rm -f build-test-configure.log
cmake --build build/test
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
