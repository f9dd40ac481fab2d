-- The module opened more than once in one script: again by require, and from a copy of
-- the file under another name (a second module in the process, with its own choice of
-- Lua); a wrong entry name is Lua's own refusal. Long strings, whose layout differs
-- between Lua releases, come back whole and are read whole.
local T = require("t")

local MODULE = "reaper_MIXVALE_COBALT"
local ENTRY = "luaopen_reaper_MIXVALE_COBALT"
T.module_on_cpath()
T.eq(require(MODULE), reaper, "require gives the reaper table")
local module_file = assert(package.searchpath(MODULE, package.cpath), "the module file is on package.cpath")

local LONG = string.rep("a long path segment/", 20)

local function works(how, tracks)
  local list = reaper.MX_GetStringSplitList(LONG .. ";" .. LONG .. "x", ";")
  T.eq(#list, 2, how .. ": split")
  T.eq(list[1], LONG, how .. ": a long string returned whole")
  T.eq(list[2], LONG .. "x", how .. ": and another")
  local json = reaper.MX_Json_Serialize({ path = LONG, list = { LONG, 2.5 } })
  T.eq(json, '{"list":["' .. LONG .. '",2.5],"path":"' .. LONG .. '"}', how .. ": long strings read whole")
  local back = reaper.MX_Json_Deserialize(json)
  T.eq(back.path, LONG, how .. ": and made again")
  T.eq(#reaper.MX_GetTrackItemList(nil), tracks or 2, how .. ": tracks")
end

T.case("opened again, and from a copy of the file under another name", function()
  T.tracks("a", "b")
  works("first open")
  package.loaded[MODULE] = nil
  T.eq(require(MODULE), reaper, "require again")
  works("second open")

  local copy = reaper.GetResourcePath() .. "/another_name.so"
  T.ok(os.execute("cp '" .. module_file .. "' '" .. copy .. "'"), "the file copied")
  local open = assert(package.loadlib(copy, ENTRY))
  T.eq(open(), reaper, "the copy's entry installs its functions")
  -- The host never started the copy as a plug-in, so it has no host functions to call.
  works("the copy", 0)
  collectgarbage("collect")
  works("after a collection", 0)
end)

T.case("an entry the file does not have is refused by the loader", function()
  local open, message, where = package.loadlib(module_file, "luaopen_another_name")
  T.eq(open, nil, "no function")
  T.eq(where, "init", "the loader could not find the entry")
  T.ok(message:find("luaopen_another_name", 1, true), "the message names the entry")
end)

T.done()
