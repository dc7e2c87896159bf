#!/usr/bin/env bash
# Instructions a rendered frame takes on software GL, split into the thread that issues the draws
# (vertex shading, triangle setup) and the driver's rasteriser threads, for crowds of UNITS (0,
# 1000 or 3000) as the game frames them. Counted with callgrind over 25 frames less 5, so the
# figure stays put on a busy machine where frame times move by a quarter.
#   bash scripts/frame-work.sh [UNITS] [BINARY]   (BINARY: build/release/render_bench)
set -euo pipefail
units=${1:-1000}
bin=${2:-build/release/render_bench}
if ! command -v valgrind >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends valgrind
fi
[ -x "$bin" ] || { echo "frame-work: no $bin (cmake --preset release -DKESTRUN_BUILD_BENCH=ON, build render_bench)" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Both runs compile the same shader variants only when neither finds them cached.
export MESA_SHADER_CACHE_DISABLE=true
for frames in 5 25; do
  taskset -c 0,1 valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$out/$frames.%p" "$bin" \
    --benchmark_filter="^BM_RenderCrowdFrames/units:$units/gles:0/shadows:1/iterations:$frames\$" >/dev/null 2>&1
done
# Thread 1 issues the draws; the others are the rasteriser's.
total() { grep -h '^totals:' "$out"/$1.*-$2 2>/dev/null | awk '{s += $2} END {printf "%.0f\n", s}'; }
others() { for f in "$out"/$1.*-*; do case "$f" in *-01) ;; *) grep -h '^totals:' "$f" ;; esac; done | awk '{s += $2} END {printf "%.0f\n", s}'; }
main5=$(total 5 01) main25=$(total 25 01) rast5=$(others 5) rast25=$(others 25)
[ "$main25" -gt 0 ] || { echo "frame-work: the benchmark did not run" >&2; exit 1; }
awk -v m5="$main5" -v m25="$main25" -v r5="$rast5" -v r25="$rast25" -v u="$units" 'BEGIN {
  m = (m25 - m5) / 20 / 1e6; r = (r25 - r5) / 20 / 1e6
  printf "%d units: %.1f M instructions a frame: %.1f M issuing the draws, %.1f M rasterising\n", u, m + r, m, r }'
