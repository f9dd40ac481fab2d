#!/usr/bin/env bash
# Fails when a built file would not load on a user's machine as it is, or would mix its Lua
# with the host's:
#   - it needs a shared library outside the C library and its loader (plus, in a sanitized
#     build, the sanitizer and C++ runtimes, which that build cannot carry inside);
#   - it exports a Lua or Boost symbol (the host's Lua must never bind to the plug-in's
#     copy, nor the plug-in's to another's);
#   - with --own-lua: it leaves a Lua function undefined, i.e. expects the host to lend it one;
#   - with --no-lua-core: it holds any Lua core function at all (a build left without one);
#   - with --lua-core: it does not offer a Lua core (lua_*), or offers more of Lua than that.
#   check_linkage.sh [--sanitized] [--own-lua] [--no-lua-core] FILE
#   check_linkage.sh --exports-only [--lua-core] FILE      a simulated host: only what it exports

set -euo pipefail

sanitized=0 own_lua=0 exports_only=0 no_lua_core=0 lua_core=0
while [ $# -gt 1 ]; do
  case "$1" in
    --sanitized) sanitized=1 ;;
    --own-lua) own_lua=1 ;;
    --exports-only) exports_only=1 ;;
    --no-lua-core) no_lua_core=1 ;;
    --lua-core) lua_core=1 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
file=$1
[ -f "$file" ] || { echo "no such file: $file" >&2; exit 2; }

# The platform's C library: glibc's parts and its dynamic loader.
allowed='^(libc\.so\.6|libm\.so\.6|libdl\.so\.2|libpthread\.so\.0|librt\.so\.1|ld-linux[-a-z0-9_]*\.so\.[0-9]+)$'
[ "$sanitized" = 1 ] && allowed='^(libc\.so\.6|libm\.so\.6|libdl\.so\.2|libpthread\.so\.0|librt\.so\.1|ld-linux[-a-z0-9_]*\.so\.[0-9]+|libasan\.so\.[0-9]+|libubsan\.so\.[0-9]+|libstdc\+\+\.so\.6|libgcc_s\.so\.1)$'

failed=0
needed=$(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "$file: readelf lists no needed library at all" >&2; exit 1; }
[ "$exports_only" = 1 ] && needed=""
while read -r lib; do
  [ -n "$lib" ] || continue
  if ! [[ "$lib" =~ $allowed ]]; then
    echo "$file needs $lib, beyond the C library it may count on" >&2
    failed=1
  fi
done <<<"$needed"

exported=$(nm -D --defined-only "$file" | awk '{print $NF}' | c++filt |
  grep -E '^(lua_|luaL_|luaopen_|luai_|luaO_|luaH_|luaV_)|boost::' | grep -v '^luaopen_reaper_MIXVALE_COBALT$' || true)
if [ "$lua_core" = 1 ]; then
  if ! grep -qx 'lua_pushnil' <<<"$exported"; then
    echo "$file does not offer its Lua core" >&2
    failed=1
  fi
  exported=$(grep -v '^lua_' <<<"$exported" || true)
fi
if [ -n "$exported" ]; then
  echo "$file exports Lua or Boost symbols:" >&2
  echo "$exported" | head -n 10 >&2
  failed=1
fi

if [ "$own_lua" = 1 ]; then
  borrowed=$(nm -D --undefined-only "$file" | awk '{print $NF}' | grep -E '^(lua_|luaL_)' || true)
  if [ -n "$borrowed" ]; then
    echo "$file expects the host to lend it Lua functions:" >&2
    echo "$borrowed" | head -n 10 >&2
    failed=1
  fi
fi

if [ "$no_lua_core" = 1 ]; then
  core=$(nm "$file" | awk '$2 ~ /^[TtDdRrBb]$/ {print $3}' | grep -E '^lua_' || true)
  if [ -n "$core" ]; then
    echo "$file holds Lua core functions:" >&2
    echo "$core" | head -n 10 >&2
    failed=1
  fi
fi

shown=$(echo $needed)
[ "$failed" = 0 ] && echo "$file: needs ${shown:-(not checked)}; exports no Lua or Boost symbol"
exit "$failed"
