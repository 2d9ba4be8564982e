#!/usr/bin/env bash
# Builds the demo as a web page in build/web/page: the native font generator
# first (tools/fontbake), then the tree with emscripten's toolchain, which
# builds the page (web/CMakeLists.txt).
# Usage: scripts/web-build.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
out=build/web
# Debian's emscripten finds its acorn through NODE_PATH; node 20 needs the
# old fetch-less loader for emscripten 3.1.6.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export EM_NODE_JS_FLAGS=--no-experimental-fetch

cmake -S tools/fontbake -B "$out/fontbake" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out/fontbake" -j "$jobs" >/dev/null
# A folder configured from another source folder, or for speed, is configured anew.
if [ -f "$out/emcc/CMakeCache.txt" ] &&
  { ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" "$out/emcc/CMakeCache.txt" ||
    ! grep -qxF "CMAKE_BUILD_TYPE:STRING=MinSizeRel" "$out/emcc/CMakeCache.txt"; }; then
  rm -rf "$out/emcc"
fi
if [ ! -f "$out/emcc/build.ninja" ]; then
  # emcmake names the configure line it runs on stderr; only errors are of interest.
  # Optimised for size: a page is fetched before it runs.
  emcmake cmake -S . -B "$out/emcc" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DKV_FONTBAKE="$PWD/$out/fontbake/fontbake" 2> >(grep -v '^configure: ' >&2) >/dev/null
fi
cmake --build "$out/emcc" -j "$jobs" --target kvdemo
mkdir -p "$out/page"
for f in index.html index.js index.wasm index.data; do
  [ -f "$out/emcc/$f" ] && cp -p "$out/emcc/$f" "$out/page/$f"
done
exit 0
