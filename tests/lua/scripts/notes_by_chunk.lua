-- Marks the selected items as reviewed by writing notes into their state chunks.
reaper.Undo_BeginBlock()
for i = 0, reaper.CountSelectedMediaItems(0) - 1 do
  local item = reaper.GetSelectedMediaItem(0, i)
  local ok, chunk = reaper.GetItemStateChunk(item, "", false)
  if ok and not chunk:find("<NOTES") then
    -- The notes go just before the item's closing ">".
    chunk = chunk:gsub(">%s*$", "<NOTES\n|reviewed " .. os.date("!%Y") .. "\n>\n>\n")
    reaper.SetItemStateChunk(item, chunk, false)
  end
  reaper.Undo_OnStateChange_Item(0, "Notes", item)
end
reaper.Undo_EndBlock("Mark items reviewed", -1)
