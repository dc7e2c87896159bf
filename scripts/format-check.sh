#!/usr/bin/env bash
# Lists the C++ files that .clang-format would change and fails if there are any.
#   scripts/format-check.sh            every tracked source file
#   scripts/format-check.sh FILE...    just those
#   scripts/format-check.sh --fix ...  rewrite them instead
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$formatter" ]; then
  echo "format-check: clang-format is not installed (apt-get install clang-format)" >&2
  exit 2
fi
fix=0
if [ "${1:-}" = "--fix" ]; then fix=1; shift; fi
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(git ls-files '*.h' '*.cpp'); fi
if [ $fix -eq 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -r "$formatter" -i
  exit 0
fi
changed=()
for f in "${files[@]}"; do
  if ! "$formatter" --dry-run --Werror "$f" >/dev/null 2>&1; then changed+=("$f"); fi
done
if [ ${#changed[@]} -gt 0 ]; then
  printf 'format-check: %s\n' "${changed[@]}"
  echo "format-check: ${#changed[@]} of ${#files[@]} files differ from .clang-format (scripts/format-check.sh --fix FILE... rewrites them)"
  exit 1
fi
echo "format-check: ${#files[@]} files match .clang-format"
