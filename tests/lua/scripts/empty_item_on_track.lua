-- Inserts an empty item over the time selection on the second track, with notes naming
-- it, then puts the edit cursor at the project start.
local track = reaper.GetTrack(0, 1)
if not track then return end
reaper.Undo_BeginBlock()
reaper.Main_OnCommand(40297, 0) -- Track: Unselect all tracks
reaper.SetTrackSelected(track, true)
reaper.Main_OnCommand(40914, 0) -- Track: Set first selected track as last touched track
reaper.GetSet_LoopTimeRange(true, false, 4, 6.5, false)
reaper.Main_OnCommand(40289, 0) -- Item: Unselect all items
reaper.Main_OnCommand(40142, 0) -- Insert empty item
local item = reaper.GetSelectedMediaItem(0, 0)
reaper.GetSetMediaItemInfo_String(item, "P_NOTES", "placeholder", true)
reaper.Main_OnCommand(40042, 0) -- Transport: Go to start of project
reaper.Undo_EndBlock("Insert placeholder", -1)
