# What the CI scripts' checks share, sourced by each: `check NAME` runs the function
# NAME, counting it as passed or failed and showing what it printed only when it
# failed; `summary WHAT` ends with "WHAT: N passed, M failed" and fails if any did.
passed=0
failed=0

check() {
  local out
  if out=$("$1" 2>&1); then
    passed=$((passed + 1))
    echo "ok   $1"
  else
    failed=$((failed + 1))
    echo "FAIL $1"
    printf '%s\n' "$out" | tail -n 30 | sed 's/^/     /'
  fi
}

summary() {
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
