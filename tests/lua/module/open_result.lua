-- Opens the module and says how it went, for hosts where it must refuse or fall back:
-- the loader's result or error, and whether the module's functions were installed.
package.cpath = sim.plugin_path() .. ";" .. package.cpath
local ok, result = pcall(require, "reaper_MIXVALE_COBALT")
print("require: " .. (ok and "returned" or "error: " .. tostring(result)))
print("installed: " .. tostring(MX_COBALT ~= nil))
if MX_COBALT then print("split: " .. table.concat(reaper.MX_GetStringSplitList("x;y", ";"), ",")) end
