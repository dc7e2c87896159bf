#!/usr/bin/env bash
# Kills headless play at random moments, 1,000 times by default, and checks after every kill that
# the store holds every reported win's coins, once. Usage: scripts/kill-test.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(( $(nproc) < 6 ? $(nproc) : 6 ))" --target kestrun kestrun_tests
KESTRUN_KILL_ROUNDS="${1:-1000}" ./build/release/kestrun_tests --gtest_filter='RandomKills.*' \
  --gtest_output=xml:build/release/kill-test.xml
grep -o 'name="[a-zA-Z]*" value="[0-9]*"' build/release/kill-test.xml || true
