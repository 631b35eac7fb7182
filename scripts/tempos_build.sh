#!/usr/bin/env bash
# tempos_build.sh <build-dir> [-Dcmake options...]: builds everything afresh in <build-dir> with every
# compile and link timed (processor time, user + system, of the compiler or linker alone), then
# prints the largest costs: per target, per source file, and the links.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/$1"; shift
log="$dir/tempos.txt"
rm -rf "$dir"
mkdir -p "$dir"
: > "$log"
launcher="$root/scripts/cronometra.sh"
QV_TEMPOS="$log" bash "$root/scripts/build.sh" "${dir#"$root/"}" "$@" \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" -DCMAKE_CXX_LINKER_LAUNCHER="$launcher" >/dev/null
awk -v dir="$dir/" '
  { cpu = $1 + $2; out = $4; sub(dir, "", out); total += cpu
    if (out ~ /\.o$/) {
      compile += cpu; target = out; sub(/\.dir\/.*/, "", target); sub(/.*CMakeFiles\//, "", target)
      per_target[target] += cpu; files[out] = cpu
    } else { link += cpu; links[out] = cpu }
  }
  END {
    printf "total %.0f s: compiles %.0f s, links %.0f s\n", total, compile, link
    print "== targets (compiles)"; for (t in per_target) printf "%8.1f %s\n", per_target[t], t | "sort -rn | head -25"
    close("sort -rn | head -25")
    print "== source files"; for (f in files) printf "%8.1f %s\n", files[f], f | "sort -rn | head -25"
    close("sort -rn | head -25")
    print "== links"; for (l in links) printf "%8.1f %s\n", links[l], l | "sort -rn | head -15"
  }' "$log"
