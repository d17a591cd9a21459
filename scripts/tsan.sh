#!/usr/bin/env bash
# Builds the tests of the database layer, the engine, the runs, the shell
# and the run history with the thread sanitizer and runs them: the
# forecast's day writer works on a thread of its own beside the computing
# one. Not part of scripts/test.sh (it builds everything a second time);
# run it after a change to the writer or the database layer.
set -euo pipefail
cd "$(dirname "$0")/.."
programme=(test_db test_engine test_runs test_shell test_shell_verlauf)
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTEMBRA_TSAN=ON -DTEMBRA_BENCH=OFF > /dev/null
cmake --build build/tsan --target "${programme[@]}"
export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
befund=0
for p in "${programme[@]}"; do
  datei=$(find build/tsan/tests -type f -name "$p" -perm -u+x | head -n 1)
  echo "== $p"
  if ! "$datei" --gtest_brief=1; then befund=1; fi
done
exit $befund
