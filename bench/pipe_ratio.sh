#!/usr/bin/env bash
# Times the whole day16-check writing into a pipe (read by `cat > /dev/null`)
# against `cat` moving the program's own recorded output into the same kind of
# pipe, over paired runs, and prints the median ratio.
#
#   bench/pipe_ratio.sh [program] [runs]
set -euo pipefail

program=${1:-build/release/day16-check}
runs=${2:-101}
recorded=$(mktemp)
trap 'rm -f "$recorded"' EXIT
"$program" > "$recorded"

now() { echo "${EPOCHREALTIME/./}"; }  # microseconds, without starting a process
program_times=() cat_times=() ratios=()
for ((i = 0; i < runs; i++)); do
  t0=$(now); "$program" | cat > /dev/null; t1=$(now)
  cat "$recorded" | cat > /dev/null; t2=$(now)
  program_times+=($((t1 - t0))) cat_times+=($((t2 - t1)))
  ratios+=("$(awk -v p=$((t1 - t0)) -v c=$((t2 - t1)) 'BEGIN { printf "%.4f", p / c }')")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "bytes:            $(stat -c %s "$recorded")"
echo "runs:             $runs"
echo "program (median): $(median "${program_times[@]}") us"
echo "cat (median):     $(median "${cat_times[@]}") us"
echo "ratio (median):   $(median "${ratios[@]}")"
