-- Splits every item on the selected tracks at the start and end of every region.
local function region_bounds()
  local bounds = {}
  local _, num_markers, num_regions = reaper.CountProjectMarkers(0)
  for i = 0, num_markers + num_regions - 1 do
    local _, isrgn, pos, rgnend = reaper.EnumProjectMarkers3(0, i)
    if isrgn then
      bounds[#bounds + 1] = pos
      bounds[#bounds + 1] = rgnend
    end
  end
  return bounds
end

reaper.Undo_BeginBlock()
reaper.PreventUIRefresh(1)
local bounds = region_bounds()
for t = 0, reaper.CountSelectedTracks(0) - 1 do
  local track = reaper.GetSelectedTrack(0, t)
  for i = reaper.GetTrackNumMediaItems(track) - 1, 0, -1 do
    local item = reaper.GetTrackMediaItem(track, i)
    for _, at in ipairs(bounds) do
      local right = reaper.SplitMediaItem(item, at)
      -- The item keeps the left part; later bounds fall in the right one.
      if right then item = right end
    end
  end
end
reaper.PreventUIRefresh(-1)
reaper.UpdateArrange()
reaper.Undo_EndBlock("Split items at regions", -1)
