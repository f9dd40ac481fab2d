"""A Python script that ends inside an undo block with the screen held, after calling an
action the simulated host does not model; its deferred and exit code still run."""
from reaper_python import *  # noqa: F401,F403

RPR_Undo_BeginBlock()
RPR_PreventUIRefresh(1)
RPR_Main_OnCommand(123456, 0)
RPR_defer("print('deferred ran')")
RPR_atexit("print('exit ran')")
print("body done")
