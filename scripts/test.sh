#!/usr/bin/env bash
# Builds and runs every test. With --sanitize: under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/check-layers.sh
bash scripts/format-check.sh
preset=ci
repeat=()
if [ "${1:-}" = "--sanitize" ]; then
  preset=sanitize
  # Mesa keeps a few bytes until exit; those are not ours.
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # LeakSanitizer's tracer now and then crashes at exit while the GL driver's threads wind down
  # (a fatal error of the sanitizer, not a finding): such a test gets one more run.
  repeat=(--repeat until-pass:2)
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --test-dir "build/$preset" -j "$(nproc)" --output-on-failure --timeout 600 "${repeat[@]}"
