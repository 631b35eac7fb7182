#!/usr/bin/env bash
# Runs the daily flow's calls out of memory at every one of their allocations (the test runs a
# stride of them) and prints each call's counts: points, errors, whole calls, crashes, damage.
# Usage: scripts/sem_memoria.sh [build directory, default build]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
QV_PASSO_ALOCACAO=1 "$build/tests/demo/test_demo_sem_memoria" | grep -E "allocations|allocation [0-9]+|FAILED|PASSED"
