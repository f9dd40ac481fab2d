-- Tracks and items of a project open in a background tab: the host's one-argument
-- ValidatePtr does not know them, yet every form of the plug-in works on them and
-- changes that project only.
local T = require("t")

-- A second project with tracks "a" and "b" (b selected, two items on a, the second one
-- selected), left in the background behind the first project, which has one track.
local function background_session()
  local front = reaper.EnumProjects(-1)
  T.tracks("front")
  local back = sim.new_project()
  sim.set_active_project(back)
  local a, b = T.tracks("a", "b")
  local items = {}
  for i = 1, 2 do
    items[i] = reaper.AddMediaItemToTrack(a)
    reaper.SetMediaItemInfo_Value(items[i], "D_POSITION", (i - 1) * 2)
    reaper.SetMediaItemInfo_Value(items[i], "D_LENGTH", 1)
  end
  reaper.SetMediaItemSelected(items[2], true)
  reaper.SetTrackSelected(b, true)
  sim.set_active_project(front)
  T.eq(reaper.EnumProjects(-1), front, "the first project is active")
  return back, a, b, items
end

local function name_of(track) return select(2, reaper.GetTrackName(track)) end

T.case("the host's one-argument check knows the active project only", function()
  local back, a, _, items = background_session()
  T.eq(reaper.ValidatePtr(a, "MediaTrack*"), false, "track of the background project")
  T.eq(reaper.ValidatePtr(items[1], "MediaItem*"), false, "item of the background project")
  T.eq(reaper.ValidatePtr2(back, a, "MediaTrack*"), true, "checked within its project")
  T.eq(reaper.ValidatePtr2(0, items[1], "MediaItem*"), false, "0 is the active project")
  T.eq(reaper.ValidatePtr(back, "ReaProject*"), true, "an open project is valid as a project")
  T.eq(reaper.ValidatePtr(a, "void*"), false, "void* is no type the host checks")
end)

T.case("tracks of a background project through the item, index and selected-index forms", function()
  local back, a, b = background_session()
  reaper.MX_SetTrackItemName(a, "renamed")
  T.eq(T.code(), 0, "item form")
  T.eq(name_of(a), "renamed", "the track itself was renamed")
  reaper.MX_SetTrackIdMute(back, 1, true)
  T.eq(T.code(), 0, "index form")
  T.eq(reaper.GetMediaTrackInfo_Value(b, "B_MUTE"), 1, "track 2 of that project muted")
  reaper.MX_SetSelectedTrackIdName(back, 0, "picked")
  T.eq(T.code(), 0, "selected-index form")
  T.eq(name_of(b), "picked", "its selected track renamed")
  T.eq(reaper.MX_GetTrackItemMute(b), true, "read back through the item form")
  T.eq(T.code(), 0, "and no code")
  T.eq(name_of(reaper.GetTrack(0, 0)), "front", "the active project's track is untouched")
  T.eq(reaper.GetMediaTrackInfo_Value(reaper.GetTrack(0, 0), "B_MUTE"), 0, "and unmuted")
  -- A deleted track of that project is refused as before.
  reaper.DeleteTrack(b)
  reaper.MX_SetTrackItemName(b, "gone")
  T.eq(T.code(), 10, "a deleted track")
end)

T.case("items of a background project through the item, index and selected-index forms", function()
  local back, a, _, items = background_session()
  local third = reaper.AddMediaItemToTrack(a)
  reaper.SetMediaItemInfo_Value(third, "D_POSITION", 4)
  -- Action 40006 removes the selected items; each form selects only its item for it
  -- and puts that project's selection back.
  reaper.MX_ActionMediaItemSelectKeep(items[1], 40006)
  T.eq(T.code(), 0, "item form")
  T.eq(reaper.ValidatePtr2(back, items[1], "MediaItem*"), false, "the item named is gone")
  T.eq(reaper.ValidatePtr2(back, items[2], "MediaItem*"), true, "the selected one stays")
  T.eq(reaper.IsMediaItemSelected(items[2]), true, "and is selected again")
  reaper.MX_ActionMediaIdSelectKeep(back, 1, 40006)
  T.eq(T.code(), 0, "index form")
  T.eq(reaper.ValidatePtr2(back, third, "MediaItem*"), false, "item 2 of that project is gone")
  reaper.SetMediaItemSelected(items[2], true)
  reaper.MX_ActionSelectedMediaIdSelectKeep(back, 0, 40006)
  T.eq(T.code(), 0, "selected-index form")
  T.eq(reaper.CountMediaItems(back), 0, "its selected item is gone too")
  T.eq(reaper.CountTracks(0), 1, "the active project keeps its track")
  reaper.MX_ActionMediaItemSelectKeep(items[1], 40006)
  T.eq(T.code(), 11, "a deleted item of that project is refused")
end)

T.done()
