#!/usr/bin/env bash
# The compile and link launcher of tempos_build.sh: runs the command and appends "user system wall
# output" to $QV_TEMPOS.
output=""
previous=""
for argument in "$@"; do
  [ "$previous" = "-o" ] && output="$argument"
  previous="$argument"
done
exec /usr/bin/time -a -o "$QV_TEMPOS" -f "%U %S %e ${output//%/%%}" "$@"
