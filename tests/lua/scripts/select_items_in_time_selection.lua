-- Selects the items of the project that lie wholly inside the time selection.
local start_time, end_time = reaper.GetSet_LoopTimeRange(false, false, 0, 0, false)
if start_time == end_time then
  reaper.ShowConsoleMsg("No time selection\n")
  return
end

reaper.PreventUIRefresh(1)
reaper.Main_OnCommand(40289, 0) -- Item: Unselect all items
for i = 0, reaper.CountMediaItems(0) - 1 do
  local item = reaper.GetMediaItem(0, i)
  local pos = reaper.GetMediaItemInfo_Value(item, "D_POSITION")
  local len = reaper.GetMediaItemInfo_Value(item, "D_LENGTH")
  if pos >= start_time and pos + len <= end_time then reaper.SetMediaItemSelected(item, true) end
end
reaper.PreventUIRefresh(-1)
reaper.UpdateArrange()
reaper.Undo_OnStateChange("Select items in time selection")
