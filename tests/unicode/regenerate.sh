#!/bin/sh
# Regenerates the table of graphic code points from the installed UnicodeData.txt
# and compares it with the checked-in one. Exits 77 (a skip for CTest) where the
# data is not installed (Debian package unicode-data).
# Usage: regenerate.sh GENERATOR TABLE [UNICODE_DATA]
set -u
generator=$1 table=$2 data=${3:-/usr/share/unicode/UnicodeData.txt}
[ -r "$data" ] || { echo "$data not found (package unicode-data): skipped"; exit 77; }
fresh=$(mktemp) || exit 1
trap 'rm -f "$fresh"' EXIT
awk -f "$generator" "$data" >"$fresh" || exit 1
if ! diff -u "$table" "$fresh"; then
  echo "$table differs from what $data gives; regenerate it with" >&2
  echo "  awk -f $generator $data > $table" >&2
  exit 1
fi
echo "$table matches $data"
