#!/usr/bin/env bash
# Builds the web version into build/web/: kestrun.html with kestrun.js, .wasm and .data, the web
# app manifest, icons and the service worker; the headless verbs for node in build/web-build/.
#
#   bash scripts/web.sh [--single-file] [--serve [--address ADDR] [--port PORT]]
#
# --single-file  also writes build/web/kestrun-single.html, one file with everything inside
# --serve        serves build/web/ on 127.0.0.1 (another address only with --address)
set -euo pipefail
cd "$(dirname "$0")/.."

single=0 serve=0 address=127.0.0.1 port=8080
while [ $# -gt 0 ]; do
  case "$1" in
  --single-file) single=1 ;;
  --serve) serve=1 ;;
  --address) address="${2:?--address needs a value}"; shift ;;
  --port) port="${2:?--port needs a value}"; shift ;;
  *) echo "usage: bash scripts/web.sh [--single-file] [--serve [--address ADDR] [--port PORT]]" >&2; exit 2 ;;
  esac
  shift
done

# Debian's emscripten, the tools to fetch and unpack source packages, the header-only libraries.
packages=(emscripten dpkg-dev xz-utils cmake ninja-build python3 gzip perl libglm-dev nlohmann-json3-dev libstb-dev)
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
# Debian's emscripten finds its node modules (acorn) only here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

deps=$(bash scripts/web-deps.sh)
jobs="${KESTRUN_WEB_JOBS:-$(nproc)}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG" -DCMAKE_C_FLAGS_MINSIZEREL="-Oz -DNDEBUG" \
  "${launcher[@]}" -DKESTRUN_WEB_DEPS="$deps" >/dev/null
targets=(kestrun_page kestrun_node)
[ "$single" = 1 ] && targets+=(kestrun_single)
cmake --build build/web-build -j "$jobs" --target "${targets[@]}"

out=build/web
rm -rf "$out"
mkdir -p "$out"
cp build/web-build/kestrun.html build/web-build/kestrun.js build/web-build/kestrun.wasm build/web-build/kestrun.data "$out/"
cp web/manifest.webmanifest web/icons/icon-192.png web/icons/icon-512.png "$out/"
version=$(cat "$out"/kestrun.* | sha1sum | cut -c1-12)
sed "s/@VERSION@/$version/" web/sw.js >"$out/sw.js"
if [ "$single" = 1 ]; then
  # One file to hand over as it is: no manifest, icons or service worker to fetch beside it.
  perl -0pe 's/<link rel="manifest"[^>]*data-installable>\n//; s/<link rel="icon"[^>]*data-installable>/<link rel="icon" href="data:,">/;
    s/<script data-installable>.*?<\/script>\n//s' \
    build/web-build/kestrun-single.html >"$out/kestrun-single.html"
fi

gz() { gzip -9 -c "$1" | wc -c; }
total=0 totalgz=0
printf '%-28s %10s %10s\n' file bytes gzipped
for f in "$out"/*; do
  b=$(wc -c <"$f") g=$(gz "$f")
  printf '%-28s %10d %10d\n' "$(basename "$f")" "$b" "$g"
  case "$(basename "$f")" in kestrun-single.html) ;; *) total=$((total + b)) totalgz=$((totalgz + g)) ;; esac
done
printf '%-28s %10d %10d   (goal: at most 1,572,864 gzipped)\n' "split build" "$total" "$totalgz"
if [ "$single" = 1 ]; then
  printf '%-28s %10d %10s   (goal: at most 5,242,880)\n' "single file" "$(wc -c <"$out/kestrun-single.html")" ""
fi

if [ "$serve" = 1 ]; then
  echo "Serving build/web on http://$address:$port/kestrun.html (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind "$address" --directory "$out"
fi
