#!/usr/bin/env bash
# Builds the release archive for this platform: both plug-in builds (host 7.x and 6.x),
# the Python module and the install text, in dist/. Only the plug-in builds go in: the
# error-code sink and the SWS extension are the user's own, installed separately.
#   scripts/release.sh [CMAKE_OPTIONS...]
# Options go to CMake, e.g. to build against the host's own Lua patch level:
#   scripts/release.sh -DMX_LUA54_SOURCE_DIR=/path/to/lua-5.4.6 -DMX_LUA53_SOURCE_DIR=/path/to/lua-5.3.6
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

dir=build-release
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DMX_TESTS=OFF -DMX_SANITIZE=OFF "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)" --target reaper_MIXVALE_COBALT_for_7.x reaper_MIXVALE_COBALT_for_6.x
bash scripts/package.sh "$dir" dist
