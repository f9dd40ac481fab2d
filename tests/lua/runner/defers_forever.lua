-- A script that defers itself forever; its exit function still runs once it is stopped.
local cycles = 0
local function loop()
  cycles = cycles + 1
  reaper.defer(loop)
end
reaper.atexit(function() print("atexit ran after " .. cycles .. " cycles") end)
reaper.defer(loop)
