#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UBSan in build-asan/ and runs them.
#   scripts/sanitize.sh [CTEST_REGEX]      (default: every test; JOBS=N builds and tests N at a time)
# A use after free, a read past a buffer, undefined behaviour or memory left unfreed at the end of a
# test program (or of the game an end-to-end test runs) fails the test that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-asan
cmake -S . -B "$build" -DZARN_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
jobs=${JOBS:-$(nproc)}
cmake --build "$build" -j "$jobs" >/dev/null
export ZARN_DISPLAY=headless ZARN_SOUND=silent
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
if [ $# -gt 0 ]; then
  ctest --output-on-failure -j "$jobs" -R "$1"
else
  ctest --output-on-failure -j "$jobs"
fi
