-- Renames the active take of every selected item after the region the item starts in.
reaper.Undo_BeginBlock()
reaper.PreventUIRefresh(1)

for i = 0, reaper.CountSelectedMediaItems(0) - 1 do
  local item = reaper.GetSelectedMediaItem(0, i)
  local take = reaper.GetActiveTake(item)
  if take and not reaper.TakeIsMIDI(take) then
    local pos = reaper.GetMediaItemInfo_Value(item, "D_POSITION")
    local _, regionidx = reaper.GetLastMarkerAndCurRegion(0, pos)
    if regionidx >= 0 then
      local _, _, _, _, name = reaper.EnumProjectMarkers3(0, regionidx)
      reaper.GetSetMediaItemTakeInfo_String(take, "P_NAME", name, true)
    end
  end
end

reaper.PreventUIRefresh(-1)
reaper.UpdateArrange()
reaper.Undo_EndBlock("Rename takes from regions", -1)
