-- Sets the volume of the selected items to a level in dB, remembered between runs.
local SECTION = "ItemVolumes"
local db = tonumber(reaper.GetExtState(SECTION, "db")) or -6.0
if reaper.HasExtState(SECTION, "step") then db = db + tonumber(reaper.GetExtState(SECTION, "step")) end

local count = reaper.CountSelectedMediaItems(0)
if count == 0 then return end

reaper.Undo_BeginBlock2(0)
for i = 0, count - 1 do
  local item = reaper.GetSelectedMediaItem(0, i)
  reaper.SetMediaItemInfo_Value(item, "D_VOL", 10 ^ (db / 20))
  reaper.UpdateItemInProject(item)
end
reaper.SetExtState(SECTION, "db", tostring(db), true)
reaper.Undo_EndBlock2(0, ("Set item volume to %.1f dB"):format(db), 4)
