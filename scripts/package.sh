#!/usr/bin/env bash
# Packs the release archive from a build tree: both plug-in builds under the names the host
# loads (stripped, and refused when they would need a library the user's machine lacks),
# the Python module and the install text.
#   scripts/package.sh BUILD_DIR OUT_DIR
# scripts/release.sh builds the release tree and calls this; the suites call it on theirs.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
out=$2

builds=(7 6)
version=$(sed -n 's/^project(MIXVALE_COBALT VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
platform="$(uname -s | tr '[:upper:]' '[:lower:]')-$(uname -m)"
if [ "$(uname -s)" = Darwin ]; then
  ext=.dylib
  plugins='~/Library/Application Support/REAPER/UserPlugins/'
else
  ext=.so
  plugins='~/.config/REAPER/UserPlugins/'
fi
name="MIXVALE_COBALT-$version-$platform"
stage="$dir/$name"
rm -rf "$stage"
mkdir -p "$stage" "$out"

# The Lua release each build carries, as the build read it from its source tree.
lua_release() {
  local src
  src=$(sed -n "s/^MX_LUA$1_SOURCE_DIR:PATH=//p" "$dir/CMakeCache.txt")
  awk -F'"' '/#define LUA_VERSION_(MAJOR|MINOR|RELEASE)[ \t]/ { v = v (v ? "." : "") $2 } END { print v }' "$src/src/lua.h"
}

glibc=""
rows=""
for b in "${builds[@]}"; do
  base="reaper_MIXVALE_COBALT_for_$b.x$ext"
  cp "$dir/$base" "$stage/$base"
  strip --strip-unneeded "$stage/$base"
  # A release that would not load on a user's machine is not made.
  bash tests/linkage/check_linkage.sh --own-lua "$stage/$base" >/dev/null
  needs=$(objdump -T "$stage/$base" | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -n 1)
  glibc=$(printf '%s\n%s\n' "$glibc" "$needs" | sed '/^$/d' | sort -V | tail -n 1)
  if [ "$b" = 7 ]; then lua=$(lua_release 54); else lua=$(lua_release 53); fi
  rows+="  $base    for REAPER $b.x (carries Lua $lua)"$'\n'
done
cp python/mixvale_cobalt.py "$stage/"

cat >"$stage/INSTALL.txt" <<EOF
MIXVALE_COBALT $version for $platform

Which file: the one for your REAPER version, and only that one (both register the same
functions). Each carries its own copy of the Lua core that version of REAPER runs scripts
with (5.4 in REAPER 7, 5.3 in REAPER 6):
$rows
The Lua module: where the host offers its own Lua functions to plug-ins, the module calls
those and its own copy is never used. REAPER offers none, so the module uses its copy
and says so once on REAPER's console, naming the release. That copy must be the very Lua
release REAPER runs, as releases differ in how strings and closures are laid out (from
5.4.6 to 5.4.7 long strings changed: a path or JSON text over 40 bytes would come back
truncated or garbled, without a crash); REAPER does not publish its release. If strings
come back wrong, build from source against the host's Lua release (README: "Which Lua the
module runs on"). The file for the other REAPER version refuses to open as a Lua module.

Where: copy that one file, under its name as it stands, into REAPER's user plug-in folder,
$plugins (the UserPlugins folder of REAPER's resource folder; a portable
install has its own), and restart REAPER. REAPER loads only the files there whose names
begin with "reaper_". Nothing is installed with it: besides the C library (glibc $glibc or
later) it needs no other library on the machine.

What it needs beside it (install these separately, each as its makers describe):
  - the error-code extension reaper_PORTKEEL ($ext) in the same folder, which keeps the
    code of the last failure for scripts (reaper.GetErrorCode()). Without it every
    function still works and returns its results, but no codes are reported.
  - the SWS extension, for level riding and loudness matching. Without it those
    functions show a dialog that leads to its download page and report code 25.

Lua scripts: every MX_ function is in the reaper table once REAPER has loaded the plug-in;
the list functions come with the Lua module. REAPER's Lua searches only Lua's default
module folders, not UserPlugins, so a script loads the module from there by its full
path, with this line (it picks the build of the running REAPER):

  assert(package.loadlib(reaper.GetResourcePath() .. "/UserPlugins/reaper_MIXVALE_COBALT_for_"
    .. reaper.GetAppVersion():match("%d+") .. ".x" .. (reaper.GetOS() == "Other" and ".so" or ".dylib"),
    "luaopen_reaper_MIXVALE_COBALT"))()

Python scripts: put mixvale_cobalt.py beside your script (or on Python's path), then
  import mixvale_cobalt
  mx = mixvale_cobalt.Cobalt()
EOF

archive="$out/$name.tar.gz"
tar -C "$dir" -czf "$archive" "$name"
echo "$archive:"
tar -tzf "$archive" | sed 's/^/  /'
