#!/usr/bin/env bash
# Runs the web build's tests: the node verbs against the native build, then the game in Debian's
# headless Chromium over the DevTools protocol (puppeteer-core, pinned by package-lock.json).
# Needs `bash scripts/web.sh --single-file` and the native ci build (`bash scripts/test.sh`) first.
set -euo pipefail
cd "$(dirname "$0")"
packages=(chromium nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A node from elsewhere (with its own npm) serves as well as Debian's.
if command -v npm >/dev/null; then missing=("${missing[@]/npm}"); missing=("${missing[@]/nodejs}"); fi
missing=(${missing[@]+"${missing[@]}"})
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# puppeteer-core brings no browser of its own: the tests drive /usr/bin/chromium.
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
# One file after the other: the browser's frames should not share two cores with the verbs.
status=0
node --test verbs.test.mjs || status=1
node --test browser.test.mjs || status=1
exit $status
