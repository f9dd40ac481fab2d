-- A track's whole state as text, the way scripts duplicate, copy and edit tracks with
-- GetTrackStateChunk and SetTrackStateChunk: checked by what the rebuilt track holds.
local T = require("t")

-- A track with settings, extension data, a volume envelope and two items of one take.
local function dressed_track()
  local track = T.tracks("Dialogue EN")
  reaper.SetMediaTrackInfo_Value(track, "D_VOL", 0.5)
  reaper.SetMediaTrackInfo_Value(track, "D_PAN", -0.25)
  reaper.SetMediaTrackInfo_Value(track, "B_MUTE", 1)
  reaper.SetMediaTrackInfo_Value(track, "I_FOLDERDEPTH", 1)
  reaper.SetMediaTrackInfo_Value(track, "B_SHOWINMIXER", 0)
  reaper.SetMediaTrackInfo_Value(track, "I_RECARM", 1)
  reaper.SetMediaTrackInfo_Value(track, "I_PANMODE", 6)
  reaper.SetMediaTrackInfo_Value(track, "D_DUALPANL", -0.5)
  reaper.SetTrackColor(track, reaper.ColorToNative(200, 40, 10))
  reaper.GetSetMediaTrackInfo_String(track, "P_EXT:take list", "line 12 b", true)
  reaper.GetSetMediaTrackInfo_String(track, "P_TCP_LAYOUT", "Wide", true)
  reaper.SetOnlyTrackSelected(track)
  reaper.Main_OnCommand(40406, 0) -- shows (makes) the volume envelope
  local env = reaper.GetTrackEnvelopeByName(track, "Volume")
  reaper.InsertEnvelopePoint(env, 2.0, 300, 0, 0, false, false)
  for i, pos in ipairs({ 1.0, 4.0 }) do
    local item = reaper.AddMediaItemToTrack(track)
    reaper.SetMediaItemPosition(item, pos, false)
    reaper.SetMediaItemLength(item, 2.0, false)
    local take = reaper.AddTakeToMediaItem(item)
    reaper.GetSetMediaItemTakeInfo_String(take, "P_NAME", "line " .. i, true)
  end
  return track
end

local function chunk_of(track)
  local ok, chunk = reaper.GetTrackStateChunk(track, "", false)
  T.eq(ok, true, "the chunk is read")
  return chunk
end

-- What a script would check on a rebuilt track.
local function summary(track)
  local parts = { select(2, reaper.GetSetMediaTrackInfo_String(track, "P_NAME", "", false)) }
  for _, key in ipairs({ "D_VOL", "D_PAN", "B_MUTE", "I_FOLDERDEPTH", "B_SHOWINMIXER", "I_RECARM", "I_PANMODE",
    "D_DUALPANL", "I_CUSTOMCOLOR" }) do
    parts[#parts + 1] = key .. "=" .. reaper.GetMediaTrackInfo_Value(track, key)
  end
  parts[#parts + 1] = select(2, reaper.GetSetMediaTrackInfo_String(track, "P_EXT:take list", "", false))
  parts[#parts + 1] = select(2, reaper.GetSetMediaTrackInfo_String(track, "P_TCP_LAYOUT", "", false))
  local env = reaper.GetTrackEnvelopeByName(track, "Volume")
  parts[#parts + 1] = env and ("envelope points " .. reaper.CountEnvelopePoints(env)) or "no envelope"
  for i = 0, reaper.CountTrackMediaItems(track) - 1 do
    local item = reaper.GetTrackMediaItem(track, i)
    local take = reaper.GetActiveTake(item)
    parts[#parts + 1] = reaper.GetMediaItemInfo_Value(item, "D_POSITION") .. ":" ..
        select(2, reaper.GetSetMediaItemTakeInfo_String(take, "P_NAME", "", false))
  end
  return table.concat(parts, "|")
end

T.case("a track copied through its text onto a new track holds what the original holds", function()
  local source = dressed_track()
  local chunk = chunk_of(source)
  T.ok(chunk:match("^<TRACK\n") and chunk:match("\n>\n$"), "one <TRACK block")
  for _, l in ipairs({ "\nNAME \"Dialogue EN\"\n", "\nVOLPAN 0.5 -0.25 -1\n", "\nMUTESOLO 1 0 0\n", "\nISBUS 1 1\n",
    "\n<VOLENV2\n", "\n<ITEM\n", "\nPEAKCOL " .. (reaper.ColorToNative(200, 40, 10) | 0x1000000) .. "\n" }) do
    T.ok(chunk:find(l, 1, true), "the chunk holds " .. l)
  end
  local _, guid = reaper.GetSetMediaTrackInfo_String(source, "GUID", "", false)
  T.ok(chunk:find("\nTRACKID " .. guid .. "\n", 1, true), "the track's GUID")

  -- The duplication idiom: a new track, then the text.
  reaper.InsertTrackAtIndex(1, true)
  local copy = reaper.GetTrack(0, 1)
  T.eq(reaper.SetTrackStateChunk(copy, chunk, false), true, "written")
  local want = "Dialogue EN|D_VOL=0.5|D_PAN=-0.25|B_MUTE=1.0|I_FOLDERDEPTH=1.0|B_SHOWINMIXER=0.0|I_RECARM=1.0|" ..
      "I_PANMODE=6.0|D_DUALPANL=-0.5|I_CUSTOMCOLOR=" .. (reaper.ColorToNative(200, 40, 10) | 0x1000000) ..
      ".0|line 12 b|Wide|envelope points 2|1.0:line 1|4.0:line 2"
  T.eq(summary(copy), want, "the copy")
  T.eq(summary(source), want, "the original is untouched")
  T.eq(reaper.CountMediaItems(0), 4, "the project counts the copied items")
  T.eq(chunk_of(copy), chunk, "the copy's text is the original's")
  T.eq(#sim.violations() + #sim.reports(), 0, "nothing reported")
end)

T.case("an edited text rebuilds the track; its old item handles are gone", function()
  local track = dressed_track()
  local old_item = reaper.GetTrackMediaItem(track, 0)
  local env = reaper.GetTrackEnvelopeByName(track, "Volume")
  local chunk = chunk_of(track)
  -- Scripts edit fields in place and drop blocks they do not want.
  local edited = chunk:gsub("MUTESOLO 1 0 0", "MUTESOLO 0 1 0"):gsub("NAME \"Dialogue EN\"", "NAME \"Dialogue FR\"")
      :gsub("<ITEM\n.-\n>\n<ITEM", "<ITEM", 1)
  T.eq(reaper.SetTrackStateChunk(track, edited, false), true, "written")
  T.eq(select(2, reaper.GetTrackName(track)), "Dialogue FR", "renamed")
  T.eq(reaper.GetMediaTrackInfo_Value(track, "B_MUTE"), 0, "unmuted")
  T.eq(reaper.GetMediaTrackInfo_Value(track, "I_SOLO"), 1, "soloed")
  T.eq(reaper.CountTrackMediaItems(track), 1, "one item left")
  T.eq(reaper.GetMediaItemInfo_Value(reaper.GetTrackMediaItem(track, 0), "D_POSITION"), 4, "the second one")
  T.eq(reaper.ValidatePtr(old_item, "MediaItem*"), false, "the old item handle is gone")
  T.eq(reaper.ValidatePtr(env, "TrackEnvelope*"), true, "the envelope keeps its handle")
  T.eq(reaper.CountMediaItems(0), 1, "the project's count follows")

  -- A minimal text: what it leaves out returns to the defaults, its GUID stays.
  local _, guid = reaper.GetSetMediaTrackInfo_String(track, "GUID", "", false)
  T.eq(reaper.SetTrackStateChunk(track, "<TRACK\nNAME bare\n>", false), true, "a bare track")
  T.eq(summary(track), "bare|D_VOL=1.0|D_PAN=0.0|B_MUTE=0.0|I_FOLDERDEPTH=0.0|B_SHOWINMIXER=1.0|I_RECARM=0.0|" ..
    "I_PANMODE=-1.0|D_DUALPANL=-1.0|I_CUSTOMCOLOR=0.0|||no envelope", "defaults")
  T.eq(select(2, reaper.GetSetMediaTrackInfo_String(track, "GUID", "", false)), guid, "same identity")
  T.eq(reaper.ValidatePtr(env, "TrackEnvelope*"), false, "the envelope the text lacks is gone")
end)

T.case("texts that do not parse, dead tracks and wrong arguments change nothing", function()
  local track = dressed_track()
  local chunk = chunk_of(track)
  local bad = {
    { "", "not an <TRACK block" },
    { "<ITEM\n>", "not an <TRACK block" },
    { chunk:gsub("\n>\n$", "\n"), "is not closed" },
    { chunk:gsub("VOLPAN [^\n]*", "VOLPAN loud 0"), "VOLPAN holds \"loud\"" },
    { chunk:gsub("NCHAN 2", "NCHAN 3"), "out of the range of I_NCHAN" },
    { chunk:gsub("TRACKID [^\n]*", "TRACKID 7"), "TRACKID is not an identifier" },
    { chunk:gsub("POSITION 4", "POSITION later"), "item 2, line 2: POSITION holds \"later\"" },
    { chunk .. "NAME x\n", "text after the end" },
  }
  for i, b in ipairs(bad) do
    T.eq(reaper.SetTrackStateChunk(track, b[1], false), false, "chunk " .. i)
    local r = sim.reports()
    T.eq(#r, 1, "chunk " .. i .. " reported")
    T.ok(r[1]:find("SetTrackStateChunk: the chunk does not parse", 1, true) and r[1]:find(b[2], 1, true),
      "chunk " .. i .. ": " .. tostring(r[1]))
    T.eq(chunk_of(track), chunk, "chunk " .. i .. " left the track alone")
  end
  T.eq(reaper.SetTrackStateChunk(reaper.GetMasterTrack(0), chunk, false), false, "the master holds no items")
  T.ok(sim.reports()[1]:find("the master track holds no items", 1, true), "said why")

  local dead = T.tracks("gone")
  reaper.DeleteTrack(dead)
  T.each_violates_once({
    { "GetTrackStateChunk", function()
      local ok, text = reaper.GetTrackStateChunk(dead, "", false)
      return ok == false and text == ""
    end },
    { "SetTrackStateChunk", function() return reaper.SetTrackStateChunk(dead, chunk, false) == false end },
  })
  local item = reaper.GetTrackMediaItem(track, 0)
  T.each_raises_type_error({
    { "GetTrackStateChunk", 1, "MediaTrack", function() return reaper.GetTrackStateChunk(item, "", false) end },
    { "SetTrackStateChunk", 1, "MediaTrack", function() return reaper.SetTrackStateChunk(nil, chunk, false) end },
  })
  T.eq(chunk_of(track), chunk, "the track is as it was")
end)

T.case("the master track reads and takes its settings", function()
  local master = reaper.GetMasterTrack(0)
  reaper.SetMediaTrackInfo_Value(master, "D_VOL", 0.8)
  local chunk = chunk_of(master)
  T.eq(reaper.SetTrackStateChunk(master, chunk:gsub("VOLPAN 0.8", "VOLPAN 0.25"), false), true, "written")
  T.eq(reaper.GetMediaTrackInfo_Value(master, "D_VOL"), 0.25, "its volume")
end)

T.done()
