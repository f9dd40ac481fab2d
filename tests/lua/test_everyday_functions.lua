-- The everyday host functions scripts call beyond items and takes, in the host's Lua
-- calling forms, each checked by what it leaves in the session: dialogs and the screen,
-- actions and toggle states, the cursor, grid and tempo map, time texts, tracks and their
-- envelopes, markers, undo, files, FX chains and the property keys of items, takes and
-- tracks. Dead objects, unknown keys and ids and unreadable times are reported and change
-- nothing.
local T = require("t")

-- An item of `len` seconds at `pos` on `track`, with one take, selected unless told.
local function item(track, pos, len, selected)
  local it = reaper.AddMediaItemToTrack(track)
  reaper.SetMediaItemPosition(it, pos, false)
  reaper.SetMediaItemLength(it, len, false)
  reaper.AddTakeToMediaItem(it)
  reaper.SetMediaItemSelected(it, selected ~= false)
  return it
end

local function selection()
  return reaper.GetSet_LoopTimeRange(false, false, 0, 0, false)
end

T.case("dialogs take the answers the test queued; one without an answer is cancelled and reported", function()
  sim.answer_message_box(6)
  T.eq(reaper.MB("Delete 3 items?", "Cleanup", 4), 6, "MB: the queued Yes")
  T.eq(math.type(reaper.MB("Again?", "Cleanup", 1)), "integer", "the result is an integer")
  T.eq(sim.violations()[1], "unanswered dialog: Cleanup", "the box without an answer")
  local shown = sim.dialogs()
  T.eq(#shown, 2, "both boxes shown")
  T.eq(shown[1].text .. "|" .. shown[1].type, "Delete 3 items?|4", "what the first showed")
  T.eq(shown[2].button, 2, "the unanswered box was cancelled")

  local file = os.getenv("HOME") .. "/lines.csv"
  sim.answer_file(file)
  local ok, path = reaper.GetUserFileNameForRead("start.csv", "Import lines", "csv")
  T.eq(ok, true, "a file was chosen")
  T.eq(path, file, "the chosen path")
  sim.cancel_file()
  ok, path = reaper.GetUserFileNameForRead("start.csv", "Import lines", "csv")
  T.eq(ok, false, "cancelled")
  T.eq(path, "start.csv", "the default stays")
  ok = reaper.GetUserFileNameForRead("", "Nobody answers", "")
  T.eq(ok, false, "no answer queued: cancelled")
  T.eq(sim.violations()[1], "unanswered dialog: Nobody answers", "and reported")
  local last = sim.dialogs()[5]
  T.eq(last.kind .. "|" .. last.filter, "file|", "the log names the file dialog")
  T.eq(sim.pending_answers(), 0, "every answer taken")
end)

T.case("the mouse, the focus and the screen are what the test set", function()
  local x, y = reaper.GetMousePosition()
  T.eq(x .. "," .. y, "0,0", "the mouse starts at a point that hits nothing")
  sim.set_mouse(300, 200)
  x, y = reaper.GetMousePosition()
  T.eq(x .. "," .. y, "300,200", "placed by the test")
  local track = T.tracks("dialogue")
  item(track, 0, 10)
  T.eq(reaper.GetItemFromPoint(x, y, true), nil, "no item is drawn there")
  local tr, info = reaper.GetTrackFromPoint(x, y)
  T.eq(tr, nil, "no track")
  T.eq(info, 0, "no part of one")
  tr, info = reaper.GetThingFromPoint(x, y)
  T.eq(info, "", "no thing")
  T.eq(reaper.GetCursorContext2(true), -1, "no focus yet")
  sim.set_cursor_context(1)
  T.eq(reaper.GetCursorContext2(false), 1, "items focused")
  T.ok(reaper.GetMainHwnd() ~= nil, "a main window handle")
  local _, _, width, height = reaper.my_getViewport(0, 0, 0, 0, 0, 0, 0, 0, true)
  T.eq(width .. "x" .. height, "1920x1080", "one fixed screen")
  T.eq(select("#", reaper.my_getViewport(0, 0, 0, 0, x, y, x, y, false)), 4, "the four edges")
  reaper.TrackCtl_SetToolTip("3 items trimmed", x, y, true)
  reaper.Help_Set("Trimming done", true)
  T.eq(sim.shown_texts().tooltip, "3 items trimmed", "the tooltip")
  T.eq(sim.shown_texts().help, "Trimming done", "the help line")
  reaper.TrackCtl_SetToolTip("", 0, 0, false)
  T.eq(sim.shown_texts().tooltip, "", "removed")
  T.eq(reaper.LocalizeString("Volume", "envname", 0), "Volume", "no language pack: the text itself")
  T.eq(reaper.GetThemeColor("col_tl_bg", 0), -1, "no theme")
  -- Their flags may be left out, as scripts usually do.
  T.eq(reaper.LocalizeString("Volume", "envname"), "Volume", "flags left out")
  T.eq(reaper.GetThemeColor("col_tl_bg"), -1, "flags left out")
  -- The arrange view: 4 arguments to read it, 6 to set it.
  local s, e = reaper.GetSet_ArrangeView2(0, false, 0, 0)
  T.eq(s .. "-" .. e, "0.0-10.0", "a new project shows its first ten seconds")
  reaper.GetSet_ArrangeView2(0, true, 0, 0, 5, 25)
  s, e = reaper.GetSet_ArrangeView2(0, false, 0, 0, 0, 0)
  T.eq(s .. "-" .. e, "5.0-25.0", "scrolled and zoomed")
  T.near(reaper.GetHZoomLevel(), 1600 / 20, 1e-9, "pixels per second follow")
  s, e = reaper.GetSet_ArrangeView2(0, false, 0, 800)
  T.eq(s .. "-" .. e, "5.0-15.0", "the times at two pixel columns")
  reaper.GetSet_ArrangeView2(0, true, 0, 0, 9, 3)
  T.eq(select(2, reaper.GetSet_ArrangeView2(0, false, 0, 0)), 25.0, "a reversed range leaves the view")
  T.eq(reaper.CountMediaItems(0), 1, "the session is untouched")
end)

T.case("named actions, toggle states and the actions scripts switch options with", function()
  T.eq(reaper.NamedCommandLookup("40290"), 40290, "a native id as text")
  T.eq(reaper.NamedCommandLookup("_NO_SUCH_ACTION"), 0, "unknown")
  T.eq(reaper.NamedCommandLookup(""), 0, "empty")
  T.ok(reaper.NamedCommandLookup("_BR_VERSION_CHECK") > 0, "the extension's action while it is loaded")
  T.eq(reaper.GetToggleCommandState(reaper.NamedCommandLookup("_SWS_MISSING")), -1, "id 0 has no state")
  T.eq(reaper.GetToggleCommandState(40290), -1, "an action without a state")
  -- Scripts save snapping, switch it, restore it.
  local was = reaper.GetToggleCommandState(1157)
  T.eq(was, 0, "snapping starts off")
  reaper.Main_OnCommand(1157, 0)
  T.eq(reaper.GetToggleCommandStateEx(0, 1157), 1, "toggled on")
  T.eq(reaper.GetToggleCommandStateEx(100, 1157), 1, "the alternate main section shares it")
  T.eq(reaper.GetToggleCommandStateEx(32060, 1157), -1, "the MIDI editor has no such state")
  T.eq(reaper.GetToggleCommandState(41117), 1, "trim behind items starts on")
  reaper.Main_OnCommand(41121, 0)
  T.eq(reaper.GetToggleCommandState(41117), 0, "41121 switches it off")
  reaper.Main_OnCommand(41120, 0)
  T.eq(reaper.GetToggleCommandState(41117), 1, "41120 on again")
  T.eq(reaper.SetToggleCommandState(0, 1157, 0), false, "native actions cannot be set")
  T.eq(reaper.GetToggleCommandState(1157), 1, "and keep their state")
  -- A script added to the action list has a state of its own.
  local script = os.getenv("HOME") .. "/toggle_me.lua"
  local f = assert(io.open(script, "w"))
  f:write("-- nothing\n")
  f:close()
  local id = reaper.AddRemoveReaScript(true, 0, script, true)
  T.ok(id > 0, "added")
  T.eq(reaper.AddRemoveReaScript(true, 0, script, false), id, "adding again gives the same id")
  T.eq(reaper.SetToggleCommandState(0, id, 1), true, "its state can be set")
  reaper.RefreshToolbar2(0, id)
  T.eq(reaper.GetToggleCommandStateEx(0, id), 1, "and read back")
  T.ok(reaper.AddRemoveReaScript(false, 0, script, true) > 0, "removed")
  T.eq(reaper.SetToggleCommandState(0, id, 0), false, "no longer in the list")
  T.eq(reaper.AddRemoveReaScript(true, 0, script .. ".missing", true), 0, "a file that does not exist")
  T.eq(reaper.SetToggleCommandState(-1, -1, 1), false, "a script run outside the action list")
  T.eq(#sim.reports(), 0, "nothing reported")
end)

T.case("actions on time selection, transport, grouping, razor edits, takes and tracks", function()
  local a, b = T.tracks("a", "b")
  local x = item(a, 2, 3)
  local y = item(b, 4, 4)
  local z = item(b, 20, 1, false)
  reaper.Main_OnCommand(40290, 0)
  local s, e = selection()
  T.eq(s .. "-" .. e, "2.0-8.0", "40290: the selected items' span")
  reaper.Main_OnCommand(41173, 0)
  T.eq(reaper.GetCursorPosition(), 2.0, "41173: the cursor at their start")
  reaper.Main_OnCommand(40635, 0)
  s, e = selection()
  T.eq(s == e, true, "40635: no time selection")
  -- Transport.
  reaper.Main_OnCommand(40044, 0)
  T.eq(reaper.GetPlayStateEx(0), 1, "40044 plays")
  T.eq(reaper.GetToggleCommandState(1007), 1, "play shows on")
  reaper.Main_OnCommand(40044, 0)
  T.eq(reaper.GetPlayState(), 0, "and stops")
  reaper.Main_OnCommand(1013, 0)
  T.eq(reaper.GetPlayState(), 5, "1013 records")
  reaper.Main_OnCommand(1016, 0)
  T.eq(reaper.GetPlayState(), 0, "1016 stops")
  -- Grouping.
  reaper.Main_OnCommand(40032, 0)
  local group = reaper.GetMediaItemInfo_Value(x, "I_GROUPID")
  T.ok(group > 0 and reaper.GetMediaItemInfo_Value(y, "I_GROUPID") == group, "40032 groups the selection")
  T.eq(reaper.GetMediaItemInfo_Value(z, "I_GROUPID"), 0, "not the unselected item")
  reaper.Main_OnCommand(40289, 0)
  reaper.SetMediaItemSelected(x, true)
  reaper.Main_OnCommand(40034, 0)
  T.eq(reaper.CountSelectedMediaItems(0), 2, "40034 selects the rest of the group")
  T.eq(reaper.IsMediaItemSelected(z), false, "only the group")
  -- Razor edits.
  reaper.GetSetMediaTrackInfo_String(a, "P_RAZOREDITS", '1.0 2.0 ""', true)
  reaper.GetSetMediaTrackInfo_String(b, "P_RAZOREDITS", '3.5 4.5 ""', true)
  reaper.Main_OnCommand(42406, 0)
  T.eq(select(2, reaper.GetSetMediaTrackInfo_String(a, "P_RAZOREDITS", "", false)), "", "42406 clears a")
  T.eq(select(2, reaper.GetSetMediaTrackInfo_String(b, "P_RAZOREDITS", "", false)), "", "and b")
  -- Items on selected tracks in the time selection.
  reaper.SetOnlyTrackSelected(b)
  reaper.GetSet_LoopTimeRange(true, false, 19, 30, false)
  reaper.Main_OnCommand(40718, 0)
  T.eq(reaper.IsMediaItemSelected(z) and not reaper.IsMediaItemSelected(y) and not reaper.IsMediaItemSelected(x),
    true, "40718: only z")
  -- Splitting at the time selection, deleting a take, crossfading.
  reaper.GetSet_LoopTimeRange(true, false, 20.25, 20.75, false)
  reaper.Main_OnCommand(40061, 0)
  T.eq(reaper.CountTrackMediaItems(b), 4, "40061 cut z in three")
  local second = reaper.AddTakeToMediaItem(x)
  reaper.SetActiveTake(second)
  reaper.Main_OnCommand(40289, 0)
  reaper.SetMediaItemSelected(x, true)
  reaper.Main_OnCommand(40129, 0)
  T.eq(reaper.CountTakes(x), 1, "40129 deleted the active take")
  T.ok(reaper.GetActiveTake(x) ~= second, "the other one stays")
  local left, right = item(a, 10, 2), item(a, 11.5, 2)
  reaper.Main_OnCommand(40289, 0)
  reaper.SetMediaItemSelected(left, true)
  reaper.SetMediaItemSelected(right, true)
  reaper.Main_OnCommand(41059, 0)
  T.eq(reaper.GetMediaItemInfo_Value(left, "D_FADEOUTLEN"), 0.5, "41059: a fade-out over the overlap")
  T.eq(reaper.GetMediaItemInfo_Value(right, "D_FADEINLEN"), 0.5, "and a fade-in")
  -- Tracks.
  reaper.SetMediaTrackInfo_Value(a, "I_SOLO", 1)
  reaper.Main_OnCommand(40340, 0)
  T.eq(reaper.GetMediaTrackInfo_Value(a, "I_SOLO"), 0, "40340 unsolos")
  reaper.SetOnlyTrackSelected(a)
  reaper.Main_OnCommand(40914, 0)
  reaper.Main_OnCommand(40001, 0)
  T.eq(reaper.CountTracks(0), 3, "40001 inserts a track")
  local new = reaper.GetTrack(0, 1)
  T.eq(reaper.IsTrackSelected(new) and reaper.GetLastTouchedTrack() == new, true, "below a, selected and current")
  local first = reaper.EnumProjects(-1)
  reaper.Main_OnCommand(40859, 0)
  T.ok(reaper.EnumProjects(-1) ~= first, "40859: a new project tab is active")
  T.eq(reaper.CountTracks(0), 0, "and empty")
  T.eq(#sim.reports(), 0, "every action modelled")
  reaper.Main_OnCommand(40004, 0)
  T.eq(sim.reports()[1], "action 40004 is not modelled by the simulated host", "quitting is reported")
end)

T.case("the edit cursor, repeat, play rate, grid and snapping", function()
  reaper.SetEditCurPos(5, false, false)
  reaper.MoveEditCursor(-2, false)
  T.eq(reaper.GetCursorPosition(), 3.0, "moved left")
  reaper.MoveEditCursor(1.5, true)
  T.eq(reaper.GetCursorPosition(), 4.5, "moved right")
  local s, e = selection()
  T.eq(s .. "-" .. e, "3.0-4.5", "selecting what it passed")
  reaper.MoveEditCursor(-10, false)
  T.eq(reaper.GetCursorPosition(), 0.0, "held at the start")
  reaper.SetEditCurPos(1e308, false, false)
  reaper.MoveEditCursor(1e308, false)
  T.eq(reaper.GetCursorPosition(), 1e308, "a move past any number leaves the cursor")
  T.eq(reaper.GetSetRepeat(-1), 0, "repeat starts off")
  T.eq(reaper.GetSetRepeat(2), 1, "toggled")
  reaper.Main_OnCommand(1068, 0)
  T.eq(reaper.GetSetRepeat(-1), 0, "1068 toggles the same switch")
  T.eq(reaper.GetToggleCommandState(1068), 0, "and shows it")
  reaper.CSurf_OnPlayRateChange(1.5)
  T.eq(reaper.Master_GetPlayRate(0), 1.5, "play rate")
  reaper.CSurf_OnPlayRateChange(10)
  T.eq(reaper.Master_GetPlayRate(0), 4.0, "held at 4")
  local _, division, swing, amount = reaper.GetSetProjectGrid(0, false)
  T.eq(division .. "|" .. swing .. "|" .. amount, "0.25|0|0.0", "a quarter-note grid")
  reaper.GetSetProjectGrid(0, true, 1 / 8, 1, 0.5)
  _, division, swing, amount = reaper.GetSetProjectGrid(0, false)
  T.eq(division .. "|" .. swing .. "|" .. amount, "0.125|1|0.5", "eighths with swing")
  T.eq(reaper.SnapToGrid(0, 1.13), 1.13, "snapping off: unchanged")
  reaper.Main_OnCommand(1157, 0)
  T.eq(reaper.SnapToGrid(0, 1.13), 1.25, "eighths at 120 BPM are 0.25 s apart")
end)

T.case("the tempo map: quarter notes, measures and tempo markers", function()
  T.eq(reaper.Master_GetTempo(), 120.0, "a new project's tempo")
  T.eq(reaper.CountTempoTimeSigMarkers(0), 0, "the base tempo is not a marker")
  T.eq(reaper.GetTempoTimeSigMarker(0, 0), false, "so there is none to read")
  local beats, measures, cml, fullbeats, cdenom = reaper.TimeMap2_timeToBeats(0, 3)
  T.eq(table.concat({ beats, measures, cml, fullbeats, cdenom }, ","), "2.0,1,4,6.0,4", "3 s at 120 BPM in 4/4")
  T.eq(reaper.TimeMap_timeToQN(3), 6.0, "quarter notes")
  T.eq(reaper.TimeMap2_QNToTime(0, 6), 3.0, "and back")
  -- 60 BPM in 6/8 from 4 s (measure 2).
  T.eq(reaper.SetTempoTimeSigMarker(0, -1, 4, -1, -1, 60, 6, 8, false), true, "inserted")
  local ok, time, measure, beat, bpm, num, denom, linear = reaper.GetTempoTimeSigMarker(0, 0)
  T.eq(table.concat({ tostring(ok), time, measure, beat, bpm, num, denom, tostring(linear) }, ","),
    "true,4.0,2,0.0,60.0,6,8,false", "read back")
  T.eq(reaper.TimeMap2_timeToQN(0, 6), 10.0, "8 QN to 4 s, then one a second")
  T.eq(reaper.TimeMap_QNToTime(10), 6.0, "and back")
  T.eq(reaper.TimeMap2_GetDividedBpmAtTime(0, 5), 120.0, "counted in eighths")
  reaper.SetEditCurPos(5, false, false)
  T.eq(reaper.Master_GetTempo(), 60.0, "at the cursor")
  beats, measures, cml = reaper.TimeMap2_timeToBeats(0, 5)
  T.eq(beats .. "," .. measures .. "," .. cml, "2.0,2,6", "two eighths into measure 2 of 6/8")
  -- Moved by measure and beat, then ramped.
  T.eq(reaper.SetTempoTimeSigMarker(0, 0, -1, 1, 0, 90, 0, 0, true), true, "moved to measure 1")
  time = select(2, reaper.GetTempoTimeSigMarker(0, 0))
  T.eq(time, 2.0, "measure 1 of 4/4 at 120 BPM starts at 2 s")
  reaper.SetTempoTimeSigMarker(0, -1, 6, -1, -1, 150, 0, 0, false)
  T.near(reaper.TimeMap2_timeToQN(0, 6), 4 + 4 * (90 + 150) / 120, 1e-9, "a linear ramp from 90 to 150 BPM")
  T.near(reaper.TimeMap2_QNToTime(0, reaper.TimeMap2_timeToQN(0, 5)), 5, 1e-9, "inverted inside the ramp")
  -- Refused.
  T.eq(reaper.SetTempoTimeSigMarker(0, 5, 1, -1, -1, 100, 0, 0, false), false, "no marker 5")
  T.eq(reaper.SetTempoTimeSigMarker(0, -1, 1, -1, -1, 0, 0, 0, false), false, "a tempo of 0")
  T.eq(reaper.CountTempoTimeSigMarkers(0), 2, "nothing added")
  T.eq(select(2, reaper.TimeMap2_timeToBeats(0, 1e300)), 2000000000, "a measure index held within an int")
end)

T.case("time texts: positions and lengths, and text that is not a time", function()
  T.eq(reaper.parse_timestr("1:12"), 72.0, "m:s")
  T.eq(reaper.parse_timestr("1:2:3.4"), 3723.4, "h:m:s")
  T.eq(reaper.parse_timestr("1:120"), 180.0, "fields beyond their range")
  T.eq(#sim.reports(), 0, "nothing reported")
  sim.set_time_offset(100)
  T.eq(reaper.parse_timestr("0:05"), 5.0, "the project's offset plays no part")
  T.eq(reaper.parse_timestr_len("1.2.00", 0, 2), 3.0, "a length of 1 measure 2 beats")
  T.eq(reaper.parse_timestr_len("2.5", 0, 3), 2.5, "seconds")
  T.eq(reaper.format_timestr_len(3, "", 0, 2), "1.2.00", "formatted in measures")
  T.eq(reaper.format_timestr_len(2.5, "", 0, 3), "2.500", "in seconds")
  for _, bad in ipairs({ "soon", "1:x", "", "12abc" }) do
    T.eq(reaper.parse_timestr(bad), 0.0, bad .. ": 0")
    T.eq(sim.reports()[1], 'parse_timestr: "' .. bad .. '" is not a time', bad .. ": reported")
  end
  T.eq(reaper.parse_timestr_len("one bar", 0, 2), 0.0, "a length that does not read")
  T.eq(#sim.reports(), 1, "reported")
end)

T.case("time texts in measures follow the tempo map", function()
  -- 120 BPM in 4/4 for two measures (4 s), then 60 BPM in 3/4.
  T.eq(reaper.SetTempoTimeSigMarker(0, -1, 4, -1, -1, 60, 3, 4, false), true, "a tempo change")
  local cases = { { 4, "3.1.00" }, { 7, "4.1.00" }, { 8.5, "4.2.50" }, { 3, "2.3.00" } }
  for _, c in ipairs(cases) do
    T.eq(reaper.format_timestr_pos(c[1], "", 2), c[2], c[1] .. " s")
    T.near(reaper.parse_timestr_pos(c[2], 2), c[1], 1e-9, c[2] .. " read back")
  end
  T.eq(reaper.format_timestr_pos(7, "", 1), "4.1.00 / 0:07.000", "measures and time")
  -- A length counts from where it starts.
  T.eq(reaper.format_timestr_len(3, "", 4, 2), "1.0.00", "3 s from 4 s: one measure of 3/4")
  T.eq(reaper.format_timestr_len(3, "", 0, 2), "1.2.00", "3 s from the start: a measure and two beats of 4/4")
  T.eq(reaper.format_timestr_len(4, "", 2, 2), "1.2.00", "across the change: a measure of 4/4, two beats at 60")
  T.near(reaper.parse_timestr_len("1.0.00", 4, 2), 3, 1e-9, "a measure from 4 s")
  T.near(reaper.parse_timestr_len("1.0.00", 0, 2), 2, 1e-9, "a measure from the start")
  -- The time offset moves the clock, not the measures.
  sim.set_time_offset(100)
  T.eq(reaper.format_timestr_pos(4, "", 2), "3.1.00", "measures stay")
  T.eq(reaper.format_timestr_pos(4, "", 0), "1:44.000", "the clock moves")
  T.near(reaper.parse_timestr_pos("3.1.00", 2), 4, 1e-9, "read back without the offset")
  T.eq(#sim.reports(), 0, "nothing reported")
end)

T.case("tracks in the forms scripts and control surfaces use", function()
  local a, b, c = T.tracks("a", "b", "c")
  local master = reaper.GetMasterTrack(0)
  T.eq(reaper.GetNumTracks(), 3, "tracks")
  reaper.SetTrackSelected(b, true)
  reaper.SetTrackSelected(master, true)
  T.eq(reaper.IsTrackSelected(b), true, "b")
  T.eq(reaper.IsTrackSelected(master), true, "the master can be selected")
  T.eq(reaper.GetSelectedTrack2(0, 0, true), master, "the master first when asked")
  T.eq(reaper.GetSelectedTrack2(0, 0, false), b, "else the tracks only")
  T.eq(reaper.GetSelectedTrack2(0, 2, true), nil, "out of range")
  T.eq(reaper.CSurf_TrackFromID(0, false), master, "surface 0 is the master")
  T.eq(reaper.CSurf_TrackFromID(3, false), c, "then the tracks")
  T.eq(reaper.CSurf_TrackFromID(4, false), nil, "past the end")
  reaper.SetMediaTrackInfo_Value(b, "B_SHOWINMIXER", 0)
  T.eq(reaper.CSurf_TrackToID(c, false), 3, "c in the arrange count")
  T.eq(reaper.CSurf_TrackToID(c, true), 2, "c in the mixer's count")
  T.eq(reaper.CSurf_TrackToID(b, true), -1, "b is not in the mixer")
  T.eq(reaper.CSurf_TrackFromID(2, true), c, "nor counted there")
  T.eq(reaper.IsTrackVisible(b, true), false, "hidden in the mixer")
  T.eq(reaper.IsTrackVisible(b, false), true, "shown in the arrange view")
  reaper.SetMediaTrackInfo_Value(master, "B_MUTE", 1)
  reaper.MuteAllTracks(true)
  T.eq(reaper.GetMediaTrackInfo_Value(a, "B_MUTE") + reaper.GetMediaTrackInfo_Value(c, "B_MUTE"), 2, "all muted")
  reaper.MuteAllTracks(false)
  T.eq(reaper.GetMediaTrackInfo_Value(a, "B_MUTE") + reaper.GetMediaTrackInfo_Value(c, "B_MUTE"), 0, "unmuted")
  T.eq(reaper.GetMediaTrackInfo_Value(master, "B_MUTE"), 1, "the master left alone")
  -- Moving the selected tracks.
  reaper.SetTrackSelected(master, false)
  reaper.SetTrackSelected(a, true)
  T.eq(reaper.ReorderSelectedTracks(3, 0), true, "a and b to the bottom")
  local names = {}
  for i = 0, 2 do names[#names + 1] = select(2, reaper.GetTrackName(reaper.GetTrack(0, i))) end
  T.eq(table.concat(names, " "), "c a b", "their order kept")
  reaper.SetOnlyTrackSelected(b)
  T.eq(reaper.ReorderSelectedTracks(1, 1), true, "b under c as its child")
  T.eq(reaper.GetParentTrack(b), c, "c is b's folder")
  T.eq(reaper.GetParentTrack(a), nil, "a stays at the top level")
  reaper.Main_OnCommand(40297, 0)
  T.eq(reaper.ReorderSelectedTracks(0, 0), false, "nothing selected")
end)

T.case("track envelopes appear with the actions that show them", function()
  local track = T.tracks("dialogue")
  T.eq(reaper.CountTrackEnvelopes(track), 0, "a new track has none")
  T.eq(reaper.GetTrackEnvelopeByName(track, reaper.LocalizeString("Volume", "envname", 0)), nil, "no volume yet")
  reaper.SetOnlyTrackSelected(track)
  reaper.Main_OnCommand(40406, 0)
  reaper.Main_OnCommand(40407, 0)
  T.eq(reaper.CountTrackEnvelopes(track), 2, "volume and pan")
  local env = reaper.GetTrackEnvelopeByName(track, "Volume")
  T.eq(reaper.GetTrackEnvelope(track, 0), env, "the first")
  T.eq(select(2, reaper.GetEnvelopeName(env)), "Volume", "named")
  reaper.InsertEnvelopePoint(env, 2, 500, 0, 0, false, true)
  reaper.InsertEnvelopePoint(env, 4, 700, 0, 0, false, true)
  T.eq(reaper.GetEnvelopePointByTime(env, 3), 1, "the point at or before 3 s")
  T.eq(reaper.GetEnvelopePointByTime(env, 4), 2, "exactly at a point")
  T.eq(reaper.GetEnvelopePointByTime(env, -1), -1, "before every point")
  local ok, time, value = reaper.GetEnvelopePointEx(env, -1, 2)
  T.eq(tostring(ok) .. time .. "|" .. value, "true4.0|700.0", "the envelope's own points")
  T.eq(reaper.GetEnvelopePointEx(env, 0, 0), false, "no automation item")
  T.eq(reaper.CountAutomationItems(env), 0, "none")
  T.eq(reaper.GetSetAutomationItemInfo(env, 0, "D_POSITION", 1, true), 0.0, "none to set")
  T.eq(reaper.GetSelectedEnvelope(0), nil, "no lane selected")
  sim.select_envelope(env)
  T.eq(reaper.GetSelectedEnvelope(0), env, "the lane the test selected")
  reaper.DeleteTrack(track)
  T.eq(reaper.ValidatePtr(env, "TrackEnvelope*"), false, "the envelope went with its track")
  T.eq(reaper.GetSelectedEnvelope(0), nil, "so nothing is selected")
end)

T.case("markers in the older forms and the region render matrix", function()
  local a, b = T.tracks("a", "b")
  T.eq(reaper.AddProjectMarker(0, false, 2, 0, "cue", -1), 1, "marker 1")
  T.eq(reaper.AddProjectMarker(0, true, 1, 5, "line", 7), 7, "region 7, as asked")
  T.eq(reaper.AddProjectMarker(0, true, 6, 8, "next", 7), 8, "7 is taken: the next free")
  local r, isrgn, pos, rgnend, name, num = reaper.EnumProjectMarkers(0)
  T.eq(table.concat({ r, tostring(isrgn), pos, rgnend, name, num }, ","), "1,true,1.0,5.0,line,7", "in time order")
  T.eq(reaper.EnumProjectMarkers(3), 0, "past the end")
  T.eq(reaper.SetProjectMarker(7, true, 3, 9, ""), true, "region 7 moved, by its number")
  r, isrgn, pos, rgnend, name = reaper.EnumProjectMarkers(1)
  T.eq(pos .. "-" .. rgnend .. " " .. name, "3.0-9.0 line", "re-sorted, the name kept")
  T.eq(reaper.SetProjectMarker(7, false, 3, 0, "x"), false, "no marker 7")
  T.eq(reaper.SetProjectMarker2(0, 1, false, 2.5, 0, "cue 2"), true, "marker 1 renamed")
  T.eq(reaper.SetProjectMarker4(0, 1, false, 2.5, 0, "", 0, 1), true, "flag 1 clears its name")
  T.eq(select(5, reaper.EnumProjectMarkers(0)), "", "cleared")
  reaper.SetRegionRenderMatrix(0, 7, a, 1)
  reaper.SetRegionRenderMatrix(0, 7, b, 2)
  reaper.SetRegionRenderMatrix(0, 7, reaper.GetMasterTrack(0), 1)
  T.eq(reaper.EnumRegionRenderMatrix(0, 7, 0), a, "a renders region 7")
  T.eq(reaper.EnumRegionRenderMatrix(0, 7, 2), reaper.GetMasterTrack(0), "the master mix too")
  reaper.SetRegionRenderMatrix(0, 7, a, -1)
  T.eq(reaper.EnumRegionRenderMatrix(0, 7, 0), b, "a removed")
  T.eq(reaper.EnumRegionRenderMatrix(0, 7, 2), nil, "two left")
  reaper.SetRegionRenderMatrix(0, 99, a, 1)
  T.eq(reaper.EnumRegionRenderMatrix(0, 99, 0), nil, "no region 99: nothing kept")
  local other = sim.new_project()
  reaper.SetRegionRenderMatrix(other, 7, a, 1)
  T.eq(reaper.EnumRegionRenderMatrix(other, 7, 0), nil, "a track of another project is not added")
end)

T.case("undo points, files, FX chains, stretch markers", function()
  local track = T.tracks("a")
  local it = item(track, 0, 4)
  local take = reaper.GetActiveTake(it)
  T.eq(reaper.Undo_CanUndo2(0), nil, "nothing to undo")
  reaper.Undo_OnStateChange2(0, "Trim items")
  T.eq(reaper.Undo_CanUndo2(0), "Trim items", "the latest point")
  T.eq(reaper.Undo_DoUndo2(0), 0, "undo is not done")
  T.eq(sim.reports()[1], "Undo_DoUndo2: undo is not modelled by the simulated host", "and says so")
  reaper.MarkTrackItemsDirty(track, it)
  -- Files.
  local home = os.getenv("HOME")
  local folder = home .. "/lines"
  os.execute("mkdir -p '" .. folder .. "/takes' '" .. folder .. "/alt'")
  for _, n in ipairs({ "b.wav", "a.wav" }) do assert(io.open(folder .. "/" .. n, "w")):close() end
  T.eq(reaper.file_exists(folder .. "/a.wav"), true, "a file")
  T.eq(reaper.file_exists(folder), false, "a folder is not one")
  T.eq(reaper.file_exists(folder .. "/c.wav"), false, "missing")
  T.eq(reaper.EnumerateFiles(folder, 0) .. " " .. reaper.EnumerateFiles(folder, 1), "a.wav b.wav", "sorted names")
  T.eq(reaper.EnumerateFiles(folder, 2), nil, "after the last")
  T.eq(reaper.EnumerateSubdirectories(folder, 0) .. " " .. reaper.EnumerateSubdirectories(folder, 1), "alt takes",
    "sub-folders")
  assert(io.open(folder .. "/0.wav", "w")):close()
  T.eq(reaper.EnumerateFiles(folder, 0), "a.wav", "the listing is cached")
  T.eq(reaper.EnumerateFiles(folder, -1), "0.wav", "-1 reads again")
  T.eq(reaper.get_ini_file(), reaper.GetResourcePath() .. "/reaper.ini", "the ini file")
  T.eq(reaper.get_config_var_string("projsrate"), false, "no settings modelled")
  -- FX: an empty chain.
  T.eq(reaper.TrackFX_GetCount(track) + reaper.TakeFX_GetCount(take), 0, "no FX")
  T.eq(reaper.TrackFX_AddByName(track, "ReaEQ", false, 1), -1, "none can be added")
  local ok, name = reaper.TrackFX_GetFXName(track, 0)
  T.eq(tostring(ok) .. "|" .. name, "false|", "no FX 0")
  T.eq(reaper.TrackFX_GetEnabled(track, 0), false, "nor its state")
  -- Stretch markers.
  T.eq(reaper.GetTakeNumStretchMarkers(take), 0, "none")
  T.eq(reaper.SetTakeStretchMarker(take, -1, 2), 0, "added")
  T.eq(reaper.SetTakeStretchMarker(take, -1, 1, 0.5), 0, "added before it")
  T.eq(reaper.SetTakeStretchMarker(take, -1, 1), -1, "one is there already")
  local i, pos, srcpos = reaper.GetTakeStretchMarker(take, 1)
  T.eq(i .. ":" .. pos .. "/" .. srcpos, "1:2.0/2.0", "the source position where the take plays")
  T.eq(reaper.SetTakeStretchMarker(take, 1, 0.2), 1, "moved")
  T.ok(select(2, reaper.GetTakeStretchMarker(take, 1)) > 1, "but not past its neighbour")
  T.eq(reaper.GetTakeStretchMarker(take, 5), -1, "no marker 5")
  local tone = os.getenv("HOME") .. "/tone.wav"
  sim.write_tone(tone, 440, 0.5, 1, 48000, 1)
  T.eq(reaper.GetMediaSourceParent(reaper.PCM_Source_CreateFromFile(tone)), nil, "a file's source wraps no other")
end)

-- Item, take and track keys: each value written comes back as its type holds it; a value
-- out of range is refused and the old one stays.
T.case("the keys of items, takes and tracks keep their values by type and range", function()
  local track = T.tracks("a")
  local it = item(track, 0, 4)
  local take = reaper.GetActiveTake(it)
  local cases = {
    -- getter, setter, object, key, default, written, read back, refused value
    { "Item", it, "D_FADEINLEN_AUTO", 0, 0.25, 0.25, nil },
    { "Item", it, "D_FADEOUTLEN_AUTO", 0, -1, -1, nil },
    { "Item", it, "I_GROUPID", 0, 3.7, 3, -1 },
    { "Item", it, "F_FREEMODE_Y", 0, 0.5, 0.5, 1.5 },
    { "Item", it, "F_FREEMODE_H", 1, 0.25, 0.25, -0.1 },
    { "Item", it, "I_FIXEDLANE", 0, 2, 2, -1 },
    { "Item", it, "D_FADEINDIR", 0, -0.5, -0.5, 2 },
    { "Item", it, "C_BEATATTACHMODE", -1, 1, 1, 3 },
    { "Item", it, "I_LASTH", 56, nil },
    { "Take", take, "D_PANLAW", -1, 0.5, 0.5, -2 },
    { "Take", take, "I_STRETCHFLAGS", 0, 4, 4, -1 },
    { "Track", track, "B_SHOWINTCP", 1, 0, 0, nil },
    { "Track", track, "B_SHOWINMIXER", 1, 0.5, 1, nil },
    { "Track", track, "I_RECARM", 0, 1, 1, 2 },
    { "Track", track, "I_HEIGHTOVERRIDE", 0, 120, 120, -5 },
    { "Track", track, "B_MAINSEND", 1, 0, 0, nil },
    { "Track", track, "I_NCHAN", 2, 8, 8, 7 },
    { "Track", track, "I_FREEMODE", 0, 2, 2, 3 },
    { "Track", track, "I_RECINPUT", 0, 1024, 1024, -2 },
    { "Track", track, "I_RECMON", 1, 2, 2, 3 },
    { "Track", track, "I_RECMODE", 0, 2, 2, -1 },
    { "Track", track, "D_WIDTH", 1, -0.5, -0.5, 1.5 },
    { "Track", track, "I_PANMODE", -1, 6, 6, 4 },
    { "Track", track, "D_DUALPANL", -1, 0.25, 0.25, -3 },
    { "Track", track, "I_FOLDERCOMPACT", 0, 2, 2, 3 },
    { "Track", track, "I_AUTOMODE", 0, 3, 3, 9 },
    { "Track", track, "I_FXEN", 1, 0, 0, nil },
    { "Track", track, "B_TCPPIN", 0, 1, 1, nil },
    { "Track", track, "C_MAINSEND_OFFS", 0, 2, 2, 200 },
    { "Track", track, "I_MCPW", 80, nil },
  }
  for _, c in ipairs(cases) do
    local family, object, key, default, written, back, refused = table.unpack(c)
    local get = reaper["Get" .. (family == "Item" and "MediaItemInfo_Value" or family == "Take" and
      "MediaItemTakeInfo_Value" or "MediaTrackInfo_Value")]
    local set = reaper["Set" .. (family == "Item" and "MediaItemInfo_Value" or family == "Take" and
      "MediaItemTakeInfo_Value" or "MediaTrackInfo_Value")]
    T.eq(get(object, key), default + 0.0, key .. ": default")
    if written then
      T.eq(set(object, key, written), true, key .. ": set")
      T.eq(get(object, key), back + 0.0, key .. ": read back")
    else
      T.eq(set(object, key, 1), false, key .. ": read-only")
    end
    if refused then
      T.eq(set(object, key, refused), false, key .. ": out of range")
      T.eq(get(object, key), back + 0.0, key .. ": unchanged")
    end
    T.eq(set(object, key, 0 / 0), false, key .. ": not a number")
  end
  -- Layout follows the keys: a hidden panel takes no room.
  local b = T.tracks("b")
  T.eq(reaper.GetMediaTrackInfo_Value(b, "I_TCPY"), 0.0, "a is hidden, so b is at the top")
  reaper.SetMediaTrackInfo_Value(track, "B_SHOWINTCP", 1)
  T.eq(reaper.GetMediaTrackInfo_Value(b, "I_TCPY"), 120.0, "below a's 120 pixels")
  T.eq(reaper.GetMediaTrackInfo_Value(b, "B_FREEMODE"), 0.0, "not free")
  reaper.SetMediaTrackInfo_Value(b, "B_FREEMODE", 1)
  T.eq(reaper.GetMediaTrackInfo_Value(b, "I_FREEMODE"), 1.0, "the older switch sets the mode")
  -- Unknown keys answer 0 and false, and are reported.
  T.eq(reaper.GetMediaItemInfo_Value(it, "I_SELECTED"), 0.0, "a track key on an item")
  T.eq(reaper.SetMediaTrackInfo_Value(track, "D_NOSUCHKEY", 1), false, "unknown on a track")
  T.eq(reaper.GetMediaItemTakeInfo_Value(take, "B_UISEL"), 0.0, "an item key on a take")
  local r = sim.reports()
  T.eq(#r, 3, "each reported")
  T.eq(r[1], 'GetMediaItemInfo_Value: unknown key "I_SELECTED"', "named")
  -- A take's source by number: swapped for a source no take plays, then the old one freed.
  local path = os.getenv("HOME") .. "/tone.wav"
  sim.write_tone(path, 440, 0.5, 1, 8000, 1)
  local old = reaper.GetMediaItemTake_Source(take)
  local new = reaper.PCM_Source_CreateFromFile(path)
  T.eq(reaper.SetMediaItemTakeInfo_Value(take, "P_SOURCE", reaper.GetMediaItemTakeInfo_Value(take, "P_SOURCE")), false,
    "its own source again")
  T.eq(reaper.GetMediaItemTake_Source(take), old, "kept")
end)

T.case("text keys: razor edits, lanes, layouts, extension data and GUIDs", function()
  local track = T.tracks("a")
  local take = reaper.GetActiveTake(item(track, 0, 2))
  local function get(key) return select(2, reaper.GetSetMediaTrackInfo_String(track, key, "", false)) end
  local function set(key, value) return reaper.GetSetMediaTrackInfo_String(track, key, value, true) end
  T.eq(get("P_RAZOREDITS"), "", "no areas")
  T.eq(set("P_RAZOREDITS", '0.5 1.5 "" 2 3 "{01234567-89AB-CDEF-0123-456789ABCDEF}"'), true, "two areas")
  local areas = {}
  for s, e, guid in get("P_RAZOREDITS"):gmatch('(%S+) (%S+) "([^"]*)"') do
    areas[#areas + 1] = tonumber(s) .. "-" .. tonumber(e) .. guid
  end
  T.eq(table.concat(areas, ","), "0.5-1.5,2.0-3.0{01234567-89AB-CDEF-0123-456789ABCDEF}", "read back")
  T.ok(get("P_RAZOREDITS_EXT"):find(",", 1, true) ~= nil, "the extended form lists the same two")
  T.eq(set("P_RAZOREDITS", "1 x"), false, "not areas")
  T.eq(set("P_RAZOREDITS", '2 1 ""'), false, "an end before its start")
  T.eq(#areas, 2, "kept")
  T.eq(set("P_RAZOREDITS", ""), true, "cleared")
  T.eq(get("P_RAZOREDITS"), "", "none")
  T.eq(set("P_RAZOREDITS_EXT", '1 2 "" 0 0.5'), true, "with top and bottom")
  T.ok(get("P_RAZOREDITS_EXT"):match('^1%.0+ 2%.0+ "" 0%.0+ 0%.50+$') ~= nil, "extended form")
  -- Lanes need fixed lanes.
  T.eq(set("P_LANENAME:0", "alt"), false, "no fixed lanes")
  reaper.SetMediaTrackInfo_Value(track, "I_FREEMODE", 2)
  reaper.SetMediaTrackInfo_Value(track, "I_NUMFIXEDLANES", 2)
  T.eq(set("P_LANENAME:1", "alt"), true, "lane 1")
  T.eq(get("P_LANENAME:1"), "alt", "named")
  T.eq(set("P_LANENAME:2", "x"), false, "no lane 2")
  T.eq(set("P_TCP_LAYOUT", "Compact"), true, "layout")
  T.eq(get("P_TCP_LAYOUT"), "Compact", "kept")
  T.eq(set("P_EXT:job", "42"), true, "track data")
  T.eq(get("P_EXT:job"), "42", "read back")
  T.eq(reaper.GetSetMediaTrackInfo_String(track, "P_EXT:none", "", false), false, "absent data")
  T.ok(get("GUID"):match("^{%x+%-%x+%-%x+%-%x+%-%x+}$") ~= nil, "the track's GUID")
  T.eq(get("GUID"), reaper.GetTrackGUID(track), "as GetTrackGUID")
  T.eq(reaper.GetSetMediaItemTakeInfo_String(take, "P_EXT:src", "take 3", true), true, "take data")
  T.eq(select(2, reaper.GetSetMediaItemTakeInfo_String(take, "P_EXT:src", "", false)), "take 3", "read back")
  T.eq(reaper.GetSetMediaItemTakeInfo_String(take, "GUID", "nope", true), false, "not a GUID")
  T.eq(set("P_NOSUCH", "x"), false, "unknown key")
  T.eq(sim.reports()[1], 'GetSetMediaTrackInfo_String: unknown key "P_NOSUCH"', "reported")
end)

T.case("lane play states are kept lane by lane with their range; a lane the track lacks is reported", function()
  local track = T.tracks("alt takes")
  local function plays(lane) return reaper.GetMediaTrackInfo_Value(track, "C_LANEPLAYS:" .. lane) end
  T.eq(plays(0), 0, "no fixed lanes: no lane 0")
  T.eq(sim.reports()[1], 'GetMediaTrackInfo_Value: the track has no lane 0 ("C_LANEPLAYS:0")', "reported")
  reaper.SetMediaTrackInfo_Value(track, "I_FREEMODE", 2)
  reaper.SetMediaTrackInfo_Value(track, "I_NUMFIXEDLANES", 3)
  T.eq(plays(0) .. plays(1) .. plays(2), "1.00.00.0", "lane 0 plays, the others are silent")
  T.eq(reaper.SetMediaTrackInfo_Value(track, "C_LANEPLAYS:2", 2), true, "plays with others")
  T.eq(reaper.SetMediaTrackInfo_Value(track, "C_LANEPLAYS:0", 0), true, "silenced")
  T.eq(reaper.SetMediaTrackInfo_Value(track, "C_LANEPLAYS:1", 1.9), true, "a char keeps the whole part")
  for _, value in ipairs({ 3, -1, 0 / 0, math.huge }) do
    T.eq(reaper.SetMediaTrackInfo_Value(track, "C_LANEPLAYS:1", value), false, "out of range: " .. value)
  end
  T.eq(#sim.reports(), 0, "a refused value is the answer, not a report")
  for _, key in ipairs({ "C_LANEPLAYS:3", "C_LANEPLAYS:-1", "C_LANEPLAYS:x", "C_LANEPLAYS:" }) do
    T.eq(reaper.SetMediaTrackInfo_Value(track, key, 1), false, key)
    T.eq(sim.reports()[1], ('SetMediaTrackInfo_Value: the track has no lane %s ("%s")'):format(key:sub(13), key), key)
  end
  T.eq(plays(0) .. plays(1) .. plays(2), "0.01.00.0", "lane 1 plays exclusively: the others are silenced")
  T.eq(math.type(plays(1)), "float", "a number, as every value")
  T.eq(reaper.SetMediaTrackInfo_Value(track, "C_LANEPLAYS:2", 2), true, "plays with others")
  T.eq(plays(0) .. plays(1) .. plays(2), "0.02.02.0", "lane 1 no longer plays exclusively")
  -- Whether all lanes play follows from the lanes; setting it (0 or 1) sets them all.
  local function all() return reaper.GetMediaTrackInfo_Value(track, "C_ALLLANESPLAY") end
  T.eq(all(), 2, "some lanes play")
  T.eq(reaper.SetMediaTrackInfo_Value(track, "C_ALLLANESPLAY", 0), true, "none")
  T.eq(plays(0) .. plays(1) .. plays(2) .. "|" .. all(), "0.00.00.0|0.0", "every lane silent")
  T.eq(reaper.SetMediaTrackInfo_Value(track, "C_ALLLANESPLAY", 1), true, "all")
  T.eq(plays(0) .. plays(1) .. plays(2) .. "|" .. all(), "2.02.02.0|1.0", "every lane plays with the others")
  T.eq(reaper.SetMediaTrackInfo_Value(track, "C_ALLLANESPLAY", 2), false, "'some' is read, not set")
  reaper.SetMediaTrackInfo_Value(track, "C_LANEPLAYS:0", 0)
  T.eq(all(), 2, "some again")
  -- The states travel with the track's text.
  local _, chunk = reaper.GetTrackStateChunk(track, "", false)
  T.ok(chunk:find("\nLANEPLAYS 0 2 2\n", 1, true), "in the text")
  local copy = T.tracks("copy")
  T.eq(reaper.SetTrackStateChunk(copy, chunk, false), true, "copied")
  T.eq(reaper.GetMediaTrackInfo_Value(copy, "C_LANEPLAYS:2"), 2, "onto the copy")
  T.eq(reaper.GetMediaTrackInfo_Value(copy, "C_ALLLANESPLAY"), 2, "some lanes play on the copy")
  T.eq(reaper.SetTrackStateChunk(copy, chunk:gsub("LANEPLAYS 0 2 2", "LANEPLAYS 0 7 2"), false), false, "7 is no state")
  T.ok(sim.reports()[1]:find("LANEPLAYS holds 7 for lane 1", 1, true), "said why")
end)

T.case("the mouse: hit tests and the actions on what lies under it", function()
  local a, b = T.tracks("a", "b")
  local first = item(a, 2, 2, false)
  local over = item(a, 3, 2, false)
  local locked = item(b, 0, 10, false)
  reaper.SetMediaItemInfo_Value(locked, "C_LOCK", 1)
  -- The layout: panels at the left (320 px), the arrange view beside them showing 0-10 s
  -- over 1600 px, rows of 56 px from y = 80; track b's row is 136-191.
  local function at(seconds) return 320 + seconds * 160 end
  local row_a, row_b = 100, 150
  T.eq(reaper.GetItemFromPoint(at(2.5), row_a, false), first, "the item under the point")
  local hit, take = reaper.GetItemFromPoint(at(3.5), row_a, false)
  T.eq(hit, over, "where two overlap, the one drawn on top")
  T.eq(take, reaper.GetActiveTake(over), "and its active take")
  T.eq(reaper.GetItemFromPoint(at(5.5), row_a, true), nil, "past the items")
  T.eq(reaper.GetItemFromPoint(at(1), row_b, false), nil, "a locked item is skipped")
  T.eq(reaper.GetItemFromPoint(at(1), row_b, true), locked, "unless allowed")
  local tr, info = reaper.GetTrackFromPoint(100, row_b)
  T.eq(tr, b, "on the panel of b")
  T.eq(info, 0, "the track itself")
  tr, info = reaper.GetThingFromPoint(100, row_b)
  T.eq(tostring(tr == b) .. info, "truetcp", "b's panel")
  tr, info = reaper.GetThingFromPoint(at(1), 900)
  T.eq(tostring(tr) .. info, "nilarrange", "the arrange view below the tracks")
  T.eq(reaper.GetTrackFromPoint(0, 0), nil, "the start point hits nothing")
  -- Fixed lanes split the row: b in two lanes of 28 px, the locked item in lane 1.
  reaper.SetMediaTrackInfo_Value(b, "I_FREEMODE", 2)
  reaper.SetMediaTrackInfo_Value(b, "I_NUMFIXEDLANES", 2)
  reaper.SetMediaItemInfo_Value(locked, "I_FIXEDLANE", 1)
  T.eq(reaper.GetItemFromPoint(at(1), 140, true), nil, "lane 0 holds no item")
  T.eq(reaper.GetItemFromPoint(at(1), 170, true), locked, "lane 1 holds it")
  T.eq(select(2, reaper.GetTrackFromPoint(at(1), 140)), 0, "lane 0")
  T.eq(select(2, reaper.GetTrackFromPoint(at(1), 170)), 256, "lane 1, in the second byte")
  -- Free positioning: an item occupies its band of the row.
  reaper.SetMediaTrackInfo_Value(b, "I_FREEMODE", 1)
  reaper.SetMediaItemInfo_Value(locked, "F_FREEMODE_Y", 0.5)
  reaper.SetMediaItemInfo_Value(locked, "F_FREEMODE_H", 0.5)
  T.eq(reaper.GetItemFromPoint(at(1), 140, true), nil, "above its band")
  T.eq(reaper.GetItemFromPoint(at(1), 170, true), locked, "in its band")
  reaper.SetMediaTrackInfo_Value(b, "I_FREEMODE", 0)

  -- 40514 moves the edit cursor to the mouse's time; 41110 and 40528 select what it is on.
  sim.set_mouse(at(7.25), row_b)
  reaper.Main_OnCommand(40514, 0)
  T.eq(reaper.GetCursorPosition(), 7.25, "40514: the time under the mouse")
  reaper.SetTrackSelected(a, true)
  reaper.Main_OnCommand(41110, 0)
  T.eq(tostring(reaper.IsTrackSelected(a)) .. tostring(reaper.IsTrackSelected(b)), "falsetrue", "41110: b alone")
  T.ok(reaper.GetLastTouchedTrack() ~= b, "selecting does not make it current")
  reaper.SetMediaItemSelected(first, true)
  reaper.Main_OnCommand(40528, 0)
  T.eq(reaper.CountSelectedMediaItems(0), 1, "40528: one item selected")
  T.eq(reaper.GetSelectedMediaItem(0, 0), locked, "the one under the mouse, locked or not")
  -- Over nothing, nothing changes.
  sim.set_mouse(0, 0)
  for _, id in ipairs({ 40514, 41110, 40528 }) do reaper.Main_OnCommand(id, 0) end
  T.eq(reaper.GetCursorPosition(), 7.25, "the cursor stays")
  T.eq(reaper.IsTrackSelected(b) and reaper.GetSelectedMediaItem(0, 0) == locked, true, "the selections stay")
  T.eq(#sim.reports(), 0, "every action modelled")
end)

T.case("copy and paste through the clipboard; remove follows the focus", function()
  local a, b, c = T.tracks("a", "b", "c")
  local x = item(a, 1, 2)
  local y = item(b, 2, 1)
  item(c, 8, 1, false)
  reaper.GetSetMediaItemTakeInfo_String(reaper.GetActiveTake(y), "P_NAME", "line 7", true)
  reaper.Main_OnCommand(40698, 0)
  T.eq(reaper.CountMediaItems(0), 3, "40698 copies without changing the project")
  -- Paste at the cursor on the current track: the rows keep their distance.
  reaper.SetEditCurPos(10, false, false)
  reaper.SetOnlyTrackSelected(c)
  reaper.Main_OnCommand(40914, 0)
  reaper.Main_OnCommand(42398, 0)
  T.eq(reaper.CountTracks(0), 4, "a track added for the second row")
  local pasted_x = reaper.GetTrackMediaItem(c, 1)
  local pasted_y = reaper.GetTrackMediaItem(reaper.GetTrack(0, 3), 0)
  T.eq(reaper.GetMediaItemInfo_Value(pasted_x, "D_POSITION") .. "/" .. reaper.GetMediaItemInfo_Value(pasted_y, "D_POSITION"),
    "10.0/11.0", "at the cursor, starts kept apart")
  T.eq(reaper.CountTrackMediaItems(c), 2, "c keeps its own item")
  T.eq(select(2, reaper.GetSetMediaItemTakeInfo_String(reaper.GetActiveTake(pasted_y), "P_NAME", "", false)), "line 7",
    "the takes come along")
  local function guid(it) return select(2, reaper.GetSetMediaItemInfo_String(it, "GUID", "", false)) end
  T.ok(guid(pasted_x) ~= guid(x), "a pasted item is a new object")
  T.eq(reaper.CountSelectedMediaItems(0), 2, "the pasted items are the selection")
  T.eq(reaper.IsMediaItemSelected(x), false, "the copied ones no longer")
  T.eq(reaper.GetCursorPosition(), 12.0, "the cursor after the pasted items")
  reaper.Main_OnCommand(40058, 0)
  T.eq(reaper.CountMediaItems(0), 7, "40058 pastes the same")

  -- Remove by focus: points of the selected envelope, items, tracks.
  reaper.SetOnlyTrackSelected(a)
  reaper.Main_OnCommand(40406, 0)
  local env = reaper.GetTrackEnvelopeByName(a, "Volume")
  reaper.InsertEnvelopePoint(env, 3, 0.5, 0, 0, true, false)
  sim.select_envelope(env)
  sim.set_cursor_context(2)
  reaper.Main_OnCommand(40697, 0)
  T.eq(reaper.CountEnvelopePoints(env), 1, "the selected point removed")
  sim.set_cursor_context(1)
  reaper.Main_OnCommand(40697, 0)
  T.eq(reaper.CountMediaItems(0), 5, "the two selected (pasted last) removed")
  sim.set_cursor_context(0)
  reaper.Main_OnCommand(40697, 0)
  T.eq(reaper.CountTracks(0), 3, "the selected track removed")
  T.eq(reaper.ValidatePtr(a, "MediaTrack*"), false, "track a")
  sim.set_cursor_context(-1)
  reaper.Main_OnCommand(40697, 0)
  T.eq(sim.reports()[1], "action 40697: no focus (GetCursorContext2 is -1); nothing removed", "no focus: reported")
  T.eq(reaper.CountTracks(0) .. "/" .. reaper.CountMediaItems(0), "3/4", "nothing removed (a went with its item)")
end)

T.case("pasting needs a current track; actions that need a window, undo or a file are reported", function()
  local a = T.tracks("a")
  item(a, 0, 1)
  reaper.Main_OnCommand(42398, 0)
  T.eq(#sim.reports(), 0, "an empty clipboard pastes nothing, silently")
  reaper.Main_OnCommand(40698, 0)
  reaper.Main_OnCommand(42398, 0)
  T.eq(sim.reports()[1], "paste: the project has no current track to paste on; nothing pasted", "no current track")
  T.eq(reaper.CountMediaItems(0), 1, "nothing pasted")
  for _, id in ipairs({ 40153, 41827, 40029, 40004, 40022, 41051, 41588, 40375 }) do
    reaper.Main_OnCommand(id, 0)
    T.eq(sim.reports()[1], ("action %d is not modelled by the simulated host"):format(id), "reported: " .. id)
  end
  T.eq(reaper.CountMediaItems(0), 1, "the session as it was")
end)

T.case("the panel's volume and pan, and the envelope lane the user selected", function()
  local a = T.tracks("a")
  reaper.SetMediaTrackInfo_Value(a, "D_VOL", 0.5)
  reaper.SetMediaTrackInfo_Value(a, "D_PAN", -0.25)
  local ok, vol, pan = reaper.GetTrackUIVolPan(a, 0, 0) -- outputs given anyway are ignored
  T.eq(tostring(ok) .. " " .. vol .. " " .. pan, "true 0.5 -0.25", "the track's own")
  ok, vol, pan = reaper.GetTrackUIVolPan(a)
  T.eq(tostring(ok) .. " " .. vol .. " " .. pan, "true 0.5 -0.25", "without the dummies")
  local dead = T.tracks("gone")
  reaper.DeleteTrack(dead)
  T.each_violates_once({ { "GetTrackUIVolPan", function()
    local got, v, p = reaper.GetTrackUIVolPan(dead)
    return got == false and v == 0 and p == 0
  end } })
  T.each_raises_type_error({ { "GetTrackUIVolPan", 1, "MediaTrack", function() return reaper.GetTrackUIVolPan(0) end } })

  T.eq(reaper.GetSelectedEnvelope(0), nil, "no lane selected")
  reaper.SetOnlyTrackSelected(a)
  reaper.Main_OnCommand(40406, 0)
  local env = reaper.GetTrackEnvelope(a, 0)
  sim.select_envelope(env)
  T.eq(reaper.GetSelectedEnvelope(0), env, "the lane the test selected")
  sim.select_envelope(nil)
  T.eq(reaper.GetSelectedEnvelope(0), nil, "cleared")
  T.eq(pcall(sim.select_envelope, a), false, "a track is no envelope")
end)

T.case("dead objects get neutral answers, one violation each; objects of another type raise; nothing changes", function()
  local a = T.tracks("a")
  local it = item(a, 0, 2)
  local dead = T.tracks("gone")
  local dead_item = item(dead, 0, 1)
  local dead_take = reaper.GetActiveTake(dead_item)
  reaper.DeleteTrack(dead)
  T.eq(#sim.violations(), 0, "setting up")
  local calls = {
    { "IsTrackSelected", function() return reaper.IsTrackSelected(dead) == false end },
    { "CSurf_TrackToID", function() return reaper.CSurf_TrackToID(dead, false) == -1 end },
    { "CountTrackEnvelopes", function() return reaper.CountTrackEnvelopes(dead) == 0 end },
    { "GetTakeNumStretchMarkers", function() return reaper.GetTakeNumStretchMarkers(dead_take) == 0 end },
    { "TrackFX_GetCount", function() return reaper.TrackFX_GetCount(dead) == 0 end },
    { "MarkTrackItemsDirty", function() reaper.MarkTrackItemsDirty(dead, it) return true end },
    { "SetRegionRenderMatrix", function() reaper.SetRegionRenderMatrix(0, 1, dead, 1) return true end },
    { "GetMediaTrackInfo_Value", function() return reaper.GetMediaTrackInfo_Value(dead, "B_SHOWINTCP") == 0 end },
    { "SetMediaItemInfo_Value", function() return reaper.SetMediaItemInfo_Value(dead_item, "I_GROUPID", 1) == false end },
  }
  -- Objects of another type never reach the function: the bridge raises.
  local mistyped = {
    { "CountAutomationItems", 1, "TrackEnvelope", function() return reaper.CountAutomationItems(dead_take) == 0 end },
    { "IsTrackVisible", 1, "MediaTrack", function() return reaper.IsTrackVisible(it, false) == false end },
    { "GetTrackEnvelopeByName", 1, "MediaTrack", function() return reaper.GetTrackEnvelopeByName(it, "Volume") == nil end },
    { "GetEnvelopePointByTime", 1, "TrackEnvelope", function() return reaper.GetEnvelopePointByTime(a, 0) == -1 end },
    { "SetTakeStretchMarker", 1, "MediaItem_Take", function() return reaper.SetTakeStretchMarker(it, -1, 1) == -1 end },
    { "TakeFX_GetCount", 1, "MediaItem_Take", function() return reaper.TakeFX_GetCount(a) == 0 end },
    { "GetMediaSourceParent", 1, "PCM_source", function() return reaper.GetMediaSourceParent(it) == nil end },
    { "GetTempoTimeSigMarker", 1, "ReaProject", function() return reaper.GetTempoTimeSigMarker(a, 0) == false end },
    { "SetTempoTimeSigMarker", 1, "ReaProject", function() return reaper.SetTempoTimeSigMarker(it, -1, 1, -1, -1, 90, 0, 0, false) == false end },
    { "GetPlayStateEx", 1, "ReaProject", function() return reaper.GetPlayStateEx(a) == 0 end },
    { "SnapToGrid", 1, "ReaProject", function() return reaper.SnapToGrid(a, 1.1) == 1.1 end },
    { "GetSetProjectGrid", 1, "ReaProject", function() return reaper.GetSetProjectGrid(it, true, 1, 0, 0) == 0 end },
    { "GetSet_ArrangeView2", 1, "ReaProject", function() reaper.GetSet_ArrangeView2(a, true, 0, 0, 1, 2) return true end },
    { "Undo_OnStateChange2", 1, "ReaProject", function() reaper.Undo_OnStateChange2(a, "x") return true end },
  }
  reaper.AddProjectMarker(0, true, 0, 1, "r", 1)
  T.each_violates_once(calls)
  T.each_raises_type_error(mistyped)
  T.eq(reaper.EnumRegionRenderMatrix(0, 1, 0), nil, "no render matrix entry")
  T.eq(reaper.CountTempoTimeSigMarkers(0), 0, "no tempo marker")
  T.eq(#sim.undo_state().points, 0, "no undo point")
  T.eq(select(2, reaper.GetSet_ArrangeView2(0, false, 0, 0)), 10.0, "the view as it was")
  T.eq(reaper.GetMediaItemInfo_Value(it, "I_GROUPID"), 0.0, "the live item untouched")
  T.eq(#sim.reports(), 0, "no report: the caller's fault, not a script's work left undone")
end)

T.done()
