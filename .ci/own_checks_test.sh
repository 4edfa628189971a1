#!/usr/bin/env bash
# A check program of one's own on the harness, built as a user builds it: the example
# in examples/own-checks against an install of the release build in a temporary
# prefix, and tests/consumer, a Release project with shared libraries, no tests, no
# GoogleTest and targets named utils and solve of its own, that adds the checkout as a
# subproject. Run from a tree whose release build is built (CI runs it after that
# step). Ends with "own checks: N passed, M failed".
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# shellcheck source=.ci/checks.sh
. .ci/checks.sh

# Runs `$1 ARGS...` into $scratch/out and $scratch/err and says whether its status is $2.
run() {
  local program=$1 want=$2 status=0
  shift 2
  "$program" "$@" > "$scratch/out" 2> "$scratch/err" || status=$?
  [ "$status" -eq "$want" ] ||
    { echo "$program $*: status $status, not $want"; cat "$scratch/out" "$scratch/err"; return 1; }
}

# The line of the example's main.cpp that holds the failing check's comparison.
failing_line() {
  grep -n 'Sum({}), "the sum of no values"' examples/own-checks/main.cpp | cut -d: -f1
}

# The example's run: the passing check passes, and the failing one's report names its
# own file and line.
example_runs() {
  local program=$1
  run "$program" 0 -test.run='^TestSum$' && [ "$(cat "$scratch/out")" = PASS ] || return 1
  run "$program" 1 || return 1
  grep -qxE -- "--- FAIL: TestSumOfNothing \([0-9]+\.[0-9]{2}s\)" "$scratch/out" &&
    grep -qxF "    main.cpp:$(failing_line): " "$scratch/out" &&
    grep -qE "Error Trace:.*examples/own-checks/main.cpp:$(failing_line)\$" "$scratch/out" &&
    [ "$(tail -n 1 "$scratch/out")" = FAIL ] || { cat "$scratch/out"; return 1; }
}

example_against_an_install() {
  local prefix=$scratch/prefix
  cmake --install build/release --prefix "$prefix" > /dev/null &&
    cmake -S examples/own-checks -B "$scratch/example" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON > /dev/null &&
    cmake --build "$scratch/example" > /dev/null || return 1
  example_runs "$scratch/example/own-checks"
}

consumer=$scratch/consumer

example_in_a_parent_project() {
  cmake -S tests/consumer -B "$consumer" -G Ninja -DQUILLMERE_SOURCE_DIR="$PWD" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON > "$scratch/configure.log" 2>&1 ||
    { cat "$scratch/configure.log"; return 1; }
  cmake --build "$consumer" > "$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; return 1; }
  # The parent's own libraries, shared; none of quillmere's tests or solvers.
  [ -f "$consumer/libutils.so" ] && [ -f "$consumer/libsolve.so" ] || { ls "$consumer"; return 1; }
  if grep -qE '_test|day16|day22|gtest' "$scratch/build.log"; then
    echo "built what the parent did not ask for:"
    grep -E '_test|day16|day22|gtest' "$scratch/build.log"
    return 1
  fi
  example_runs "$consumer/own-checks/own-checks"
}

parent_checks_pass_time_out_and_throw() {
  local program=$consumer/consumer-checks
  [ -x "$program" ] || { echo "no $program"; return 1; }
  run "$program" 0 -test.run=Answer && [ "$(cat "$scratch/out")" = PASS ] || return 1
  # The timeout names the running check and ends its trace at the check.
  run "$program" 2 -test.run=Hangs -test.timeout=100ms || return 1
  head -n 5 "$scratch/err" | diff <(printf '%s\n' "panic: test timed out after 100ms" \
    "running tests:" "	TestHangs (0s)" "" "check TestHangs:") - || return 1
  sed -n '/^check TestHangs:$/,/^$/p' "$scratch/err" | grep -E '^ *[0-9]+# ' | tail -n 1 |
    grep -q '# TestHangs(harness::T&) ' || { cat "$scratch/err"; return 1; }
  run "$program" 2 -test.run=Throws || return 1
  [ "$(head -n 2 "$scratch/err")" = $'panic: thrown by the check [recovered]\n\tpanic: thrown by the check' ] ||
    { cat "$scratch/err"; return 1; }
}

check example_against_an_install
check example_in_a_parent_project
check parent_checks_pass_time_out_and_throw
summary "own checks"
