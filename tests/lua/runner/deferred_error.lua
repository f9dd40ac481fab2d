-- A deferred call that raises: the error is shown, the script stops, its exit function runs.
reaper.atexit(function() print("atexit ran") end)
reaper.defer(function() error("broken deferred work") end)
