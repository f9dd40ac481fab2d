-- How the host's script bridge hands a Lua script's arguments to functions, written as
-- the host's users write their scripts: 0 for false, wrong types stopping the script in
-- the calling line (the host's own functions only), GUIDs as text, and what selecting
-- a track, a colour without its flag, the extension state's persist flag and a state
-- chunk leave in the session.
local T = require("t")

local HOME = os.getenv("HOME")

local function item_on(track, position, length)
  local item = reaper.AddMediaItemToTrack(track)
  reaper.SetMediaItemInfo_Value(item, "D_POSITION", position)
  reaper.SetMediaItemInfo_Value(item, "D_LENGTH", length)
  return item
end

local function time_selection()
  local s, e = reaper.GetSet_LoopTimeRange(false, false, 0, 0, false)
  return s, e
end

T.case("a number given for a bool is false when 0", function()
  local track = T.tracks("dialogue")
  local item = item_on(track, 1, 2)
  reaper.GetSet_LoopTimeRange(true, false, 3, 5, false)
  -- 16 public scripts read the time selection this way; 0 must not mean "set".
  local s, e = reaper.GetSet_LoopTimeRange(0, 0, 0, 0, 0)
  T.eq(s, 3, "start read")
  T.eq(e, 5, "end read")
  T.eq(select(2, time_selection()), 5, "the selection is still there")
  reaper.SetMediaItemSelected(item, 1)
  T.eq(reaper.IsMediaItemSelected(item), true, "1 selects")
  reaper.SetMediaItemSelected(item, 0)
  T.eq(reaper.IsMediaItemSelected(item), false, "0 deselects")
  reaper.SetTrackSelected(track, 2)
  T.eq(reaper.GetMediaTrackInfo_Value(track, "I_SELECTED"), 1, "any other number is true")
  reaper.SetTrackSelected(track, 0.0)
  T.eq(reaper.GetMediaTrackInfo_Value(track, "I_SELECTED"), 0, "0.0 is false too")
  reaper.SetEditCurPos(4, 0, 0)
  T.eq(reaper.GetCursorPosition(), 4, "moved with moveview and seekplay 0")
end)

T.case("a wrong argument type stops the script in the calling line", function()
  local track = T.tracks("dialogue")
  local item = item_on(track, 0, 1)
  local cases = {
    { function() return reaper.GetMediaItemInfo_Value(nil, "D_POSITION") end,
      "bad argument #1 to 'GetMediaItemInfo_Value' (MediaItem expected)" },
    { function() return reaper.GetMediaItemInfo_Value(track, "D_POSITION") end,
      "bad argument #1 to 'GetMediaItemInfo_Value' (MediaItem expected)" },
    { function() return reaper.GetMediaItemTakeInfo_Value(item, "D_VOL") end,
      "bad argument #1 to 'GetMediaItemTakeInfo_Value' (MediaItem_Take expected)" },
    { function() return reaper.SetMediaTrackInfo_Value("dialogue", "B_MUTE", 1) end,
      "bad argument #1 to 'SetMediaTrackInfo_Value' (MediaTrack expected)" },
    { function() return reaper.GetTrack(0, nil) end, "bad argument #2 to 'GetTrack' (number expected, got nil)" },
    { function() return reaper.GetTrack(0) end, "bad argument #2 to 'GetTrack' (number expected, got nil)" },
    { function() return reaper.GetToggleCommandState() end,
      "bad argument #1 to 'GetToggleCommandState' (number expected, got nil)" },
    { function() return reaper.MoveEditCursor(nil, false) end, "bad argument #1 to 'MoveEditCursor' (number expected, got nil)" },
    { function() return reaper.SetMediaItemInfo_Value(item, "D_POSITION", "late") end,
      "bad argument #3 to 'SetMediaItemInfo_Value' (number expected, got string)" },
    { function() return reaper.GetTrack(item, 0) end, "bad argument #1 to 'GetTrack' (ReaProject expected)" },
  }
  for _, c in ipairs(cases) do
    local ok, err = pcall(c[1])
    T.eq(ok, false, c[2])
    T.ok(tostring(err):find("test_binding_conventions%.lua:%d+: bad argument"), "in the calling line: " .. tostring(err))
    T.ok(tostring(err):find(c[2], 1, true), "message: " .. tostring(err))
  end
  T.eq(reaper.GetMediaItemInfo_Value(item, "D_POSITION"), 0, "the session is unchanged")
  T.eq(reaper.GetMediaTrackInfo_Value(track, "B_MUTE"), 0, "unmuted")
  -- 0, nil and numeric text are accepted where the host accepts them.
  T.eq(reaper.CountTracks(0), 1, "0 is the active project")
  T.eq(reaper.CountTracks(nil), 1, "nil too")
  T.eq(reaper.GetTrack(0, "0"), track, "a number written as text")
  -- A stale handle of the right type is no type error: scripts check it with ValidatePtr.
  reaper.DeleteTrackMediaItem(track, item)
  T.eq(reaper.ValidatePtr(item, "MediaItem*"), false, "deleted")
  T.eq(pcall(reaper.GetMediaItemInfo_Value, item, "D_POSITION"), true, "a deleted item is still an item")
end)

T.case("functions extensions register are not checked: nil arrives as null", function()
  T.tracks("dialogue")
  reaper.MX_SetTrackItemName(nil, "renamed")
  T.eq(T.code(), 10, "the plug-in saw null and reported it")
  reaper.MX_SetTrackItemName(reaper.EnumProjects(-1), "renamed")
  T.eq(T.code(), 10, "a project given for a track reaches the plug-in, which refuses it")
  T.eq(reaper.BR_EnvAlloc(nil, false), nil, "the SWS extension gets null too")
  T.eq(select(2, reaper.GetTrackName(reaper.GetTrack(0, 0))), "dialogue", "nothing renamed")
end)

T.case("text parameters take nil as empty text", function()
  local track = T.tracks("dialogue")
  T.eq(reaper.GetSetMediaTrackInfo_String(track, "P_NAME", nil, true), true, "nil is set as the empty text")
  T.eq(select(2, reaper.GetTrackName(track)), "Track 1", "an empty name shows the track number")
end)

T.case("GUIDs are text in Lua", function()
  local track = T.tracks("dialogue")
  local g = reaper.GetTrackGUID(track)
  T.ok(g:match("^{%x+%-%x+%-%x+%-%x+%-%x+}$"), "text: " .. g)
  T.eq(reaper.guidToString(g, ""), g, "guidToString takes the text and gives it back")
  T.eq(reaper.guidToString(g:lower(), ""), g, "in the host's upper case")
  local made, other = reaper.genGuid(""), reaper.genGuid("")
  T.ok(type(made) == "string" and made:match("^{%x+%-%x+%-%x+%-%x+%-%x+}$"), "genGuid gives text: " .. tostring(made))
  T.ok(made ~= other and made ~= "{00000000-0000-0000-0000-000000000000}", "a new one each time")
end)

T.case("selecting a track does not make it the current track for insertion", function()
  local file = HOME .. "/binding_line.wav"
  sim.write_tone(file, 440, 0.5, 0.5, 8000, 1)
  local first, second = T.tracks("first", "second")
  reaper.SetOnlyTrackSelected(first)
  reaper.Main_OnCommand(40914, 0)
  reaper.SetOnlyTrackSelected(second)
  reaper.SetMediaTrackInfo_Value(second, "I_SELECTED", 1)
  T.eq(reaper.InsertMedia(file, 0), 1, "inserted")
  T.eq(reaper.CountTrackMediaItems(first), 1, "on the last-touched track")
  T.eq(reaper.CountTrackMediaItems(second), 0, "not on the selected one")
  reaper.Main_OnCommand(40914, 0)
  T.eq(reaper.InsertMedia(file, 0), 1, "inserted again")
  T.eq(reaper.CountTrackMediaItems(second), 1, "after 40914 on the selected one")
end)

T.case("the displayed item colour is custom only with its flag", function()
  local track = T.tracks("dialogue")
  local item = item_on(track, 0, 1)
  local red = reaper.ColorToNative(255, 0, 0)
  reaper.SetMediaItemInfo_Value(item, "I_CUSTOMCOLOR", red)
  T.eq(reaper.GetDisplayedMediaItemColor(item), 0, "a colour without the flag is not drawn")
  reaper.SetMediaTrackInfo_Value(track, "I_CUSTOMCOLOR", reaper.ColorToNative(0, 0, 255) | 0x1000000)
  T.eq(reaper.GetDisplayedMediaItemColor(item), reaper.ColorToNative(0, 0, 255) | 0x1000000,
    "so the track's colour shows through")
  reaper.SetMediaItemInfo_Value(item, "I_CUSTOMCOLOR", red | 0x1000000)
  T.eq(reaper.GetDisplayedMediaItemColor(item), red | 0x1000000, "with the flag the item's own")
end)

T.case("SWS is detected by CF_GetSWSVersion", function()
  T.eq(reaper.APIExists("CF_GetSWSVersion"), true, "registered")
  local version = reaper.CF_GetSWSVersion()
  T.ok(version:match("^%d+%.%d+%.%d+%.%d+$"), "a version: " .. version)
end)

T.case("the item chunk marks the active take of a selected item only", function()
  local track = T.tracks("dialogue")
  local item = item_on(track, 0, 1)
  reaper.AddTakeToMediaItem(item)
  local second = reaper.AddTakeToMediaItem(item)
  reaper.SetActiveTake(second)
  local _, chunk = reaper.GetItemStateChunk(item, "", false)
  T.ok(not chunk:find("TAKE SEL", 1, true), "unselected item: plain TAKE")
  reaper.SetMediaItemSelected(item, true)
  _, chunk = reaper.GetItemStateChunk(item, "", false)
  T.ok(chunk:find("\nTAKE SEL\n", 1, true), "selected item: TAKE SEL")
  T.eq(reaper.SetItemStateChunk(item, chunk, false), true, "written back")
  T.eq(reaper.GetActiveTake(item), reaper.GetTake(item, 1), "the active take kept")
end)

T.case("the host gives a script no arg and not its own folder on the module path", function()
  T.eq(arg, nil, "no arg")
  T.eq(package.searchpath("test_binding_conventions", package.path), nil, "the script's folder is not searched")
  T.eq(type(sim.args()), "table", "the runner's arguments come through the simulator")
end)

T.done()
