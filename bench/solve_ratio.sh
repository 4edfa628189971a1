#!/usr/bin/env bash
# Times the solve programs as whole processes against the plain solvers on the
# benchmarks' inputs, over paired runs (one of each, in turn), and prints for each
# input the medians, the median of the paired ratios, and the peak resident memory:
# first on every CPU the script may use, then with both sides pinned to one CPU; last,
# the peak memory of day22-solve on 25 million lines.
#
#   bench/solve_ratio.sh [build folder] [runs] [cpu]
set -euo pipefail

build=${1:-build/release}
runs=${2:-51}
# The CPU of the pinned runs: the first this script may run on, unless named.
cpu=${3:-$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')}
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
  printf '%-28s solve %8s us  plain %8s us  ratio %s  peak %s KiB / %s KiB\n' "$name" \
    "$(median "${solve_times[@]}")" "$(median "${plain_times[@]}")" "$(median "${ratios[@]}")" \
    "$(peak "$solve" "$@")" "$(peak "$plain" "$@")"
}

compare_all() {
  compare "day16 --part 2, 110 dense" "$build/day16-solve" "$build/bench/plain-day16-solve" \
    --part 2 "$inputs/day16-110-dense.txt"
  compare "day16 --part 2, 1000 sparse" "$build/day16-solve" "$build/bench/plain-day16-solve" \
    --part 2 "$inputs/day16-1000-sparse.txt"
  compare "day22, 2000 lines" "$build/day22-solve" "$build/bench/plain-day22-solve" \
    "$inputs/day22-2000.txt"
  compare "day22, 200000 lines" "$build/day22-solve" "$build/bench/plain-day22-solve" \
    "$inputs/day22-200000.txt"
}

all=$(taskset -pc $$ | sed 's/.*: //')
echo "runs: $runs, on every CPU the script may use ($all)"
compare_all
# The script itself is pinned, so that what it starts is, without a taskset between.
taskset -pc "$cpu" $$ >/dev/null
echo "runs: $runs, both sides pinned to CPU $cpu"
compare_all
taskset -pc "$all" $$ >/dev/null

# A day22 input far larger than memory need be: 25 million lines, read a line at a
# time, on every CPU.
"$build/bench/write-bench-inputs" "$inputs" day22-25000000.txt
t0=$(now)
kib=$(peak "$build/day22-solve" "$inputs/day22-25000000.txt")
t1=$(now)
printf '%-28s solve %8s us  peak %s KiB (%s MB of input)\n' "day22, 25000000 lines" \
  $((t1 - t0)) "$kib" $(($(stat -c %s "$inputs/day22-25000000.txt") / 1000000))
