-- Splits the items under each track's razor-edit areas at the areas' edges, selects the
-- parts inside them, and clears the areas. Asks first when grouping is on, since grouped
-- items elsewhere would not follow.
local function areas_of(track)
  local _, text = reaper.GetSetMediaTrackInfo_String(track, "P_RAZOREDITS", "", false)
  local areas = {}
  for s, e, env in text:gmatch('(%S+) (%S+) "([^"]*)"') do
    if env == "" then areas[#areas + 1] = { tonumber(s), tonumber(e) } end
  end
  return areas
end

if reaper.GetToggleCommandState(1156) == 1 then
  local answer = reaper.MB("Item grouping is on. Split anyway?", "Split at razor edits", 4)
  if answer ~= 6 then return end
end

reaper.Undo_BeginBlock()
reaper.PreventUIRefresh(1)
reaper.Main_OnCommand(40289, 0) -- Item: Unselect all items
for t = 0, reaper.GetNumTracks() - 1 do
  local track = reaper.GetTrack(0, t)
  for _, area in ipairs(areas_of(track)) do
    for i = reaper.CountTrackMediaItems(track) - 1, 0, -1 do
      local item = reaper.GetTrackMediaItem(track, i)
      local right = reaper.SplitMediaItem(item, area[1])
      local inside = right or item
      reaper.SplitMediaItem(inside, area[2])
      local pos = reaper.GetMediaItemInfo_Value(inside, "D_POSITION")
      if pos >= area[1] and pos < area[2] then reaper.SetMediaItemSelected(inside, true) end
    end
  end
end
reaper.Main_OnCommand(42406, 0) -- Razor edit: Clear all areas
reaper.PreventUIRefresh(-1)
reaper.UpdateArrange()
reaper.Undo_EndBlock("Split at razor edits", -1)
