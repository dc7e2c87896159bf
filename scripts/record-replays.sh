#!/usr/bin/env bash
# Records the stored replays in tests/replays/ anew and their expected output, on purpose: run it
# after a change that is meant to alter how levels play, and commit what changed with it.
#   scripts/record-replays.sh [path/to/kestrun]    (default: builds and uses build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
kestrun=${1:-}
if [ -z "$kestrun" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)" --target kestrun >/dev/null
  kestrun=build/release/kestrun
fi
dir=tests/replays
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

record() { # name, then play's options
  local name=$1; shift
  "$kestrun" play --headless --data-dir "$scratch/$name" --record "$dir/$name.journal" "$@" > "$scratch/$name.play"
}
record win --level 1 --bot best
record loss --level 2 --bot idle
record edge --level 1 --bot right

# A restart inside the win window: the win run, with R pressed 0.8 s before the win screen is due
# (after the finish was reached, 1.6 s before it), cut 2.5 s later.
start=$(awk '$2 == "d" { print $1; exit }' "$dir/win.journal")
frames=$(sed -n 's/.*"frames":\([0-9]*\).*/\1/p' "$scratch/win.play" | head -1)
press=$((start + frames - 1 - 48))
awk -v press="$press" -v end=$((press + 150)) '
  $1 == "end" { next }
  $1 ~ /^[0-9]+$/ && $1 > press { next }
  $1 == "t" && $2 > press { next }
  { print }
  END { print press " k 114"; print press + 1 " K 114"; print "end " end }
' "$dir/win.journal" > "$dir/restart-in-win-window.journal"

for journal in "$dir"/*.journal; do
  "$kestrun" replay "$journal" > "${journal%.journal}.expected"
done
# The replays must print what play printed.
for name in win loss edge; do
  head -n "$(wc -l < "$scratch/$name.play")" "$dir/$name.expected" | cmp -s - "$scratch/$name.play" ||
    { echo "record-replays: the replay of $name does not print what play printed" >&2; exit 1; }
done
echo "record-replays: recorded $(ls "$dir"/*.journal | wc -l) journals in $dir"
