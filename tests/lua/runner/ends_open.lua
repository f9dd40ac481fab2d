-- A script that ends inside an undo block with the screen held, after calling an action
-- the simulated host does not model and writing a state chunk that does not parse.
reaper.Undo_BeginBlock()
reaper.PreventUIRefresh(1)
reaper.Main_OnCommand(123456, 0)
reaper.InsertTrackAtIndex(0, true)
local item = reaper.AddMediaItemToTrack(reaper.GetTrack(0, 0))
reaper.SetItemStateChunk(item, "<ITEM\nPOSITION\n", false)
print("body done")
