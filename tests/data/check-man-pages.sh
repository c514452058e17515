#!/bin/sh
# Each manual page renders without a single warning of groff, and man-db reads its NAME line.
set -u
status=0
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    printf '%s: groff warns:\n%s\n' "$page" "$warnings"
    status=1
  fi
  if ! name=$(lexgrog "$page"); then
    printf '%s: man-db finds no NAME line\n' "$page"
    status=1
  fi
  printf '%s\n' "$name"
done
exit $status
