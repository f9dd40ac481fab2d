-- Renders a take to a new take; with --keep the rendered file outlives the runner.
local home = os.getenv("HOME")
sim.write_tone(home .. "/line.wav", 440, 0.5, 0.5, 8000, 1)
reaper.InsertTrackAtIndex(0, true)
reaper.SetOnlyTrackSelected(reaper.GetTrack(0, 0))
reaper.Main_OnCommand(40914, 0)  -- Track: Set first selected track as last touched track
assert(reaper.InsertMedia(home .. "/line.wav", 0) == 1)
reaper.Main_OnCommand(41999, 0)
local take = reaper.GetActiveTake(reaper.GetSelectedMediaItem(0, 0))
print("rendered " .. reaper.GetMediaSourceFileName(reaper.GetMediaItemTake_Source(take)))
