"""Scripts written the way host users write them in Python, run in the simulated host:
an undo block around the work, screen refresh held, extension state, the common actions,
splitting, the time selection and a state chunk rewritten. Results are read back through
the host's functions; a tuple's layout is the host's (the result, then every parameter)."""

from reaper_python import *  # noqa: F401,F403  (as scripts for the host import it)
from session_content import add_item, add_tracks, tone


def selected_items():
    return [RPR_GetSelectedMediaItem(0, i) for i in range(RPR_CountSelectedMediaItems(0))]


def test_halve_the_selected_items_inside_an_undo_block(tmp_path):
    (track,) = add_tracks("lines")
    first = add_item(track, tone(tmp_path / "a.wav", 1.0), 0.0)
    second = add_item(track, tone(tmp_path / "b.wav", 1.0), 2.0)

    # The script.
    RPR_Undo_BeginBlock()
    RPR_PreventUIRefresh(1)
    RPR_Main_OnCommand(40182, 0)  # Item: Select all items
    for item in selected_items():
        RPR_SetMediaItemInfo_Value(item, "D_VOL", RPR_GetMediaItemInfo_Value(item, "D_VOL") * 0.5)
        RPR_UpdateItemInProject(item)
    RPR_PreventUIRefresh(-1)
    RPR_UpdateArrange()
    RPR_Undo_EndBlock("Halve item volume", -1)

    assert [RPR_GetMediaItemInfo_Value(i, "D_VOL") for i in (first, second)] == [0.5, 0.5]


def test_split_at_the_time_selection_remembering_the_last_range(tmp_path):
    (track,) = add_tracks("lines")
    item = add_item(track, tone(tmp_path / "a.wav", 4.0), 0.0)

    # The script: the range is remembered in the extension state between runs.
    if not RPR_HasExtState("SplitTool", "range"):
        RPR_SetExtState("SplitTool", "range", "1.0,2.5", True)
    start, end = (float(x) for x in RPR_GetExtState("SplitTool", "range").split(","))
    RPR_GetSet_LoopTimeRange(True, False, start, end, False)
    selection = RPR_GetSet_LoopTimeRange(False, False, 0, 0, False)
    start, end = selection[2], selection[3]
    RPR_Undo_BeginBlock()
    middle = RPR_SplitMediaItem(item, start)
    RPR_SplitMediaItem(middle, end)
    RPR_Undo_EndBlock("Split at time selection", 4)

    positions = [RPR_GetMediaItemInfo_Value(RPR_GetTrackMediaItem(track, i), "D_POSITION") for i in range(3)]
    assert RPR_CountTrackMediaItems(track) == 3
    assert positions == [0.0, 1.0, 2.5]
    assert RPR_GetExtState("splittool", "RANGE") == "1.0,2.5"


def test_notes_written_into_the_state_chunk(tmp_path):
    (track,) = add_tracks("lines")
    item = add_item(track, tone(tmp_path / "a.wav", 1.0), 0.0)

    # The script.
    chunk = RPR_GetItemStateChunk(item, "", 1048576, False)[2]
    assert chunk.startswith("<ITEM\n") and chunk.rstrip().endswith(">")
    chunk = chunk.rstrip()[:-1] + "<NOTES\n|checked\n>\n>\n"
    assert RPR_SetItemStateChunk(item, chunk, False)
    RPR_Main_OnCommand(40289, 0)  # Item: Unselect all items

    notes = RPR_GetSetMediaItemInfo_String(item, "P_NOTES", "", False)
    assert notes[0] and notes[3] == "checked"
    assert RPR_CountSelectedMediaItems(0) == 0
    assert RPR_GetTakeName(RPR_GetActiveTake(item)) == "a.wav"
