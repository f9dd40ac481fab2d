-- A small test frame for scripts run in the simulated host: each case starts from a
-- fresh session; the closing line counts passes and failures.
local T = { passed = 0, failed = 0 }

-- Puts the loaded plug-in file on package.cpath so that require finds the module by its
-- name, as a script does that loads it with require (the runner may have been given
-- another build or test build to load, so the file is the one it loaded).
function T.module_on_cpath()
  package.cpath = sim.plugin_path() .. ";" .. package.cpath
end

function T.case(name, fn)
  sim.reset()
  local ok, err = xpcall(fn, debug.traceback)
  if ok then
    T.passed = T.passed + 1
  else
    T.failed = T.failed + 1
    io.stderr:write("FAIL ", name, ": ", tostring(err), "\n")
  end
end

local function show(v)
  if type(v) == "string" then return string.format("%q", v) end
  return tostring(v)
end

function T.eq(actual, expected, what)
  if actual ~= expected then
    error(string.format("%s: expected %s, got %s", what or "value", show(expected), show(actual)), 2)
  end
end

function T.near(actual, expected, tolerance, what)
  if type(actual) ~= "number" or math.abs(actual - expected) > tolerance then
    error(string.format("%s: expected %s within %s, got %s", what or "value", show(expected), show(tolerance), show(actual)), 2)
  end
end

function T.ok(condition, what)
  if not condition then error((what or "condition") .. " does not hold", 2) end
end

-- The error code the plug-in left in the sink.
function T.code() return reaper.GetErrorCode() end

-- Appends tracks named by the arguments to the active project; returns them.
function T.tracks(...)
  local out = {}
  for i, name in ipairs({ ... }) do
    local n = reaper.CountTracks(nil)
    reaper.InsertTrackAtIndex(n, true)
    out[i] = reaper.GetTrack(nil, n)
    reaper.GetSetMediaTrackInfo_String(out[i], "P_NAME", name, true)
  end
  return table.unpack(out)
end

-- Runs each { name, call } pair: the call answers true when its answer is the neutral one,
-- and must leave exactly one violation, naming the function.
function T.each_violates_once(calls)
  for _, c in ipairs(calls) do
    local name, call = c[1], c[2]
    T.ok(call(), name .. ": neutral answer")
    local v = sim.violations()
    T.eq(#v, 1, name .. ": violations")
    T.eq(v[1]:sub(1, #name + 1), name .. ":", name .. ": the violation names it")
  end
end

-- Calls given an object of another type: the host's bridge raises in the calling line,
-- and the function is never reached. Each entry: name, argument number, type, call.
function T.each_raises_type_error(calls)
  for _, c in ipairs(calls) do
    local name, at, type_name, call = c[1], c[2], c[3], c[4]
    local ok, err = pcall(call)
    T.eq(ok, false, name .. ": raises")
    T.ok(tostring(err):find(("bad argument #%d to '%s' (%s expected)"):format(at, name, type_name), 1, true),
      name .. ": " .. tostring(err))
    T.eq(#sim.violations(), 0, name .. ": never reached the function")
  end
end

function T.done()
  print(string.format("%d passed, %d failed", T.passed, T.failed))
  if T.failed > 0 then error(T.failed .. " case(s) failed", 0) end
end

return T
