#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) in build-fuzz/
# and runs each for a while on seeds written by the project's writers.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET ...]     (default 60 s, every target; JOBS=N builds N at a time)
# Inputs that crash are kept in build-fuzz/crashes/; the script exits 1 when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=build-fuzz
command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is needed (apt-get install clang)"; exit 2; }
CC=clang CXX=clang++ cmake -S . -B "$build" -DZARN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/fuzz/*_fuzz; do [ -x "$f" ] && targets+=("$(basename "$f" _fuzz)"); done
fi
mkdir -p "$build/crashes"
failed=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  [ -x "$build/fuzz/${t}_seeds" ] && "$build/fuzz/${t}_seeds" "$corpus"
  echo "fuzzing $t for ${seconds}s"
  if ! (cd "$build" && "./fuzz/${t}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="crashes/${t}-" "corpus/$t" >"fuzz-$t.log" 2>&1); then
    echo "  $t found a fault: see $build/fuzz-$t.log and $build/crashes/"
    failed=1
  else
    grep -E '^stat::number_of_executed_units' "$build/fuzz-$t.log" | sed "s/^/  /" || true
  fi
done
exit $failed
