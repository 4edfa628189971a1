# What the ratio scripts share, sourced by them once `build` is set: the benchmarks'
# inputs, written to a folder of their own that goes at the end, a clock, medians and
# the peak memory of a run.

inputs=$(mktemp -d)
trap 'rm -rf "$inputs"' EXIT
"$build/bench/write-bench-inputs" "$inputs"

now() { echo "${EPOCHREALTIME/./}"; }  # microseconds, without starting a process
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# The peak resident memory of a run, in KiB.
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
