#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz/*Fuzz.cpp) with clang under AddressSanitizer and UBSan and runs
# each with libFuzzer for its share of a bounded time, starting from its seeds in tests/fuzz/corpus/.
#   scripts/fuzz.sh [SECONDS_IN_ALL]     default 60
# A crash, leak, sanitizer report or timeout fails the run; the input that did it is kept in
# build/fuzz/artifacts/ (replay it: build/fuzz/kestrun_fuzz_<Name> FILE; once fixed, add it to the
# target's corpus so the test build keeps checking it). New inputs found go to build/fuzz/corpus/,
# never into the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --fuzz
total="${1:-60}"

names=()
for src in tests/fuzz/*Fuzz.cpp; do
  name="$(basename "$src" .cpp)"
  names+=("${name%Fuzz}")
done
[ ${#names[@]} -gt 0 ] || { echo "fuzz: no targets in tests/fuzz" >&2; exit 1; }

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}" --target "${names[@]/#/kestrun_fuzz_}"

each=$(( total / ${#names[@]} ))
[ "$each" -ge 1 ] || each=1
mkdir -p build/fuzz/artifacts
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for name in "${names[@]}"; do
  work="build/fuzz/corpus/$name"
  mkdir -p "$work"
  dict=()
  [ -f "tests/fuzz/$name.dict" ] && dict=(-dict="tests/fuzz/$name.dict")
  echo "fuzz: $name for ${each} s"
  # The first folder takes what is found; the seeds are only read.
  "build/fuzz/kestrun_fuzz_$name" -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 "${dict[@]}" -artifact_prefix="build/fuzz/artifacts/$name-" "$work" "tests/fuzz/corpus/$name" \
    2> "build/fuzz/$name.log" || { tail -n 60 "build/fuzz/$name.log" >&2; echo "fuzz: $name failed" >&2; exit 1; }
  grep -E "^stat::number_of_executed_units|^stat::new_units_added" "build/fuzz/$name.log" | sed "s/^/  /"
done
echo "fuzz: all ${#names[@]} targets ran clean"
