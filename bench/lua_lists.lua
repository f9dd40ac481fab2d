-- Speed of the module's list functions against plain Lua doing the same from a script:
-- the track depth list against GetTrack + GetTrackDepth over 10,000 tracks, and the peak
-- list of a one-hour line against plain Lua building the same number of tables.
-- The module from the user plug-in folder: the build for this host version.
assert(package.loadlib(reaper.GetResourcePath() .. "/UserPlugins/reaper_MIXVALE_COBALT_for_"
  .. reaper.GetAppVersion():match("%d+") .. ".x" .. (reaper.GetOS() == "Other" and ".so" or ".dylib"),
  "luaopen_reaper_MIXVALE_COBALT"))()

local function seconds(fn, rounds)
  local best = math.huge
  for _ = 1, rounds do
    collectgarbage("collect")
    local start = os.clock()
    fn()
    best = math.min(best, os.clock() - start)
  end
  return best
end

local TRACKS = 10000
for i = 0, TRACKS - 1 do reaper.InsertTrackAtIndex(i, false) end

local native = seconds(function()
  assert(#reaper.MX_GetTrackDepthList(nil) == TRACKS)
end, 5)
local plain = seconds(function()
  local list = {}
  for i = 0, TRACKS - 1 do
    local track = reaper.GetTrack(nil, i)
    list[i + 1] = { Track = track, Depth = reaper.GetTrackDepth(track) }
  end
  assert(#list == TRACKS)
end, 5)
-- What the tables alone cost a script, with no host call: no list of them can be made
-- faster than about this.
local first = reaper.GetTrack(nil, 0)
local tables = seconds(function()
  local list = {}
  for i = 1, TRACKS do list[i] = { Track = first, Depth = 0 } end
  assert(#list == TRACKS)
end, 5)
print(string.format("track depth list, %d tracks: native %.4f s, plain Lua %.4f s: %.1fx faster (goal at least 10x)",
  TRACKS, native, plain, plain / native))
print(string.format("  the same tables made in Lua without any host call: %.4f s (plain Lua takes %.1fx that)",
  tables, plain / tables))

local path = reaper.GetResourcePath() .. "/one_hour.wav"
sim.write_tone(path, 440, 0.5, 3600, 48000, 1)
local track = reaper.GetTrack(nil, 0)
reaper.SetOnlyTrackSelected(track)
reaper.Main_OnCommand(40914, 0)  -- make it the current track
reaper.SetEditCurPos(0, false, false)
assert(reaper.InsertMedia(path, 0) == 1)
local item = reaper.GetTrackMediaItem(track, 0)

-- The native side includes the host computing the peaks from the audio, which the
-- plain tables do not pay. Timed apart, as a script fetching them itself would (in the
-- same runs of windows as the module), it is taken out for the module's own.
local RUN = 65536
local take = reaper.GetActiveTake(item)
local position = reaper.GetMediaItemInfo_Value(item, "D_POSITION")
local buf = reaper.new_array(RUN * 3)
local count = 0
local function native_list() count = #reaper.MX_GetMediaItemPeakList(item) end
local function plain_list()
  local list = {}
  for i = 1, count do list[i] = { Time = i * 0.001, MaxPeak = -6.0, MinPeak = -80.0 } end
  assert(#list == count)
end
local function host_peaks()
  for first = 0, count - 1, RUN do
    local n = math.min(RUN, count - first)
    buf.clear()
    assert(reaper.GetMediaItemTake_Peaks(take, 1000, position + first * 0.001, 1, n, 115, buf) > 0)
  end
end

-- Each round times the three one after the other, and the round with the median ratio
-- is reported: the machine's speed changes from moment to moment, and a ratio within one
-- round shares it where the best times of separate rounds would not.
native_list()
assert(count >= 3599999, "one record per millisecond")
local rounds = {}
for _ = 1, 5 do
  local r = { native = seconds(native_list, 1), plain = seconds(plain_list, 1), host = seconds(host_peaks, 1) }
  r.own = r.native - r.host
  rounds[#rounds + 1] = r
end
table.sort(rounds, function(a, b) return a.own / a.plain < b.own / b.plain end)
local m = rounds[3]
print(string.format("one-hour peak list, %d records: native %.2f s, plain Lua tables %.2f s: %.2fx", count,
  m.native, m.plain, m.native / m.plain))
print(string.format("  the host computing the peaks %.2f s of that; the module's own %.2f s: %.2fx, the median of 5 "
  .. "rounds (%.2fx to %.2fx) (goal at most 1.5x: %s)", m.host, m.own, m.own / m.plain,
  rounds[1].own / rounds[1].plain, rounds[5].own / rounds[5].plain, m.own / m.plain <= 1.5 and "met" or "NOT met"))
os.remove(path)
