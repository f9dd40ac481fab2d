# Markers from items: a marker at the start of every selected item, named after its take,
# with the item's GUID in its notes; the track of the first item remembered by name.
from reaper_python import *

RPR_Undo_BeginBlock()
RPR_PreventUIRefresh(1)
RPR_Main_OnCommand(40182, 0)  # Item: Select all items
count = RPR_CountSelectedMediaItems(0)
for i in range(count):
    item = RPR_GetSelectedMediaItem(0, i)
    take = RPR_GetActiveTake(item)
    name = RPR_GetTakeName(take)
    pos = RPR_GetMediaItemInfo_Value(item, "D_POSITION")
    RPR_AddProjectMarker2(0, False, pos, 0, name, -1, 0)
    guid = RPR_GetSetMediaItemInfo_String(item, "GUID", "", False)[3]
    RPR_GetSetMediaItemInfo_String(item, "P_NOTES", "marked " + guid, True)
    RPR_UpdateItemInProject(item)
if count > 0:
    track = RPR_GetMediaItemTrack(RPR_GetSelectedMediaItem(0, 0))
    RPR_SetProjExtState(0, "MarkersFromItems", "track", RPR_GetTrackName(track, "", 256)[2])
RPR_Main_OnCommand(40289, 0)  # Item: Unselect all items
RPR_PreventUIRefresh(-1)
RPR_UpdateArrange()
RPR_Undo_EndBlock("Markers from items", -1)
