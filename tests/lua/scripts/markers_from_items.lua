-- Puts a marker named after the active take at the start of every selected item, and
-- colours the markers like the items.
reaper.Undo_BeginBlock()
local items = {}
for i = 0, reaper.CountSelectedMediaItems(0) - 1 do items[#items + 1] = reaper.GetSelectedMediaItem(0, i) end
for _, item in ipairs(items) do
  local pos = reaper.GetMediaItemInfo_Value(item, "D_POSITION")
  local take = reaper.GetMediaItemTake(item, 0)
  local name = take and reaper.GetTakeName(take) or ""
  local color = reaper.GetDisplayedMediaItemColor(item)
  local number = reaper.AddProjectMarker2(0, false, pos, 0, name, -1, 0)
  -- Find the new marker's index to give it the item's colour.
  local _, num_markers, num_regions = reaper.CountProjectMarkers(0)
  for idx = 0, num_markers + num_regions - 1 do
    local _, isrgn, _, _, _, markrgnindexnumber = reaper.EnumProjectMarkers3(0, idx)
    if not isrgn and markrgnindexnumber == number then
      reaper.SetProjectMarkerByIndex2(0, idx, false, pos, 0, number, "", color, 0)
    end
  end
end
reaper.Undo_EndBlock("Markers from items", 8)
