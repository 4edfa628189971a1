#!/usr/bin/env bash
# Times the solve programs as whole processes against the plain solvers on the
# benchmarks' inputs, over paired runs (one of each, in turn), and prints for each
# input the medians, the median of the paired ratios, and the peak resident memory.
#
#   bench/solve_ratio.sh [build folder] [runs]
set -euo pipefail

build=${1:-build/release}
runs=${2:-51}
# shellcheck source=bench/ratio_helpers.sh
source "$(dirname "$0")/ratio_helpers.sh"

compare() {  # name, solve program, plain program, arguments...
  local name=$1 solve=$2 plain=$3
  shift 3
  local solve_times=() plain_times=() ratios=()
  for ((i = 0; i < runs; i++)); do
    local t0 t1 t2
    t0=$(now); "$solve" "$@" >/dev/null 2>&1; t1=$(now)
    "$plain" "$@" >/dev/null; t2=$(now)
    solve_times+=($((t1 - t0))) plain_times+=($((t2 - t1)))
    ratios+=("$(awk -v s=$((t1 - t0)) -v p=$((t2 - t1)) 'BEGIN { printf "%.4f", s / p }')")
  done
  printf '%-28s solve %7s us  plain %8s us  ratio %s  peak %s KiB / %s KiB\n' "$name" \
    "$(median "${solve_times[@]}")" "$(median "${plain_times[@]}")" "$(median "${ratios[@]}")" \
    "$(peak "$solve" "$@")" "$(peak "$plain" "$@")"
}

echo "runs: $runs"
compare "day16 --part 2, 110 dense" "$build/day16-solve" "$build/bench/plain-day16-solve" \
  --part 2 "$inputs/day16-110-dense.txt"
compare "day16 --part 2, 1000 sparse" "$build/day16-solve" "$build/bench/plain-day16-solve" \
  --part 2 "$inputs/day16-1000-sparse.txt"
compare "day22, 2000 lines" "$build/day22-solve" "$build/bench/plain-day22-solve" \
  "$inputs/day22-2000.txt"
compare "day22, 200000 lines" "$build/day22-solve" "$build/bench/plain-day22-solve" \
  "$inputs/day22-200000.txt"
