-- Gives every item a short fade in and out, one item per cycle of the host's idle loop,
-- so that a long project stays responsive; notes the run when it ends.
local FADE = 0.01
local items, next_item = {}, 1
for i = 0, reaper.CountMediaItems(0) - 1 do items[#items + 1] = reaper.GetMediaItem(0, i) end
local started = reaper.time_precise()

local function step()
  local item = items[next_item]
  if not item then return end
  reaper.SetMediaItemInfo_Value(item, "D_FADEINLEN", FADE)
  reaper.SetMediaItemInfo_Value(item, "D_FADEOUTLEN", FADE)
  next_item = next_item + 1
  reaper.defer(step)
end

reaper.atexit(function()
  reaper.SetProjExtState(0, "FadeItems", "done", tostring(next_item - 1))
  reaper.SetProjExtState(0, "FadeItems", "seconds", tostring(reaper.time_precise() - started))
end)
reaper.defer(step)
