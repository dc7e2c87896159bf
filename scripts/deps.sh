#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing.
# With --fuzz also clang and its libFuzzer runtime (scripts/fuzz.sh).
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev
  nlohmann-json3-dev libimgui-dev libstb-dev fonts-dejavu-core libgl1-mesa-dri libegl-mesa0
  libegl-dev libgles-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev clang-format)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
