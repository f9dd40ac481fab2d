-- The module's Lua is its own copy working on the host interpreter's state where the host
-- lends no Lua to plug-ins, as the real host does, and the host's own where the runner
-- offers it. Either way every kind of table the module hands out, empty and full, must
-- behave as the script's own: grown by string and integer keys, stored into, shrunk and
-- collected, over and over, by the host's Lua. The module
-- is loaded again by require and through package.loadlib on the way.
local T = require("t")

local MODULE = "reaper_MIXVALE_COBALT"
local ENTRY = "luaopen_reaper_MIXVALE_COBALT"
T.module_on_cpath()
require(MODULE)
local module_file = assert(package.searchpath(MODULE, package.cpath), "the module file is on package.cpath")

local function sandbox(name)
  local dir = reaper.GetResourcePath() .. "/" .. name
  os.execute("mkdir -p '" .. dir .. "'")
  return dir
end

local function write_file(path)
  local f = assert(io.open(path, "wb"))
  f:write("x")
  f:close()
  return path
end

-- Session content every maker below can list: a folder track with a child, one item of a
-- short tone, and a folder of files.
local function session()
  local a, b = T.tracks("Line A", "line b")
  reaper.SetMediaTrackInfo_Value(a, "I_FOLDERDEPTH", 1)
  reaper.SetMediaTrackInfo_Value(b, "I_FOLDERDEPTH", -1)
  local tone = reaper.GetResourcePath() .. "/tables_tone.wav"
  sim.write_tone(tone, 440, 0.5, 0.2, 48000, 1)
  reaper.SetOnlyTrackSelected(b)
  reaper.Main_OnCommand(40914, 0)  -- make it the current track
  reaper.SetEditCurPos(0, false, false)
  T.eq(reaper.InsertMedia(tone, 0), 1, "tone inserted")
  local item = reaper.GetTrackMediaItem(b, 0)
  local dir = sandbox("tables_files")
  for i = 1, 3 do write_file(dir .. "/f" .. i .. ".wav") end
  return { folder = a, item = item, dir = dir, empty_dir = sandbox("tables_none") }
end

-- One maker per kind of table, each a fresh module call; `full` says whether the table
-- it returns holds entries.
local function makers(s)
  return {
    { "track list", true, function() return reaper.MX_GetTrackItemList(nil) end },
    { "child list", true, function() return (reaper.MX_GetTrackItemChildList(s.folder)) end },
    { "empty child list", false, function() return (reaper.MX_GetTrackItemChildList(nil)) end },
    { "depth records", true, function() return reaper.MX_GetTrackDepthList(nil) end },
    { "name records", true, function() return reaper.MX_GetIncludePerfectTrackNameList(nil, "line") end },
    { "no name records", false, function() return reaper.MX_GetSamePerfectTrackNameList(nil, "none") end },
    { "file paths", true, function() return reaper.MX_GetFilePathList(s.dir, "wav") end },
    { "no file paths", false, function() return reaper.MX_GetFilePathList(s.empty_dir, "wav") end },
    { "split pieces", true, function() return reaper.MX_GetStringSplitList("a,b,c", ",") end },
    { "entered values", true, function()
      sim.answer_inputs({ "Take", "07" })
      return select(2, reaper.MX_GetUserInputList("Names", 2, "Prefix,Number", "L,01"))
    end },
    { "cancelled input", false, function()
      sim.cancel_inputs()
      return select(2, reaper.MX_GetUserInputList("Names", 2, "Prefix,Number", "L,01"))
    end },
    { "peak records", true, function() return reaper.MX_GetMediaItemPeakList(s.item) end },
    { "no peak records", false, function() return reaper.MX_GetMediaItemPeakList(nil) end },
    { "path record", true, function() return reaper.MX_GetPathInfo(s.dir .. "/f1.wav") end },
    { "unmatched lines", false, function()
      return reaper.MX_VOXPAIR_InsertMediaItems(s.empty_dir, s.empty_dir, 0, 0.5, 0, false, false, 0, {})
    end },
    { "JSON record", true, function() return reaper.MX_Json_Deserialize('{"a":1,"b":"two","c":[3,4]}') end },
    { "JSON list", true, function() return reaper.MX_Json_Deserialize('[1,"two",{"x":3},[]]') end },
    { "empty JSON record", false, function() return reaper.MX_Json_Deserialize("{}") end },
    { "empty JSON list", false, function() return reaper.MX_Json_Deserialize("[]") end },
    { "nested empty JSON", true, function() return reaper.MX_Json_Deserialize('{"o":{},"l":[],"d":{"e":{}}}') end },
  }
end

local function count(t)
  local n = 0
  for _ in pairs(t) do n = n + 1 end
  return n
end

-- Every table reachable from `t` (itself included), each once.
local function tables_in(t, out, seen)
  out, seen = out or {}, seen or {}
  if type(t) ~= "table" or seen[t] then return out end
  seen[t] = true
  out[#out + 1] = t
  for _, v in pairs(t) do tables_in(v, out, seen) end
  return out
end

-- Grows `t` by string and integer keys, stores into what it held, shrinks it back to its
-- first contents, and checks it at each step; the table is the script's own throughout.
local function exercise(t, what, rounds)
  local before = {}
  for k, v in pairs(t) do before[k] = v end
  local n0 = count(before)
  for round = 1, rounds do
    local len = #t
    for i = 1, 40 do t["key" .. i] = i * round end
    for i = 1, 40 do t[len + i] = "v" .. i end
    t[100000 + round] = round                 -- far beyond the array part
    t[-round] = true                          -- a negative key
    t[0.5] = "half"                           -- a float key
    T.eq(count(t), n0 + 83, what .. ": grown entries, round " .. round)
    T.eq(t.key40, 40 * round, what .. ": string key")
    T.eq(t[len + 40], "v40", what .. ": integer key")
    table.insert(t, len + 41, "last")
    T.eq(table.remove(t, len + 41), "last", what .. ": table.insert and table.remove")
    for k, v in pairs(before) do t[k] = v end  -- stored over with the same values
    for i = 1, 40 do t["key" .. i] = nil end
    for i = 40, 1, -1 do t[len + i] = nil end
    t[100000 + round], t[-round], t[0.5] = nil, nil, nil
    collectgarbage("collect")
    T.eq(count(t), n0, what .. ": shrunk back, round " .. round)
    for k, v in pairs(before) do T.eq(t[k], v, what .. ": kept [" .. tostring(k) .. "]") end
  end
end

T.case("every kind of table the module returns grows, shrinks and survives collection", function()
  local s = session()
  for _, m in ipairs(makers(s)) do
    local name, full, make = m[1], m[2], m[3]
    local t = make()
    T.eq(type(t), "table", name .. " is a table")
    T.eq(next(t) ~= nil, full, name .. (full and " holds entries" or " is empty"))
    for i, inner in ipairs(tables_in(t)) do exercise(inner, name .. " table " .. i, 3) end
  end
  T.eq(sim.violations()[1], nil, "no violation")
end)

T.case("tables made, kept, grown and dropped in loops across collections", function()
  local s = session()
  local list = makers(s)
  local kept = {}
  for round = 1, 30 do
    for i, m in ipairs(list) do
      local t = m[3]()
      -- Every third table is kept past later collections and grown only then.
      if (round + i) % 3 == 0 then kept[#kept + 1] = t end
      t.round = round
      t[#t + 1] = round
    end
    collectgarbage(round % 2 == 0 and "collect" or "step")
    for _, t in ipairs(kept) do
      t[#t + 1] = round
      t["r" .. round] = round
    end
    if #kept > 60 then
      for i = 1, 30 do kept[i] = nil end
      local rest = {}
      for _, t in pairs(kept) do rest[#rest + 1] = t end
      kept = rest
    end
  end
  collectgarbage("collect")
  for _, t in ipairs(kept) do T.ok(t.round ~= nil and #t >= 1, "kept table intact") end
  kept = nil
  collectgarbage("collect")
  T.eq(sim.violations()[1], nil, "no violation")
end)

T.case("the module loaded again by require and through package.loadlib", function()
  session()
  local function check(how)
    local list = reaper.MX_GetStringSplitList("x;y", ";")
    T.eq(#list, 2, how .. ": split")
    list.more = {}
    list[3] = "z"
    collectgarbage("collect")
    T.eq(list[3] .. list[1], "zx", how .. ": grown")
    T.eq(#reaper.MX_GetTrackItemList(nil), 2, how .. ": tracks")
  end
  check("first load")
  package.loaded[MODULE] = nil
  T.eq(require(MODULE), reaper, "require again gives the reaper table")
  check("second require")
  local open = assert(package.loadlib(module_file, ENTRY), "package.loadlib finds the entry")
  T.eq(open(), reaper, "the entry called directly")
  check("package.loadlib")
  -- The path through another spelling opens the same file again.
  local folder, base = module_file:match("^(.*)/([^/]+)$")
  local again = assert(package.loadlib(folder .. "/./" .. base, ENTRY), "loadlib by another path")
  T.eq(again(), reaper, "the entry by another path")
  check("loadlib again")
  for i = 1, 20 do
    package.loaded[MODULE] = nil
    require(MODULE)
    local t = reaper.MX_Json_Deserialize('{"i":' .. i .. "}")
    t.list = {}
    t[1] = i
    collectgarbage("step")
  end
  collectgarbage("collect")
  T.eq(sim.violations()[1], nil, "no violation")
end)

T.done()
