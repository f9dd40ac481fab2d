-- Splits every item of the selected tracks at the edit cursor and removes the parts
-- after it.
reaper.Undo_BeginBlock()
reaper.PreventUIRefresh(1)
reaper.Main_OnCommand(40289, 0) -- Item: Unselect all items
reaper.Main_OnCommand(40421, 0) -- Item: Select all items in track
reaper.Main_OnCommand(40757, 0) -- Item: Split items at edit cursor (no change selection)
local cursor = reaper.GetCursorPosition()
for i = reaper.CountSelectedMediaItems(0) - 1, 0, -1 do
  local item = reaper.GetSelectedMediaItem(0, i)
  if reaper.GetMediaItemInfo_Value(item, "D_POSITION") < cursor then reaper.SetMediaItemSelected(item, false) end
end
reaper.Main_OnCommand(40006, 0) -- Item: Remove items
reaper.Main_OnCommand(40043, 0) -- Transport: Go to end of project
reaper.PreventUIRefresh(-1)
reaper.Undo_EndBlock("Trim after cursor", -1)
