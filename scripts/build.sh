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
# A batch of sources generates the code of the headers they share once: larger batches take less
# processor time in all (at 32 instead of 16, a tenth less for the server, up to a third for the
# class library), smaller ones more of it side by side. Below eight processors the total is what
# counts. An option given overrides it.
batch=16
if (($(nproc) < 8)); then batch=32; fi
cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_UNITY_BATCH=$batch "${options[@]}" >/dev/null
cmake --build "$root/$dir" -j "$(nproc)" "${targets[@]}"
