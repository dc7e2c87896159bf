#!/usr/bin/env bash
# Builds SDL2, SDL2_mixer and Dear ImGui for the web with emscripten, from Debian's own source
# packages, into a cache folder outside the source tree. They are rebuilt only when a source
# version (or the emscripten version) changes. Prints the folder holding include/ and lib/.
#
# The source packages are fetched with a private deb-src list and private apt state under the
# cache folder, so /etc/apt is left alone.
set -euo pipefail
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

cache="${KESTRUN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kestrun-web}"
jobs="${KESTRUN_WEB_JOBS:-8}"
mkdir -p "$cache/apt/lists/partial" "$cache/apt/archives/partial" "$cache/src"

# deb-src entries for the mirrors and suites this machine already uses.
sources="$cache/apt/sources.list"
: >"$sources.new"
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  awk '
    /^Types:/ { next }
    /^(URIs|Suites):/ { v[$1] = substr($0, index($0, " ") + 1) }
    /^$/ { flush() }
    function flush() { if (v["URIs:"] != "") { split(v["Suites:"], s, " "); for (i in s) print "deb-src " v["URIs:"] " " s[i] " main" }; delete v }
    END { flush() }' /etc/apt/sources.list.d/debian.sources >>"$sources.new"
fi
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) \([^ ]*\) .*/deb-src \2 \3 main/p' /etc/apt/sources.list >>"$sources.new"
fi
[ -s "$sources.new" ] || echo "deb-src http://deb.debian.org/debian bookworm main" >"$sources.new"
mv "$sources.new" "$sources"

apt_opts=(-o "Dir::Etc::SourceList=$sources" -o "Dir::Etc::SourceParts=/nonexistent"
  -o "Dir::State::Lists=$cache/apt/lists" -o "Dir::Cache=$cache/apt" -o "Dir::Cache::archives=$cache/apt/archives"
  -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
packages=(libsdl2 libsdl2-mixer imgui)

# Refresh the private lists at most once a day; without a network the last known versions hold.
if [ -z "$(find "$cache/apt/lists" -name '*Sources*' -mtime -1 2>/dev/null | head -1)" ]; then
  apt-get "${apt_opts[@]}" -qq update >&2 || echo "web-deps: could not refresh the source lists; using the last ones" >&2
fi
versions=""
for p in "${packages[@]}"; do
  v=$(apt-cache "${apt_opts[@]}" showsrc "$p" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -V | tail -1)
  [ -n "$v" ] || { echo "web-deps: no source package $p found" >&2; exit 1; }
  versions+="$p=$v "
done
emver=$(emcc -dumpversion)
stamp="$versions emcc=$emver recipe=3"
key=$(printf '%s' "$stamp" | sha1sum | cut -c1-12)
prefix="$cache/prefix-$key"
if [ -f "$prefix/.done" ]; then
  echo "$prefix"
  exit 0
fi

echo "web-deps: building $stamp into $prefix" >&2
rm -rf "$cache"/prefix-* "$cache/build"
mkdir -p "$prefix" "$cache/build"
src="$cache/src/$key"
if [ ! -d "$src" ]; then
  rm -rf "$cache/src"/*
  mkdir -p "$src"
  (cd "$src" && apt-get "${apt_opts[@]}" -qq source "${packages[@]}" >&2)
fi
sdl_src=$(find "$src" -maxdepth 1 -type d -name 'libsdl2-2*' | head -1)
mixer_src=$(find "$src" -maxdepth 1 -type d -name 'libsdl2-mixer-*' | head -1)
imgui_src=$(find "$src" -maxdepth 1 -type d -name 'imgui-*' | head -1)

flags="-Oz"
emcmake cmake -S "$sdl_src" -B "$cache/build/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_C_FLAGS_MINSIZEREL="$flags" -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_THREADS=OFF -DSDL_TEST=OFF >&2
cmake --build "$cache/build/sdl2" -j "$jobs" >&2
cmake --install "$cache/build/sdl2" >&2

# Sounds are WAV files the game writes itself: every other codec stays out.
emcmake cmake -S "$mixer_src" -B "$cache/build/mixer" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_C_FLAGS_MINSIZEREL="$flags" -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
  -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_OGG=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF >&2
cmake --build "$cache/build/mixer" -j "$jobs" >&2
cmake --install "$cache/build/mixer" >&2

# ImGui with its SDL2 and OpenGL ES 3 (WebGL 2) backends.
mkdir -p "$prefix/include/imgui/backends" "$cache/build/imgui"
cp "$imgui_src"/*.h "$prefix/include/imgui/"
cp "$imgui_src"/backends/imgui_impl_sdl.h "$imgui_src"/backends/imgui_impl_opengl3.h \
  "$imgui_src"/backends/imgui_impl_opengl3_loader.h "$prefix/include/imgui/backends/" 2>/dev/null || true
objs=()
pids=()
for f in imgui imgui_draw imgui_tables imgui_widgets backends/imgui_impl_sdl backends/imgui_impl_opengl3; do
  o="$cache/build/imgui/$(basename "$f").o"
  em++ -Oz -std=c++17 -DIMGUI_IMPL_OPENGL_ES3 -I"$imgui_src" -I"$prefix/include/SDL2" -c "$imgui_src/$f.cpp" -o "$o" &
  pids+=($!)
  objs+=("$o")
done
for pid in "${pids[@]}"; do wait "$pid"; done
emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"

echo "$stamp" >"$prefix/.done"
rm -rf "$cache/build"
echo "$prefix"
