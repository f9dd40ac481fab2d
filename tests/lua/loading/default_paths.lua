-- A script loads the module as the host lets it: the host's Lua keeps upstream Lua's
-- default search paths, which hold neither the script's folder nor the user plug-in
-- folder, so require alone finds nothing and the module is opened by its full path.
-- Runs without LUA_PATH or LUA_CPATH set, so the paths are the built-in defaults.
local V = _VERSION:match("%d+%.%d+")
local LDIR, CDIR = "/usr/local/share/lua/" .. V .. "/", "/usr/local/lib/lua/" .. V .. "/"
assert(package.path == LDIR .. "?.lua;" .. LDIR .. "?/init.lua;" .. CDIR .. "?.lua;" .. CDIR .. "?/init.lua;./?.lua;./?/init.lua",
  "package.path is not upstream Lua's default: " .. package.path)
assert(package.cpath == CDIR .. "?.so;" .. CDIR .. "loadall.so;./?.so",
  "package.cpath is not upstream Lua's default: " .. package.cpath)

local ok, err = pcall(require, "reaper_MIXVALE_COBALT")
assert(not ok and err:find("module 'reaper_MIXVALE_COBALT' not found", 1, true), "require alone: " .. tostring(err))

local folder = reaper.GetResourcePath() .. "/UserPlugins/"
local file = "reaper_MIXVALE_COBALT_for_" .. reaper.GetAppVersion():match("%d+") .. ".x.so"
local ENTRY = "luaopen_reaper_MIXVALE_COBALT"

-- A wrong path or a wrong entry name: Lua's own message naming what was wrong, and the
-- reaper table untouched.
local host_entry = reaper.MX_GetTrackDepthList
for _, case in ipairs({
  { folder .. "reaper_MIXVALE_COBALT.so", ENTRY, "reaper_MIXVALE_COBALT.so" },
  { reaper.GetResourcePath() .. "/" .. file, ENTRY, file },
  { folder .. file, "luaopen_reaper_mixvale_cobalt", "luaopen_reaper_mixvale_cobalt" },
}) do
  local opened, message = pcall(function() return assert(package.loadlib(case[1], case[2]))() end)
  assert(not opened and tostring(message):find(case[3], 1, true), "loadlib " .. case[1] .. " " .. case[2] .. ": " .. tostring(message))
  assert(reaper.MX_GetTrackDepthList == host_entry and MX_COBALT == nil, "a failed load changed the reaper table")
end

-- By its full path and its entry's name, it loads.
assert(package.loadlib(folder .. file, ENTRY))()
assert(type(MX_COBALT) == "table" and reaper.MX_GetTrackDepthList == MX_COBALT.MX_GetTrackDepthList, "the module is installed")
reaper.InsertTrackAtIndex(0, false)
local list = reaper.MX_GetTrackDepthList(nil)
assert(#list == 1 and list[1].Depth == 0 and reaper.GetErrorCode() == 0, "the module's list function works")
print("the module loaded under the default paths")
