#!/usr/bin/env bash
# build.sh <build-dir> [-Dcmake options...] [targets...]: configures once and builds the targets
# named, or everything.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
options=()
targets=()
for argument in "$@"; do
  if [[ "$argument" == -D* ]]; then options+=("$argument"); else targets+=(--target "$argument"); fi
done
cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$root/$dir" -j "$(nproc)" "${targets[@]}"
