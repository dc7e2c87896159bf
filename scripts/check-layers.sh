#!/usr/bin/env bash
# Each layer includes only the layers before it: engine, framework, game (with screens), content, app.
# The engine's tests, like the engine, know nothing of the game.
set -uo pipefail
cd "$(dirname "$0")/.."

# folder:folders it must not include
rules=(
  "engine:framework game screens content app"
  "framework:game screens content app"
  "game:content app"
  "screens:content app"
  "content:app"
  "tests/engine:framework game screens content app support/HeadlessFixture.h support/ServicesFixture.h support/CrowdScene.h"
)

status=0
for rule in "${rules[@]}"; do
  folder=${rule%%:*}
  for forbidden in ${rule#*:}; do
    hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$forbidden(/|\")" "$folder" \
             --include='*.h' --include='*.cpp' 2>/dev/null)
    if [ -n "$hits" ]; then
      echo "check-layers: $folder must not include $forbidden:"
      echo "$hits" | sed 's/^/  /'
      status=1
    fi
  done
done
[ $status -eq 0 ] && echo "check-layers: every layer includes only the layers before it"
exit $status
