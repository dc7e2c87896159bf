#!/usr/bin/env bash
# Checks that the game still plays and draws roads exactly as recorded: `play --headless` over 30
# levels with each bot and `road --from -1000 --to 20000`, against tests/golden/.
#   scripts/compare-outputs.sh [--update] [path/to/kestrun]
# --update records the current outputs as the expected ones (after a deliberate change of play).
# The play lines are kept whole so a difference can be read; the roads (5 MB) only as a sha256.
set -euo pipefail
cd "$(dirname "$0")/.."
update=0
if [ "${1:-}" = "--update" ]; then update=1; shift; fi
bin="${1:-build/release/kestrun}"
golden=tests/golden
[ -x "$bin" ] || { echo "compare-outputs: no executable at $bin" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

bots=(best left right idle)
for bot in "${bots[@]}"; do
  mkdir -p "$work/data-$bot"
  "$bin" play --headless --level 1 --levels 30 --bot "$bot" --data-dir "$work/data-$bot" >"$work/play30-$bot.jsonl" &
done
"$bin" road --from -1000 --to 20000 >"$work/road.jsonl" &
wait

if [ "$update" = 1 ]; then
  mkdir -p "$golden"
  for bot in "${bots[@]}"; do cp "$work/play30-$bot.jsonl" "$golden/play30-$bot.jsonl"; done
  (cd "$work" && sha256sum road.jsonl play30-*.jsonl) >"$golden/outputs.sha256"
  echo "compare-outputs: recorded into $golden"
  exit 0
fi

failed=0
for bot in "${bots[@]}"; do
  if ! diff -u "$golden/play30-$bot.jsonl" "$work/play30-$bot.jsonl" >"$work/diff-$bot" ; then
    echo "compare-outputs: play --bot $bot differs from $golden/play30-$bot.jsonl:" >&2
    head -n 20 "$work/diff-$bot" >&2
    failed=1
  fi
done
if ! (cd "$work" && sha256sum --quiet -c "$OLDPWD/$golden/outputs.sha256") >&2; then
  echo "compare-outputs: an output's sha256 differs from $golden/outputs.sha256" >&2
  failed=1
fi
[ "$failed" = 0 ] && echo "compare-outputs: all outputs match"
exit "$failed"
