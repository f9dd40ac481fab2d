# Lowers one item per idle cycle so the host stays responsive, keeping its progress in
# the extension state; at exit it says how many it did.
from reaper_python import *

SECTION = "DeferredVolumes"
todo = [RPR_GetMediaItem(0, i) for i in range(RPR_CountMediaItems(0))]
RPR_SetExtState(SECTION, "done", "0", False)


def step():
    if not todo:
        return
    item = todo.pop(0)
    RPR_Undo_BeginBlock2(0)
    RPR_SetMediaItemInfo_Value(item, "D_VOL", 0.5)
    RPR_Undo_EndBlock2(0, "Lower item", 4)
    done = int(RPR_GetExtState(SECTION, "done")) + 1
    RPR_SetExtState(SECTION, "done", str(done), False)
    RPR_defer("step()")


def finished():
    RPR_SetExtState(SECTION, "report", "%s items lowered" % RPR_GetExtState(SECTION, "done"), False)


RPR_atexit("finished()")
RPR_defer("step()")
