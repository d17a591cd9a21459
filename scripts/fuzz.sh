#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (address and undefined-
# behaviour sanitizers) and runs each for a while on a copy of its corpus.
#   bash scripts/fuzz.sh [seconds per target, default 60] [targets...]
# Inputs that crash are left as build/fuzz/funde/<target>/crash-*; each
# becomes a small file of tests/fuzz/korpus/<target>/ once it is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
sekunden=${1:-60}
shift || true
ziele=("$@")
[ ${#ziele[@]} -gt 0 ] || ziele=(xlsx formel jobdatei textimport)
command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang)" >&2; exit 2; }
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTEMBRA_SANITIZE=ON -DTEMBRA_FUZZ=ON -DTEMBRA_BENCH=OFF > /dev/null
cmake --build build/fuzz --target $(printf 'fuzz_%s ' "${ziele[@]}")
export ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
befund=0
for z in "${ziele[@]}"; do
  arbeit=build/fuzz/korpus/$z funde=build/fuzz/funde/$z
  mkdir -p "$arbeit" "$funde"
  cp -n tests/fuzz/korpus/$z/* "$arbeit"/ 2>/dev/null || true
  echo "== $z: $sekunden s"
  if ! build/fuzz/tests/fuzz/fuzz_$z -max_total_time="$sekunden" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$funde/" "$arbeit" > "$funde/log.txt" 2>&1; then
    befund=1
    grep -E "ERROR|does not hold|SUMMARY" "$funde/log.txt" | head -n 5
  fi
  tail -n 1 "$funde/log.txt"
done
exit $befund
