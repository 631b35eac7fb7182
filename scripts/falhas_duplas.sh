#!/usr/bin/env bash
# Runs the order operations' sweep of two failures in one run over every pair of changes (CI draws a
# dozen pairs of each operation) and every disk that stays full, and prints each operation's counts:
# points, error and before, S_OK and after, error with the journal kept and resolved by the next
# session, other (which must be 0).
# Usage: scripts/falhas_duplas.sh [build directory, default build]
# Every pair of a report's removal is about a thousand points: hours under the emulator.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
export QV_FALHAS_DUPLAS_TODAS=1
"$build/tests/server/op/test_server_op_queda" --gtest_filter='*FailingTwice*' | grep -E "pairs of failures|FAILED|PASSED"
