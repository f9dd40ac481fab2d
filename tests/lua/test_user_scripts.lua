-- Scripts written the way host users write them (tests/lua/scripts/), run unchanged on a
-- prepared session; each case checks the session they leave, that they closed every undo
-- block and released the screen, and what they left in undo.
local T = require("t")
local SCRIPTS = debug.getinfo(1, "S").source:match("^@(.*/)") .. "scripts/"

local function run(name) dofile(SCRIPTS .. name .. ".lua") end

-- An item on a track from `pos` for `len` seconds with one take named `take_name`.
local function item(track, pos, len, take_name, selected)
  local it = reaper.AddMediaItemToTrack(track)
  reaper.SetMediaItemPosition(it, pos, false)
  reaper.SetMediaItemLength(it, len, false)
  if take_name then
    local take = reaper.AddTakeToMediaItem(it)
    reaper.GetSetMediaItemTakeInfo_String(take, "P_NAME", take_name, true)
  end
  reaper.SetMediaItemSelected(it, selected ~= false)
  return it
end

local function take_name(it) return reaper.GetTakeName(reaper.GetActiveTake(it)) end
local function pos(it) return reaper.GetMediaItemInfo_Value(it, "D_POSITION") end
local function len(it) return reaper.GetMediaItemInfo_Value(it, "D_LENGTH") end

-- The script left no block open and the screen released, and made `points` undo points,
-- the last named `last`.
local function closed(points, last)
  local undo = sim.undo_state()
  T.eq(undo.open, 0, "undo blocks left open")
  T.eq(sim.screen().hold, 0, "PreventUIRefresh count")
  T.eq(#undo.points, points, "undo points")
  if last then T.eq(undo.points[#undo.points].name, last, "last undo point") end
  T.eq(#sim.violations(), 0, "calls on dead or mistyped objects")
  T.eq(#sim.reports(), 0, "host reports")
end

-- Project positions and lengths of a track's items, as "pos+len" texts.
local function layout(track)
  local out = {}
  for i = 0, reaper.CountTrackMediaItems(track) - 1 do
    local it = reaper.GetTrackMediaItem(track, i)
    out[#out + 1] = ("%g+%g"):format(pos(it), len(it))
  end
  return table.concat(out, " ")
end

T.case("takes are renamed after the region each item starts in", function()
  local track = T.tracks("dialogue")
  local a, b, c = item(track, 1, 2, "take"), item(track, 5, 1, "take"), item(track, 9, 1, "take")
  local d = item(track, 5.5, 1, "unselected", false)
  reaper.AddProjectMarker2(0, true, 0, 4, "hero_001", -1, 0)
  reaper.AddProjectMarker2(0, false, 4.5, 0, "a marker", -1, 0)
  reaper.AddProjectMarker2(0, true, 4.5, 8, "guard_002", -1, 0)
  run("rename_takes_from_regions")
  T.eq(take_name(a), "hero_001", "first item")
  T.eq(take_name(b), "guard_002", "second item")
  T.eq(take_name(c), "take", "an item outside every region keeps its name")
  T.eq(take_name(d), "unselected", "unselected item")
  closed(1, "Rename takes from regions")
  T.eq(sim.screen().arrange, 1, "arrange redraws")
end)

T.case("item volumes follow the remembered level, and the level is remembered", function()
  local track = T.tracks("mix")
  local a, b = item(track, 0, 1, "a"), item(track, 2, 1, "b", false)
  reaper.DeleteExtState("ItemVolumes", "db", true)
  reaper.DeleteExtState("ItemVolumes", "step", true)
  -- A step for this session only: the first run remembers -8, not the script's default.
  reaper.SetExtState("ItemVolumes", "step", "-2", false)
  run("item_volumes")
  T.near(reaper.GetMediaItemInfo_Value(a, "D_VOL"), 10 ^ (-8 / 20), 1e-12, "first run: -8 dB")
  T.eq(reaper.GetMediaItemInfo_Value(b, "D_VOL"), 1.0, "unselected item")
  closed(1, "Set item volume to -8.0 dB")
  T.eq(sim.undo_state().points[1].flags, 4, "item state flag")
  -- A persisted value outlives a reset (a restart of the host) and the step does not; the
  -- script reads the level back (a lost level would give -6 - 3 = -9).
  sim.reset()
  T.eq(reaper.HasExtState("ItemVolumes", "step"), false, "the session's step is gone")
  track = T.tracks("mix")
  a = item(track, 0, 1, "a")
  reaper.SetExtState("itemvolumes", "STEP", "-3", false)
  run("item_volumes")
  T.near(reaper.GetMediaItemInfo_Value(a, "D_VOL"), 10 ^ (-11 / 20), 1e-12, "second run: -11 dB")
  T.eq(reaper.GetExtState("ItemVolumes", "db"), "-11.0", "the remembered level")
  reaper.DeleteExtState("ItemVolumes", "db", true)
  T.eq(reaper.HasExtState("ItemVolumes", "db"), false, "deleted")
end)

T.case("items split at region bounds keep their takes continued", function()
  local speech = T.tracks("speech", "music")
  local music = reaper.GetTrack(0, 1)
  local long = item(speech, 0, 10, nil)
  local take = reaper.AddTakeToMediaItem(long)
  reaper.GetSetMediaItemTakeInfo_String(take, "P_NAME", "line", true)
  reaper.SetMediaItemTakeInfo_Value(take, "D_PLAYRATE", 2)
  reaper.SetMediaItemInfo_Value(long, "D_FADEINLEN", 0.5)
  reaper.SetMediaItemInfo_Value(long, "D_FADEOUTLEN", 0.25)
  item(music, 0, 10, "bed")
  reaper.SetTrackSelected(speech, true)
  reaper.AddProjectMarker2(0, true, 2, 3, "one", -1, 0)
  reaper.AddProjectMarker2(0, true, 6, 12, "two", -1, 0)
  run("split_at_regions")
  T.eq(layout(speech), "0+2 2+1 3+3 6+4", "speech track")
  T.eq(layout(music), "0+10", "an unselected track is untouched")
  local parts = {}
  for i = 0, 3 do parts[i + 1] = reaper.GetTrackMediaItem(speech, i) end
  for i, part in ipairs(parts) do
    local t = reaper.GetActiveTake(part)
    T.eq(reaper.GetTakeName(t), "line", "part " .. i .. " take name")
    T.near(reaper.GetMediaItemTakeInfo_Value(t, "D_STARTOFFS"), pos(part) * 2, 1e-9, "part " .. i .. " offset at rate 2")
    T.eq(reaper.IsMediaItemSelected(part), true, "part " .. i .. " keeps the selection")
  end
  T.eq(reaper.GetMediaItemInfo_Value(parts[1], "D_FADEINLEN"), 0.5, "the first part keeps the fade-in")
  T.eq(reaper.GetMediaItemInfo_Value(parts[1], "D_FADEOUTLEN"), 0.0, "no fade at a cut")
  T.eq(reaper.GetMediaItemInfo_Value(parts[4], "D_FADEOUTLEN"), 0.25, "the last part keeps the fade-out")
  T.eq(reaper.SplitMediaItem(parts[1], 0), nil, "a split at an item's edge fails")
  T.eq(reaper.SplitMediaItem(parts[1], 2), nil, "a split at an item's end fails")
  closed(1, "Split items at regions")
end)

T.case("markers are made from items, named after their takes, in the items' colours", function()
  local track = T.tracks("lines")
  reaper.SetMediaTrackInfo_Value(track, "I_CUSTOMCOLOR", reaper.ColorToNative(10, 20, 30) | 0x1000000)
  local a = item(track, 3, 1, "second")
  local b = item(track, 1, 1, "first")
  reaper.SetMediaItemInfo_Value(b, "I_CUSTOMCOLOR", reaper.ColorToNative(200, 0, 0) | 0x1000000)
  item(track, 6, 1, "not selected", false)
  run("markers_from_items")
  local want = {
    { 1, "first", reaper.ColorToNative(200, 0, 0) | 0x1000000 },
    { 3, "second", reaper.ColorToNative(10, 20, 30) | 0x1000000 },
  }
  T.eq(reaper.CountProjectMarkers(0), #want, "markers")
  for i, w in ipairs(want) do
    local _, isrgn, at, _, name, _, color = reaper.EnumProjectMarkers3(0, i - 1)
    T.eq(isrgn, false, "marker " .. i)
    T.eq(at, w[1], "marker " .. i .. " position")
    T.eq(name, w[2], "marker " .. i .. " name kept")
    T.eq(color, w[3], "marker " .. i .. " colour")
  end
  T.eq(reaper.GetDisplayedMediaItemColor2(a, reaper.GetActiveTake(a)), want[2][3], "track colour shows")
  closed(1, "Markers from items")
end)

T.case("selection follows the time selection, and no time selection says so", function()
  local one, two = T.tracks("one", "two")
  local inside = item(one, 2, 1, "in")
  local across = item(one, 4.5, 1, "across")
  local inside2 = item(two, 3, 2, "in too", false)
  local before = item(two, 0, 1, "before")
  run("select_items_in_time_selection")  -- no time selection yet: nothing changes
  T.eq(reaper.CountSelectedMediaItems(0), 3, "untouched without a time selection")
  reaper.GetSet_LoopTimeRange(true, false, 1.5, 5, false)
  run("select_items_in_time_selection")
  T.eq(reaper.IsMediaItemSelected(inside), true, "inside")
  T.eq(reaper.IsMediaItemSelected(inside2), true, "inside, on another track")
  T.eq(reaper.IsMediaItemSelected(across), false, "across the end")
  T.eq(reaper.IsMediaItemSelected(before), false, "before")
  closed(1, "Select items in time selection")
  T.eq(sim.undo_state().points[1].flags, 4, "Undo_OnStateChange is of items")
end)

T.case("deferred work runs one item per cycle and the exit function records it", function()
  local track = T.tracks("t")
  local items = {}
  for i = 1, 5 do items[i] = item(track, i * 2, 1, "x", false) end
  run("fade_items_deferred")
  T.eq(reaper.GetMediaItemInfo_Value(items[1], "D_FADEINLEN"), 0.0, "nothing before the idle loop runs")
  T.eq(sim.run_deferred(3), false, "three cycles do not finish it")
  T.ok(sim.reports()[1]:find("still deferring after 3 cycles", 1, true), "the stop is reported")
  T.eq(reaper.GetMediaItemInfo_Value(items[3], "D_FADEINLEN"), 0.01, "third item after three cycles")
  T.eq(reaper.GetMediaItemInfo_Value(items[4], "D_FADEINLEN"), 0.0, "fourth item not yet")
  local n, _ = reaper.GetProjExtState(0, "FadeItems", "done")
  T.eq(n, 0, "the exit function has not run")
  -- The interrupted script is run again, to its end.
  sim.end_script()
  run("fade_items_deferred")
  T.eq(sim.run_deferred(), true, "ends by itself")
  sim.end_script()
  local found, done = reaper.GetProjExtState(0, "FadeItems", "done")
  T.eq(found, 1, "the exit function ran")
  T.eq(done, "5", "items faded")
  for i = 1, 5 do T.eq(reaper.GetMediaItemInfo_Value(items[i], "D_FADEOUTLEN"), 0.01, "item " .. i) end
  closed(0)
end)

T.case("notes written into state chunks are the items' notes, and nothing else changes", function()
  local track = T.tracks("t")
  local tone = os.getenv("HOME") .. "/chunk_tone.wav"
  sim.write_tone(tone, 440, 0.5, 3, 8000, 2)
  reaper.SetOnlyTrackSelected(track)
  reaper.Main_OnCommand(40914, 0)  -- make it the current track
  reaper.SetEditCurPos(1.25, false, false)
  T.eq(reaper.InsertMedia(tone, 0), 1, "inserted")
  local it = reaper.GetSelectedMediaItem(0, 0)
  local take = reaper.GetActiveTake(it)
  reaper.SetMediaItemTakeInfo_Value(take, "D_VOL", 0.5)
  reaper.SetMediaItemTakeInfo_Value(take, "D_PAN", -0.25)
  reaper.SetMediaItemInfo_Value(it, "D_VOL", 0.75)
  reaper.Main_OnCommand(40693, 0)  -- a take volume envelope with a point
  local env = reaper.GetTakeEnvelopeByName(take, "Volume")
  reaper.InsertEnvelopePoint(env, 1.0, 500, 0, 0, false)
  local guid = select(2, reaper.GetSetMediaItemInfo_String(it, "GUID", "", false))
  local second = reaper.AddTakeToMediaItem(it)
  reaper.GetSetMediaItemTakeInfo_String(second, "P_NAME", 'quote " and \' in a name', true)
  local other = item(track, 8, 1, "unselected", false)
  run("notes_by_chunk")
  T.eq(select(2, reaper.GetSetMediaItemInfo_String(it, "P_NOTES", "", false)), "reviewed " .. os.date("!%Y"), "notes")
  T.eq(select(2, reaper.GetSetMediaItemInfo_String(other, "P_NOTES", "", false)), "", "unselected item")
  T.eq(reaper.ValidatePtr(take, "MediaItem_Take*"), true, "the take handle lives on")
  T.eq(reaper.GetMediaItemNumTakes(it), 2, "takes")
  T.eq(reaper.GetTakeName(second), 'quote " and \' in a name', "quoted name read back")
  T.eq(reaper.GetMediaItemTake(it, -1), take, "the active take stays the first")
  T.eq(select(2, reaper.GetSetMediaItemInfo_String(it, "GUID", "", false)), guid, "item GUID")
  T.eq(pos(it), 1.25, "position")
  T.near(len(it), 3, 1e-9, "length")
  T.eq(reaper.GetMediaItemInfo_Value(it, "D_VOL"), 0.75, "item volume")
  T.eq(reaper.GetMediaItemTakeInfo_Value(take, "D_VOL"), 0.5, "take volume")
  T.eq(reaper.GetMediaItemTakeInfo_Value(take, "D_PAN"), -0.25, "take pan")
  local src = reaper.GetMediaItemTake_Source(take)
  T.eq(reaper.GetMediaSourceFileName(src), tone, "source file")
  T.eq(reaper.GetMediaSourceNumChannels(src), 2, "source channels")
  T.eq(reaper.GetMediaSourceSampleRate(src), 8000, "source rate")
  T.eq(reaper.GetTakeEnvelopeByName(take, "Volume"), env, "the envelope handle lives on")
  T.eq(reaper.CountEnvelopePoints(env), 2, "envelope points")
  T.eq(select(3, reaper.GetEnvelopePoint(env, 1)), 500.0, "envelope point value")
  -- The item's own undo point joins the script's block.
  closed(1, "Mark items reviewed")
end)

T.case("an empty item is inserted over the time selection on the chosen track", function()
  local first, second = T.tracks("first", "second")
  local old = item(first, 0, 1, "old")
  reaper.SetEditCurPos(9, false, false)
  run("empty_item_on_track")
  T.eq(reaper.CountTrackMediaItems(second), 1, "one new item")
  local it = reaper.GetTrackMediaItem(second, 0)
  T.eq(pos(it), 4.0, "at the time selection")
  T.eq(len(it), 2.5, "over the time selection")
  T.eq(reaper.CountTakes(it), 0, "an empty item")
  T.eq(reaper.IsMediaItemSelected(it), true, "the new item is selected")
  T.eq(reaper.IsMediaItemSelected(old), false, "the script unselected the rest")
  T.eq(select(2, reaper.GetSetMediaItemInfo_String(it, "P_NOTES", "", false)), "placeholder", "notes")
  T.eq(reaper.GetLastTouchedTrack(), second, "last touched")
  T.eq(reaper.GetCursorPosition(), 0.0, "cursor at the start")
  T.eq(reaper.GetMediaTrackInfo_Value(first, "I_SELECTED"), 0.0, "first track unselected")
  closed(1, "Insert placeholder")
end)

T.case("items are split at the cursor and the parts after it removed", function()
  local a, b = T.tracks("a", "b")
  local long = item(a, 0, 10, "long", false)
  local short = item(a, 1, 1, "short", false)
  local other = item(b, 0, 10, "other", false)
  reaper.SetTrackSelected(a, true)
  reaper.SetEditCurPos(4, false, false)
  run("split_at_cursor_and_trim")
  T.eq(layout(a), "0+4 1+1", "track a")
  T.eq(layout(b), "0+10", "track b")
  T.eq(reaper.ValidatePtr(long, "MediaItem*") and reaper.ValidatePtr(short, "MediaItem*") and
    reaper.ValidatePtr(other, "MediaItem*"), true, "the left parts live on")
  T.eq(reaper.GetCursorPosition(), 10.0, "cursor at the end of the project")
  closed(1, "Trim after cursor")
  -- Selecting all tracks and items by action.
  reaper.Main_OnCommand(40296, 0)
  T.eq(reaper.CountSelectedTracks(0), 2, "all tracks")
  reaper.Main_OnCommand(40182, 0)
  T.eq(reaper.CountSelectedMediaItems(0), 3, "all items")
  T.eq(#sim.reports(), 0, "every action here is modelled")
end)
T.case("items are split at razor-edit areas after the user confirms, and the areas cleared", function()
  local a, b = T.tracks("a", "b")
  local x = item(a, 0, 10, "x", false)
  local y = item(b, 2, 2, "y", false)
  reaper.GetSetMediaTrackInfo_String(a, "P_RAZOREDITS", '3.0 5.0 "" 4.0 6.0 "{01234567-89AB-CDEF-0123-456789ABCDEF}"', true)
  reaper.GetSetMediaTrackInfo_String(b, "P_RAZOREDITS", '1.0 3.0 ""', true)
  sim.answer_message_box(6) -- grouping is on: the user answers Yes
  run("split_at_razor_edits")
  T.eq(layout(a), "0+3 3+2 5+5", "a split at the track's area, not the envelope's")
  T.eq(layout(b), "2+1 3+1", "b split where its area ends")
  T.eq(reaper.CountSelectedMediaItems(0), 2, "the parts inside the areas selected")
  T.eq(pos(reaper.GetSelectedMediaItem(0, 0)) .. " " .. pos(reaper.GetSelectedMediaItem(0, 1)), "3.0 2.0", "which")
  T.eq(select(2, reaper.GetSetMediaTrackInfo_String(a, "P_RAZOREDITS", "", false)), "", "areas cleared")
  T.eq(sim.dialogs()[1].text, "Item grouping is on. Split anyway?", "asked")
  closed(1, "Split at razor edits")
  T.eq(len(x), 3.0, "the first part is the original item")
  T.eq(len(y), 1.0, "likewise on b")
end)

T.case("the razor-edit split stops when the user says No", function()
  local a = T.tracks("a")
  item(a, 0, 10, "x", false)
  reaper.GetSetMediaTrackInfo_String(a, "P_RAZOREDITS", '3.0 5.0 ""', true)
  sim.answer_message_box(7)
  run("split_at_razor_edits")
  T.eq(layout(a), "0+10", "nothing split")
  T.ok(select(2, reaper.GetSetMediaTrackInfo_String(a, "P_RAZOREDITS", "", false)) ~= "", "the area stays")
  closed(0)
end)

T.done()
