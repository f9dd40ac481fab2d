#!/usr/bin/env bash
# The release archive as a user receives it: packed from this build tree, unpacked, and
# each plug-in file loaded into the simulated host under its name in the archive, with the
# install text's Lua loading line run in the runner of that build's Lua.
#   load_archive.sh BUILD_DIR MXHOST54 MXHOST53
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build=$1
declare -A runner=([7]=$2 [6]=$3)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

bash "$root/scripts/package.sh" "$build" "$out/dist" >/dev/null
archive=$(ls "$out"/dist/*.tar.gz)
mkdir "$out/unpacked"
tar -xzf "$archive" -C "$out/unpacked"
release=$(ls -d "$out"/unpacked/*)

# The archive's plug-in files are the two builds, named as the host loads them.
plugins=$(cd "$release" && ls | grep -vE '^(INSTALL\.txt|mixvale_cobalt\.py)$' | sort | tr '\n' ' ')
expected="reaper_MIXVALE_COBALT_for_6.x.so reaper_MIXVALE_COBALT_for_7.x.so "
[ "$plugins" = "$expected" ] || { echo "the archive holds '$plugins', not '$expected'"; exit 1; }

# The install text's loading line, as it stands.
line=$(sed -n '/^  assert(package.loadlib/,/luaopen_reaper_MIXVALE_COBALT/p' "$release/INSTALL.txt")
[ -n "$line" ] || { echo "INSTALL.txt gives no Lua loading line"; exit 1; }
cat >"$out/load.lua" <<LUA
$line
assert(type(MX_COBALT) == "table", "the module did not install its functions")
reaper.InsertTrackAtIndex(0, false)
assert(#reaper.MX_GetTrackDepthList(nil) == 1 and reaper.GetErrorCode() == 0, "the list function failed")
reaper.MX_SetMediaItemRIDEFORM(nil, 1)
assert(reaper.GetErrorCode() == 11, "no error code from the sink: " .. reaper.GetErrorCode())
print(_VERSION .. ": the archive's build loaded, its module and error codes work")
LUA
for b in 7 6; do
  "${runner[$b]}" --plugin "$release/reaper_MIXVALE_COBALT_for_$b.x.so" "$out/load.lua"
done
