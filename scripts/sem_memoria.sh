#!/usr/bin/env bash
# Runs the out-of-memory sweeps at a stride of their allocations (CI runs about a dozen points of
# each call) and prints each call's counts: points, errors, whole calls, crashes, damage.
# Usage: scripts/sem_memoria.sh [build directory, default build] [stride, default 1: every point]
# The upgrade and the checks make tens of thousands of allocations: every point of theirs takes
# hours under the emulator, a stride of about 100 some minutes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
export QV_PASSO_ALOCACAO="${2:-1}"
status=0
for programa in demo/test_demo_sem_memoria server/test_server_conversao_sem_memoria checks/test_checks_sem_memoria \
  rules/test_rules_importacao_sem_memoria; do
  "$build/tests/$programa" | grep -E "allocations|allocation [0-9]+|FAILED|PASSED" || status=1
done
exit "$status"
