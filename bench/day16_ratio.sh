#!/usr/bin/env bash
# Times day16-solve --part 2 as a whole process against the plain solver: pinned to
# one core (both on the same core) and on all cores, over paired runs (one of each, in
# turn), with the medians, the median of the paired ratios and the peak resident
# memory; then alone on the dense 3000 by 3000 layout, its time and peak memory.
#
#   bench/day16_ratio.sh [build folder] [runs] [core]
set -euo pipefail

build=${1:-build/release}
runs=${2:-31}
core=${3:-3}
# shellcheck source=bench/ratio_helpers.sh
source "$(dirname "$0")/ratio_helpers.sh"

compare() {  # name, pin (a taskset prefix or nothing), arguments...
  local name=$1 pin=$2
  shift 2
  local solve_times=() plain_times=() ratios=()
  for ((i = 0; i < runs; i++)); do
    local t0 t1 t2
    t0=$(now); $pin "$build/day16-solve" "$@" >/dev/null 2>&1; t1=$(now)
    $pin "$build/bench/plain-day16-solve" "$@" >/dev/null; t2=$(now)
    solve_times+=($((t1 - t0))) plain_times+=($((t2 - t1)))
    ratios+=("$(awk -v s=$((t1 - t0)) -v p=$((t2 - t1)) 'BEGIN { printf "%.4f", s / p }')")
  done
  printf '%-36s solve %8s us  plain %8s us  ratio %s  peak %s KiB / %s KiB\n' "$name" \
    "$(median "${solve_times[@]}")" "$(median "${plain_times[@]}")" "$(median "${ratios[@]}")" \
    "$(peak $pin "$build/day16-solve" "$@")" "$(peak $pin "$build/bench/plain-day16-solve" "$@")"
}

echo "runs: $runs, pinned to core $core"
for pin in "taskset -c $core" ""; do
  where=${pin:+pinned}
  compare "110 dense ${where:-all cores}" "$pin" --part 2 "$inputs/day16-110-dense.txt"
  compare "1000 sparse ${where:-all cores}" "$pin" --part 2 "$inputs/day16-1000-sparse.txt"
done
for ((i = 0; i < 3; i++)); do
  /usr/bin/time -f "3000 dense, all cores: %e s (%U s of CPU), peak %M KiB" \
    "$build/day16-solve" --part 2 "$inputs/day16-3000-dense.txt" 2>&1 >/dev/null | tail -n 1
done
