#!/usr/bin/env bash
# Builds the game (release) and runs it; extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release -DKESTRUN_BUILD_TESTS=OFF -DKESTRUN_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release -j "$(nproc)" --target kestrun
# --first-frame times the game from its own start, not from this script's (an exec keeps the start).
for arg in "$@"; do
  if [ "$arg" = --first-frame ]; then
    ./build/release/kestrun "$@"
    exit
  fi
done
exec ./build/release/kestrun "$@"
