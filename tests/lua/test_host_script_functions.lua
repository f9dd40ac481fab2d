-- The host functions everyday scripts call, in the host's Lua calling forms: what each
-- answers, and what a dead or mistyped object gets (a neutral answer, the project left
-- alone, and one violation naming the function).
local T = require("t")

local function tone(name, seconds, channels)
  local path = os.getenv("HOME") .. "/" .. name
  sim.write_tone(path, 440, 0.5, seconds, 8000, channels or 1)
  return path
end

-- A track with one selected item holding a take of a tone file.
local function item_with_tone(seconds)
  local track = T.tracks("t")
  reaper.SetOnlyTrackSelected(track)
  reaper.Main_OnCommand(40914, 0)  -- make it the current track
  reaper.SetEditCurPos(0, false, false)
  assert(reaper.InsertMedia(tone("tone.wav", seconds or 1), 0) == 1)
  local it = reaper.GetSelectedMediaItem(0, 0)
  return track, it, reaper.GetActiveTake(it)
end

T.case("dead objects get neutral answers and one violation each; mistyped ones stop the script", function()
  local track, it, take = item_with_tone()
  local dead_track = T.tracks("gone")
  local dead_item = reaper.AddMediaItemToTrack(dead_track)
  local dead_take = reaper.AddTakeToMediaItem(dead_item)
  reaper.Main_OnCommand(40693, 0)
  local env = reaper.GetTakeEnvelopeByName(take, "Volume")
  reaper.DeleteTrack(dead_track)
  T.eq(#sim.violations(), 0, "setting up")
  local before = reaper.GetItemStateChunk and select(2, reaper.GetItemStateChunk(it, "", false))
  local dead = {
    { "GetMediaItemTrack", function() return reaper.GetMediaItemTrack(dead_item) == nil end },
    { "GetMediaItemNumTakes", function() return reaper.GetMediaItemNumTakes(dead_item) == 0 end },
    { "SetActiveTake", function() reaper.SetActiveTake(dead_take) return true end },
    { "SetMediaItemPosition", function() return reaper.SetMediaItemPosition(dead_item, 5, true) == false end },
    { "SplitMediaItem", function() return reaper.SplitMediaItem(dead_item, 0.5) == nil end },
    { "AddMediaItemToTrack", function() return reaper.AddMediaItemToTrack(dead_track) == nil end },
    { "DeleteTrackMediaItem", function() return reaper.DeleteTrackMediaItem(track, dead_item) == false end },
    { "GetDisplayedMediaItemColor", function() return reaper.GetDisplayedMediaItemColor(dead_item) == 0 end },
    { "GetDisplayedMediaItemColor2", function() return reaper.GetDisplayedMediaItemColor2(it, dead_take) == 0 end },
    { "GetItemStateChunk", function()
      local ok, chunk = reaper.GetItemStateChunk(dead_item, "", false)
      return ok == false and chunk == ""
    end },
    { "SetItemStateChunk", function() return reaper.SetItemStateChunk(dead_item, before, false) == false end },
    { "SetTrackSelected", function() reaper.SetTrackSelected(dead_track, true) return true end },
    { "GetTrackGUID", function() return reaper.GetTrackGUID(dead_track) == nil end },
    { "Undo_OnStateChange_Item", function()
      reaper.Undo_OnStateChange_Item(0, "x", dead_item)
      return #sim.undo_state().points == 0
    end },
    { "UpdateItemInProject", function() reaper.UpdateItemInProject(dead_item) return true end },
  }
  -- An object of another type: the host's bridge raises in the calling line, and the
  -- function is never called.
  local mistyped = {
    { "GetMediaItemTake", 1, "MediaItem", function() return reaper.GetMediaItemTake(track, 0) end },
    { "SetMediaItemLength", 1, "MediaItem", function() return reaper.SetMediaItemLength(track, 5, true) end },
    { "GetSetMediaItemInfo_String", 1, "MediaItem",
      function() return reaper.GetSetMediaItemInfo_String(take, "P_NOTES", "x", true) end },
    { "TakeIsMIDI", 1, "MediaItem_Take", function() return reaper.TakeIsMIDI(it) end },
    { "GetMediaSourceNumChannels", 1, "PCM_source", function() return reaper.GetMediaSourceNumChannels(take) end },
    { "GetMediaSourceSampleRate", 1, "PCM_source", function() return reaper.GetMediaSourceSampleRate(it) end },
    { "InsertEnvelopePoint", 1, "TrackEnvelope",
      function() return reaper.InsertEnvelopePoint(take, 0, 1, 0, 0, false) end },
    { "SetEnvelopePoint", 1, "TrackEnvelope", function() return reaper.SetEnvelopePoint(it, 0, 1) end },
    { "DeleteEnvelopePointRange", 1, "TrackEnvelope", function() return reaper.DeleteEnvelopePointRange(track, 0, 10) end },
    { "Envelope_SortPoints", 1, "TrackEnvelope", function() return reaper.Envelope_SortPoints(dead_take) end },
    { "GetMasterTrack", 1, "ReaProject", function() return reaper.GetMasterTrack(dead_track) end },
    { "GetTrackNumMediaItems", 1, "MediaTrack", function() return reaper.GetTrackNumMediaItems(take) end },
    { "Undo_BeginBlock2", 1, "ReaProject", function() return reaper.Undo_BeginBlock2(track) end },
    { "Undo_EndBlock2", 1, "ReaProject", function() return reaper.Undo_EndBlock2(it, "x", -1) end },
    { "GetProjExtState", 1, "ReaProject", function() return reaper.GetProjExtState(track, "ext", "key") end },
    { "SetProjExtState", 1, "ReaProject", function() return reaper.SetProjExtState(it, "ext", "key", "v") end },
    { "GetProjectName", 1, "ReaProject", function() return reaper.GetProjectName(track) end },
    { "GetProjectTimeOffset", 1, "ReaProject", function() return reaper.GetProjectTimeOffset(it, false) end },
    { "GetLastMarkerAndCurRegion", 1, "ReaProject", function() return reaper.GetLastMarkerAndCurRegion(track, 1) end },
    { "SetProjectMarkerByIndex", 1, "ReaProject",
      function() return reaper.SetProjectMarkerByIndex(it, 0, false, 1, 0, 1, "", 0) end },
    { "SetProjectMarkerByIndex2", 1, "ReaProject",
      function() return reaper.SetProjectMarkerByIndex2(it, 0, false, 1, 0, 1, "", 0, 0) end },
    { "DeleteProjectMarker", 1, "ReaProject", function() return reaper.DeleteProjectMarker(take, 1, false) end },
    { "GetSet_LoopTimeRange2", 1, "ReaProject",
      function() return reaper.GetSet_LoopTimeRange2(track, true, false, 1, 2, false) end },
    { "Main_OnCommandEx", 3, "ReaProject", function() return reaper.Main_OnCommandEx(40006, 0, track) end },
  }
  reaper.AddProjectMarker2(0, false, 1, 0, "kept", 1, 0)
  T.each_violates_once(dead)
  T.each_raises_type_error(mistyped)
  T.eq(select(2, reaper.GetItemStateChunk(it, "", false)), before, "the live item is unchanged")
  T.eq(reaper.CountMediaItems(0), 1, "items")
  T.eq(reaper.CountProjectMarkers(0), 1, "markers")
  T.eq(reaper.CountEnvelopePoints(env), 1, "envelope points")
  T.eq(#sim.undo_state().points, 0, "no undo point")
  T.eq(select(2, reaper.GetSet_LoopTimeRange(false, false, 0, 0, false)), 0, "no time selection")
  T.eq(#sim.reports(), 0, "no report: a violation is the caller's fault, not a script's work left undone")
end)

T.case("items and takes in the forms scripts use", function()
  local track, it, take = item_with_tone(2)
  T.eq(reaper.GetMediaItemTrack(it), track, "track")
  T.eq(reaper.GetTrackNumMediaItems(track), 1, "items on the track")
  local second = reaper.AddTakeToMediaItem(it)
  T.eq(reaper.GetMediaItemNumTakes(it), 2, "takes")
  T.eq(reaper.GetMediaItemTake(it, 1), second, "take 1")
  T.eq(reaper.GetMediaItemTake(it, 2), nil, "past the last take")
  T.eq(reaper.GetMediaItemTake(it, -1), take, "-1: the active take")
  reaper.SetActiveTake(second)
  T.eq(reaper.GetActiveTake(it), second, "made active")
  T.eq(reaper.GetMediaItemInfo_Value(it, "I_CURTAKE"), 1.0, "I_CURTAKE")
  T.eq(reaper.SetMediaItemPosition(it, 3.5, true), true, "moved")
  T.eq(reaper.GetMediaItemInfo_Value(it, "D_POSITION"), 3.5, "position")
  T.eq(reaper.SetMediaItemLength(it, -1, false), false, "a negative length is refused")
  T.eq(reaper.TakeIsMIDI(take), false, "a WAV take")
  -- Notes, extension data, the GUID.
  T.eq(reaper.GetSetMediaItemInfo_String(it, "P_NOTES", "two\nlines", true), true, "notes set")
  T.eq(select(2, reaper.GetSetMediaItemInfo_String(it, "P_NOTES", "", false)), "two\nlines", "notes")
  T.eq(reaper.GetSetMediaItemInfo_String(it, "P_EXT:mine", "", false), false, "absent extension data")
  reaper.GetSetMediaItemInfo_String(it, "P_EXT:mine", "data", true)
  T.eq(select(2, reaper.GetSetMediaItemInfo_String(it, "P_EXT:mine", "", false)), "data", "extension data")
  local ok, guid = reaper.GetSetMediaItemInfo_String(it, "GUID", "", false)
  T.ok(ok and guid:match("^{%x%x%x%x%x%x%x%x%-%x%x%x%x%-%x%x%x%x%-%x%x%x%x%-%x%x%x%x%x%x%x%x%x%x%x%x}$"), "GUID form")
  T.eq(reaper.GetSetMediaItemInfo_String(it, "GUID", "{not-a-guid}", true), false, "a malformed GUID is refused")
  T.eq(reaper.GetSetMediaItemInfo_String(it, "GUID", "{01234567-89AB-CDEF-0123-456789ABCDEF}", true), true, "GUID set")
  T.eq(select(2, reaper.GetSetMediaItemInfo_String(it, "GUID", "", false)), "{01234567-89AB-CDEF-0123-456789ABCDEF}", "GUID")
  T.eq(reaper.GetSetMediaItemInfo_String(it, "P_UNKNOWN", "", false), false, "unknown key")
  -- Colours: take, then item, then track; 0 for none.
  T.eq(reaper.GetDisplayedMediaItemColor(it), 0, "no colour")
  reaper.SetMediaTrackInfo_Value(track, "I_CUSTOMCOLOR", 0x123456 | 0x1000000)
  T.eq(reaper.GetDisplayedMediaItemColor(it), 0x1123456, "the track's")
  reaper.SetMediaItemInfo_Value(it, "I_CUSTOMCOLOR", 0x654321 | 0x1000000)
  T.eq(reaper.GetDisplayedMediaItemColor(it), 0x1654321, "the item's")
  reaper.SetMediaItemTakeInfo_Value(take, "I_CUSTOMCOLOR", 0x111111 | 0x1000000)
  T.eq(reaper.GetDisplayedMediaItemColor2(it, take), 0x1111111, "the take's")
  T.eq(reaper.GetDisplayedMediaItemColor(it), 0x1654321, "the active take has none")
  -- Deleting.
  T.eq(reaper.DeleteTrackMediaItem(reaper.GetMasterTrack(0), it), false, "not on that track")
  T.eq(reaper.DeleteTrackMediaItem(track, it), true, "deleted")
  T.eq(reaper.ValidatePtr(take, "MediaItem_Take*"), false, "its takes are gone")
  T.eq(#sim.violations(), 0, "violations")
end)

T.case("state chunks that do not parse change nothing and are reported", function()
  local _, it = item_with_tone()
  local _, chunk = reaper.GetItemStateChunk(it, "", false)
  T.ok(chunk:match("^<ITEM\n") and chunk:match("\n>\n$"), "an <ITEM block")
  T.ok(chunk:find("\nFILE \"" .. os.getenv("HOME") .. "/tone.wav\"\n", 1, true), "the source file")
  local bad = {
    { "", "not an <ITEM block" },
    { "<TRACK\n>", "not an <ITEM block" },
    { chunk:gsub("\n>\n$", "\n"), "is not closed" },
    { chunk:gsub("POSITION [^\n]*", "POSITION soon"), "POSITION holds \"soon\"" },
    { chunk:gsub("LENGTH [^\n]*", "LENGTH"), "LENGTH lacks a field" },
    { chunk:gsub("IGUID [^\n]*", "IGUID 12"), "IGUID is not an identifier" },
    { chunk .. "POSITION 3\n", "text after the end" },
    { chunk:gsub("<SOURCE WAVE", "<SOURCE WAVE\n<SECTION"), "is not closed" },
  }
  for i, b in ipairs(bad) do
    T.eq(reaper.SetItemStateChunk(it, b[1], false), false, "chunk " .. i)
    local r = sim.reports()
    T.eq(#r, 1, "chunk " .. i .. " reported")
    T.ok(r[1]:find("SetItemStateChunk: the chunk does not parse", 1, true) and r[1]:find(b[2], 1, true),
      "chunk " .. i .. ": " .. tostring(r[1]))
    T.eq(select(2, reaper.GetItemStateChunk(it, "", false)), chunk, "chunk " .. i .. " left the item alone")
  end
  -- Lines the simulated host does not model are read past; a take envelope and the
  -- take's settings are read back.
  local edited = chunk:gsub("MUTE 0 0", "MUTE 1 0\nIID 7\nRESOURCEFN \"x\""):gsub("SOFFS [^\n]*", "SOFFS 0.25")
    :gsub("\n>\n$", "\n<VOLENV\nACT 1 -1\nPT 0 500 0\nPT 0.5 250 1\n>\n>\n")
  T.eq(reaper.SetItemStateChunk(it, edited, false), true, "an edited chunk")
  T.eq(reaper.GetMediaItemInfo_Value(it, "B_MUTE"), 1.0, "muted")
  local take = reaper.GetActiveTake(it)
  T.eq(reaper.GetMediaItemTakeInfo_Value(take, "D_STARTOFFS"), 0.25, "offset")
  local env = reaper.GetTakeEnvelopeByName(take, "Volume")
  T.eq(reaper.CountEnvelopePoints(env), 2, "envelope points")
  T.eq(select(4, reaper.GetEnvelopePoint(env, 1)), 1, "the second point's shape")
  -- An item without takes or notes has no nested block.
  local empty = reaper.AddMediaItemToTrack(reaper.GetTrack(0, 0))
  local _, bare = reaper.GetItemStateChunk(empty, "", false)
  T.eq(select(2, bare:gsub("<", "")), 1, "one block")
  T.eq(reaper.SetItemStateChunk(empty, chunk, false), true, "an item rebuilt from another's text")
  T.eq(reaper.GetMediaItemNumTakes(empty), 1, "with its take")
  T.eq(reaper.GetMediaSourceNumChannels(reaper.GetMediaItemTake_Source(reaper.GetActiveTake(empty))), 1, "and source")
  T.eq(#sim.violations(), 0, "violations")
end)

T.case("peaks from a script arrive in a reaper.array of the caller's size", function()
  local _, it, take = item_with_tone(1)
  local n = 10
  local buf = reaper.new_array(n * 2)
  T.eq(#buf, 20, "size")
  buf.clear(-7)
  local got = reaper.GetMediaItemTake_Peaks(take, 100, 0, 1, n, 0, buf)
  T.eq(got & 0xFFFFF, n, "peak samples")
  local t = buf.table()
  T.ok(t[1] > 0.4 and t[1] <= 0.5001, "a maximum: " .. t[1])
  T.ok(t[n + 1] < -0.4, "a minimum: " .. t[n + 1])
  -- Too small an array, a number or a table in its place: nothing written, 0.
  local small = reaper.new_array(n)
  small.clear(-7)
  T.eq(reaper.GetMediaItemTake_Peaks(take, 100, 0, 1, n, 0, small), 0, "too small")
  T.eq(small[1], -7.0, "too small: untouched")
  T.eq(reaper.GetMediaItemTake_Peaks(take, 100, 0, 1, n, 0, 0), 0, "a number")
  T.eq(reaper.GetMediaItemTake_Peaks(take, 100, 0, 1, n, 0, {}), 0, "a table")
  -- A shrunk array lends only its current size.
  buf.resize(n)
  T.eq(reaper.GetMediaItemTake_Peaks(take, 100, 0, 1, n, 0, buf), 0, "resized below the need")
  T.eq(buf.get_alloc(), 20, "allocation kept")
  -- The array's own forms.
  local a = reaper.new_array({ 1, 2, 3 }, 5)
  T.eq(#a, 5, "size over the table")
  T.eq(a[3], 3.0, "from the table")
  T.eq(a[6], nil, "past the size")
  a.copy({ 9, 8 }, 1, 2, 4)
  T.eq(table.concat(a.table(), ","), "1.0,2.0,3.0,9.0,8.0", "copied at 4")
  T.ok(not pcall(function() a[6] = 1 end), "writing past the size raises")
  T.ok(not pcall(a.resize, 6), "resizing past the allocation raises")
  local ok, err = pcall(a.fft, 4)
  T.ok(not ok and err:find("not modelled", 1, true), "fft says it is not modelled")
  T.ok(not pcall(reaper.new_array, -1), "a negative size raises")
  T.eq(#sim.violations(), 0, "violations")
end)

T.case("undo blocks nest, points are recorded, the screen hold is counted", function()
  reaper.Undo_BeginBlock()
  reaper.Undo_BeginBlock2(0)
  reaper.Undo_OnStateChange("inside")  -- joins the block
  reaper.Undo_EndBlock2(0, "inner", 1)
  T.eq(sim.undo_state().open, 1, "one still open")
  reaper.Undo_EndBlock("outer", -1)
  reaper.Undo_OnStateChangeEx("alone", 8, -1)
  local undo = sim.undo_state()
  T.eq(undo.open, 0, "closed")
  T.eq(#undo.points, 2, "points")
  T.eq(undo.points[1].name, "outer", "the outermost end names the point")
  T.eq(undo.points[2].flags, 8, "flags")
  reaper.PreventUIRefresh(1)
  reaper.PreventUIRefresh(1)
  reaper.PreventUIRefresh(-1)
  reaper.UpdateTimeline()
  reaper.TrackList_AdjustWindows(false)
  T.eq(sim.screen().hold, 1, "held once")
  T.eq(sim.screen().timeline, 1, "timeline redraws")
end)

T.case("script surroundings: versions, clock, time texts, projects, extension state", function()
  T.ok(tonumber(reaper.GetAppVersion():match("[%d%.]+")) >= 6, "a version number first")
  T.eq(reaper.GetOS(), "Other", "Linux")
  T.eq(reaper.APIExists("GetMediaItemTake"), true, "a host function")
  T.eq(reaper.APIExists("NF_AnalyzeTakeLoudness2"), true, "an extension's function")
  T.eq(reaper.APIExists("NoSuchFunction"), false, "unknown")
  local t0 = reaper.time_precise()
  T.ok(reaper.time_precise() >= t0, "the clock runs forward")
  local _, filename, section, command = reaper.get_action_context()
  T.ok(filename:match("test_host_script_functions%.lua$"), "the running script: " .. filename)
  T.eq(section, -1, "not in the action list")
  T.eq(command, -1, "no command id")
  -- Time texts and their inverse.
  local cases = {
    { 90.5, 0, "1:30.500" }, { 3725.25, 0, "1:02:05.250" }, { -2, 0, "-0:02.000" },
    { 10.25, 2, "6.1.50" }, { 10.25, 1, "6.1.50 / 0:10.250" }, { 1.5, 3, "1.500" }, { 1, 4, "44100" },
    { 61.5, 5, "0:01:01:15" }, { 90.5, -1, "1:30.500" },
  }
  for _, c in ipairs(cases) do
    T.eq(reaper.format_timestr_pos(c[1], "", c[2]), c[3], ("%g in mode %d"):format(c[1], c[2]))
    T.near(reaper.parse_timestr_pos(c[3], c[2]), c[1], 1e-9, c[3] .. " read back")
  end
  T.eq(reaper.format_timestr(90.5, ""), "1:30.500", "format_timestr")
  T.eq(reaper.format_timestr(90.5, 0), "1:30.500", "a number for the buffer")
  T.eq(reaper.parse_timestr_pos("soon", 0), 0.0, "unreadable text")
  sim.set_time_offset(3600)
  T.eq(reaper.format_timestr_pos(1, "", 0), "1:00:01.000", "positions show the project offset")
  T.near(reaper.parse_timestr_pos("1:00:01.000", 0), 1, 1e-9, "and read it back")
  sim.set_time_offset(0.01)
  T.near(reaper.GetProjectTimeOffset(0, true), 0.0, 1e-12, "rounded to a frame at 30 fps")
  T.near(reaper.GetProjectTimeOffset(nil, false), 0.01, 1e-12, "offset")
  -- Projects.
  local first = reaper.EnumProjects(-1)
  T.eq(first, reaper.EnumProjects(0, ""), "the active project is the first tab")
  local second = sim.new_project()
  T.eq(reaper.EnumProjects(1), second, "the second tab")
  T.eq(reaper.EnumProjects(2), nil, "past the last")
  T.eq(reaper.EnumProjects(0x40000000), nil, "nothing renders")
  T.eq(reaper.GetProjectName(0, ""), "", "unsaved")
  sim.set_project_file("/songs/Song.rpp")
  T.eq(reaper.GetProjectName(0), "Song.rpp", "saved")
  T.eq(select(2, reaper.EnumProjects(-1)), "/songs/Song.rpp", "the path")
  -- Extension state.
  T.eq(reaper.GetExtState("Sec", "key"), "", "absent")
  reaper.SetExtState("Sec", "key", "value", false)
  T.eq(reaper.GetExtState("SEC", "KEY"), "value", "case does not matter")
  reaper.DeleteExtState("sec", "key", false)
  T.eq(reaper.HasExtState("Sec", "key"), false, "deleted")
  T.eq(reaper.SetProjExtState(0, "Ext", "a", "1"), 1, "one key")
  T.eq(reaper.SetProjExtState(0, "Ext", "b", "2"), 2, "two keys")
  T.eq(select(2, reaper.GetProjExtState(0, "Ext", "b")), "2", "value")
  T.eq(reaper.GetProjExtState(second, "Ext", "b"), 0, "per project")
  reaper.SetProjExtState(0, "Ext", "b", "")
  T.eq(reaper.GetProjExtState(0, "Ext", "b"), 0, "an empty value deletes")
  reaper.SetProjExtState(0, "Ext", "", "")
  T.eq(reaper.GetProjExtState(0, "Ext", "a"), 0, "an empty key deletes all")
end)

T.case("extension state a restart keeps: persisted values, and deletions only with persist", function()
  reaper.SetExtState("Tool", "saved", "1", true)
  reaper.SetExtState("Tool", "session", "2", false)
  reaper.SetExtState("Tool", "gone", "3", true)
  reaper.DeleteExtState("Tool", "saved", false)
  reaper.DeleteExtState("Tool", "gone", true)
  T.eq(reaper.HasExtState("Tool", "saved") or reaper.HasExtState("Tool", "gone"), false, "both deleted for now")
  sim.reset()  -- a restart of the host
  T.eq(reaper.GetExtState("Tool", "saved"), "1", "deleted without persist: back from the saved file")
  T.eq(reaper.HasExtState("Tool", "session"), false, "not persisted: gone")
  T.eq(reaper.HasExtState("Tool", "gone"), false, "deleted with persist: gone for good")
  reaper.DeleteExtState("Tool", "saved", true)
end)

T.case("markers by index, by number, and around a time", function()
  reaper.AddProjectMarker2(0, true, 2, 6, "verse", 1, 0)
  reaper.AddProjectMarker2(0, false, 1, 0, "m1", 1, 0)
  reaper.AddProjectMarker2(0, false, 4, 0, "m2", 2, 0)
  reaper.AddProjectMarker2(0, true, 8, 9, "chorus", 2, 0)
  -- Order: m1 (1), verse (2-6), m2 (4), chorus (8-9).
  local function around(t) return table.pack(reaper.GetLastMarkerAndCurRegion(0, t)) end
  local cases = { { 0.5, -1, -1 }, { 1, 0, -1 }, { 3, 0, 1 }, { 5, 2, 1 }, { 6, 2, -1 }, { 8.5, 2, 3 } }
  for _, c in ipairs(cases) do
    local r = around(c[1])
    T.eq(r[1], c[2], "last marker before " .. c[1])
    T.eq(r[2], c[3], "region at " .. c[1])
  end
  T.eq(reaper.SetProjectMarkerByIndex2(0, 0, false, 7, 0, -1, "", 0, 0), true, "m1 moved after m2")
  T.eq(select(5, reaper.EnumProjectMarkers3(0, 2)), "m1", "re-sorted: m1 is third")
  T.eq(reaper.SetProjectMarkerByIndex2(0, 0, true, 2, 6, 2, "", 0, 0), false, "region number 2 is taken")
  T.eq(reaper.SetProjectMarkerByIndex2(0, 0, true, 2, 6, 5, "", 0x10000FF, 1), true, "renumbered, name cleared")
  local _, isrgn, at, rgnend, name, number, color = reaper.EnumProjectMarkers3(0, 0)
  T.eq(table.concat({ tostring(isrgn), at, rgnend, name, number, color }, " "), "true 2.0 6.0  5 16777471", "region 5")
  T.eq(reaper.SetProjectMarkerByIndex(0, 1, false, 0.5, 0, 9, "first", 0), true, "the discouraged form")
  T.eq(reaper.SetProjectMarkerByIndex2(0, 1, false, 20, 0, -1, "", 0, 2), true, "moved without sorting")
  T.eq(select(3, reaper.EnumProjectMarkers3(0, 1)), 20.0, "still at index 1")
  T.eq(reaper.SetProjectMarkerByIndex2(0, -1, false, 0, 0, 0, "", 0, 2), true, "sorted by request")
  T.eq(select(3, reaper.EnumProjectMarkers3(0, 3)), 20.0, "now last")
  T.eq(reaper.SetProjectMarkerByIndex2(0, 9, false, 0, 0, 0, "", 0, 0), false, "no such index")
  T.eq(reaper.DeleteProjectMarker(0, 1, false), true, "marker 1")
  T.eq(reaper.DeleteProjectMarker(0, 1, false), false, "gone")
  T.eq(reaper.DeleteProjectMarker(0, 2, true), true, "region 2")
  T.eq(reaper.CountProjectMarkers(0), 2, "left")
  -- The time selection and the loop points are one range.
  T.eq(table.concat({ reaper.GetSet_LoopTimeRange(false, false, 0, 0, false) }, " "), "0.0 0.0", "none")
  T.eq(table.concat({ reaper.GetSet_LoopTimeRange2(0, true, true, 5, 3, false) }, " "), "3.0 5.0", "set in order")
  T.eq(table.concat({ reaper.GetSet_LoopTimeRange(false, false, 0, 0, false) }, " "), "3.0 5.0", "linked")
end)

T.case("tracks: selection, master, GUIDs", function()
  local a, b = T.tracks("a", "b")
  reaper.SetTrackSelected(a, true)
  reaper.SetTrackSelected(b, true)
  reaper.SetTrackSelected(a, false)
  T.eq(reaper.CountSelectedTracks(0), 1, "one selected")
  T.eq(reaper.GetSelectedTrack(0, 0), b, "b")
  local master = reaper.GetMasterTrack(0)
  T.eq(reaper.GetMediaTrackInfo_Value(master, "IP_TRACKNUMBER"), -1.0, "the master is not numbered")
  T.eq(reaper.CountTracks(0), 2, "the master is not counted")
  local ga, gb = reaper.GetTrackGUID(a), reaper.GetTrackGUID(b)
  T.ok(ga:match("^{%x+%-%x+%-%x+%-%x+%-%x+}$") and ga == ga:upper(), "upper-case text: " .. ga)
  T.ok(ga ~= gb and ga == reaper.GetTrackGUID(a), "one per track, stable")
end)

T.case("actions: modelled ones act, others are reported once", function()
  local a, b = T.tracks("a", "b")
  local x = reaper.AddMediaItemToTrack(a)
  local y = reaper.AddMediaItemToTrack(b)
  reaper.SetMediaItemLength(y, 3, false)
  reaper.Main_OnCommand(40182, 0)
  T.eq(reaper.CountSelectedMediaItems(0), 2, "40182 selects all items")
  reaper.Main_OnCommand(40289, 0)
  T.eq(reaper.CountSelectedMediaItems(0), 0, "40289 unselects them")
  reaper.Main_OnCommand(40296, 0)
  T.eq(reaper.CountSelectedTracks2(0, true), 2, "40296: every track, not the master")
  reaper.Main_OnCommand(40297, 0)
  T.eq(reaper.CountSelectedTracks(0), 0, "40297")
  reaper.SetTrackSelected(b, true)
  reaper.SetTrackSelected(a, true)
  T.eq(reaper.GetLastTouchedTrack(), nil, "selecting touches no track")
  reaper.Main_OnCommand(40914, 0)
  T.eq(reaper.GetLastTouchedTrack(), a, "40914: the first selected")
  reaper.SetTrackSelected(a, false)
  reaper.Main_OnCommand(40914, 0)
  T.eq(reaper.GetLastTouchedTrack(), b, "40914: now b")
  reaper.SetMediaItemSelected(x, true)
  reaper.Main_OnCommand(40421, 0)
  T.eq(reaper.IsMediaItemSelected(y) and not reaper.IsMediaItemSelected(x), true, "40421: items of selected tracks")
  reaper.Main_OnCommand(40142, 0)
  T.eq(reaper.CountTrackMediaItems(b), 1, "40142 without a time selection inserts nothing")
  reaper.Main_OnCommand(40043, 0)
  T.eq(reaper.GetCursorPosition(), 3.0, "40043: the project end")
  reaper.Main_OnCommand(40042, 0)
  T.eq(reaper.GetCursorPosition(), 0.0, "40042: the start")
  reaper.Main_OnCommand(40006, 0)
  T.eq(reaper.ValidatePtr(y, "MediaItem*"), false, "40006 removed the selected item")
  T.eq(reaper.ValidatePtr(x, "MediaItem*"), true, "and only that one")
  T.eq(#sim.reports(), 0, "nothing reported")
  reaper.Main_OnCommand(41827, 0)  -- View: Show crossfade editor window
  reaper.Main_OnCommandEx(41827, 0, 0)
  reaper.Main_OnCommand(-5, 0)
  local r = sim.reports()
  T.eq(#r, 2, "once per id")
  T.eq(r[1], "action 41827 is not modelled by the simulated host", "reported")
  T.eq(r[2], "action -5 is not modelled by the simulated host", "an id that does not exist")
end)

T.done()
