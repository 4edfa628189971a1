#!/bin/sh
# Runs both check programs under valgrind's memcheck: any memory error or leak
# fails. Exits 77 (a skip for CTest) where valgrind is not installed.
# Usage: run.sh SUPPRESSIONS DAY16_CHECK DAY22_CHECK
set -u
command -v valgrind >/dev/null 2>&1 || { echo "valgrind not installed: skipped"; exit 77; }
suppressions=$1 day16=$2 day22=$3
memcheck() {
  valgrind --error-exitcode=1 --leak-check=full --suppressions="$suppressions" -q "$@" >/dev/null
  status=$?
  if [ "$status" -ne 0 ]; then echo "valgrind: status $status for $*"; exit 1; fi
}
memcheck "$day16" -test.run=Part1
memcheck "$day22"
echo "valgrind: no errors in day16-check -test.run=Part1 or day22-check"
