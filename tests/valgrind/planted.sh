#!/bin/sh
# Runs the planted program under memcheck with the project's suppressions: its clean
# run must show no error, and each read of bytes never written must be reported, in
# the call that it was planted in. Exits 77 (a skip for CTest) where valgrind is not
# installed.
# Usage: planted.sh SUPPRESSIONS PLANTED
set -u
command -v valgrind >/dev/null 2>&1 || { echo "valgrind not installed: skipped"; exit 77; }
suppressions=$1 planted=$2
failed=0
# memcheck MODE: runs the planted program; its report lands in $report.
memcheck() {
  report=$(valgrind --error-exitcode=99 --suppressions="$suppressions" -q "$planted" "$1" 2>&1 \
           >/dev/null)
}
memcheck clean
status=$?
if [ "$status" -ne 0 ]; then
  echo "clean: status $status, not 0:"; echo "$report"; failed=1
fi
for planted_in in "name harness::Pattern::Matches" "pattern harness::Pattern::Compile" \
                  "own utils::ParseInt"; do
  mode=${planted_in%% *} caller=${planted_in#* }
  memcheck "$mode"
  status=$?
  if [ "$status" -eq 99 ] && printf '%s\n' "$report" | grep -q 'uninitialised value' &&
     printf '%s\n' "$report" | grep -qF "$caller"; then
    echo "$mode: reported under $caller"
  else
    echo "$mode: status $status, no uninitialised read reported under $caller:"; echo "$report"
    failed=1
  fi
done
exit $failed
