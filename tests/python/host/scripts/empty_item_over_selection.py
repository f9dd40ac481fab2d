# An empty item over the time selection on the first selected track, its notes written
# into its state chunk, the edit cursor at the end of the project, and the region the
# selection starts in renamed.
from reaper_python import *

start, end = RPR_GetSet_LoopTimeRange(False, False, 0, 0, False)[2:4]
if end > start:
    RPR_Undo_BeginBlock()
    RPR_Main_OnCommand(40914, 0)  # Track: Set first selected track as last touched track
    RPR_Main_OnCommand(40289, 0)  # Item: Unselect all items
    RPR_Main_OnCommand(40142, 0)  # Insert empty item
    item = RPR_GetSelectedMediaItem(0, 0)
    ok, item, chunk, size, undo = RPR_GetItemStateChunk(item, "", 1048576, False)
    lines = chunk.rstrip("\n").split("\n")
    lines[-1:] = ["<NOTES", "|from " + RPR_format_timestr(start, "", 64)[1], ">", ">"]
    RPR_SetItemStateChunk(item, "\n".join(lines) + "\n", False)
    proj, t, marker, region = RPR_GetLastMarkerAndCurRegion(0, start, 0, 0)
    if region >= 0:
        r = RPR_EnumProjectMarkers3(0, region, 0, 0, 0, "", 0, 0)
        RPR_SetProjectMarkerByIndex2(0, region, True, r[4], r[5], r[7], "covered", 0, 0)
    RPR_Main_OnCommand(40043, 0)  # Transport: Go to end of project
    RPR_Undo_EndBlock("Empty item over time selection", -1)
