"""The everyday host functions beyond items and takes, in the host module's Python forms:
a tuple of the result and every parameter wherever an int*, double*, bool* or char*
parameter exists, bare results elsewhere, null texts raising. Each test checks what the
calls left in the session; wrong argument counts and types raise before the host is
reached, and dead objects reach it as null and change nothing."""

import ctypes
import re

import pytest

import sim_python as sim
from reaper_python import *  # noqa: F401,F403  (as scripts for the host import it)
from session_content import add_tracks

NULL_ITEM = "(MediaItem*)0x0000000000000000"
NULL_TRACK = "(MediaTrack*)0x0000000000000000"


def new_item(track, position, length, selected=True):
    item = RPR_AddMediaItemToTrack(track)
    RPR_SetMediaItemPosition(item, position, False)
    RPR_SetMediaItemLength(item, length, False)
    RPR_AddTakeToMediaItem(item)
    RPR_SetMediaItemSelected(item, selected)
    return item


def test_dialogs_and_the_screen_answer_what_the_test_set(tmp_path):
    sim.answer_message_box(7)
    answer = RPR_MB("Overwrite the takes?", "Render", 4)
    assert answer == 7 and type(answer) is int
    path = str(tmp_path / "lines.csv")
    sim.answer_file(path)
    assert RPR_GetUserFileNameForRead("", "Import", "csv") == (1, path, "Import", "csv")
    assert RPR_GetUserFileNameForRead("keep.csv", "Import", "csv") == (0, "keep.csv", "Import", "csv")
    assert sim.violations() == ["unanswered dialog: Import"]

    sim.set_mouse(640, 360)
    assert RPR_GetMousePosition(0, 0) == (640, 360)
    assert RPR_GetTrackFromPoint(640, 360, 0) == (NULL_TRACK, 640, 360, 0)
    assert RPR_GetThingFromPoint(640, 360, "", 256) == (NULL_TRACK, 640, 360, "arrange", 256)  # no track there
    # The take of the hit is a handle parameter: only the item comes back.
    assert RPR_GetItemFromPoint(640, 360, True, 0) == NULL_ITEM
    assert re.match(r"^\(HWND\)0x[0-9A-F]{16}$", RPR_GetMainHwnd())
    assert RPR_my_getViewport(0, 0, True) is None  # RECT* handles: nothing passes in or out
    sim.set_cursor_context(2)
    assert RPR_GetCursorContext2(True) == 2
    RPR_TrackCtl_SetToolTip("rendering", 10, 10, True)
    assert sim.shown_texts()["tooltip"] == "rendering"
    assert RPR_GetSet_ArrangeView2(0, True, 0, 0, 2.0, 12.0) == (0, True, 0, 0, 2.0, 12.0)
    assert RPR_GetSet_ArrangeView2(0, False, 0, 0, 0, 0)[4:] == (2.0, 12.0)
    assert RPR_LocalizeString("Pan", "envname", 0) == "Pan"


def test_actions_and_toggle_states():
    a, b = add_tracks("a", "b")
    first = new_item(a, 1.0, 2.0)
    second = new_item(b, 5.0, 1.0)
    assert RPR_NamedCommandLookup("40290") == 40290
    assert RPR_NamedCommandLookup("_NOT_THERE") == 0
    assert RPR_GetToggleCommandState(1156) == 1  # item grouping starts on
    RPR_Main_OnCommand(1156, 0)
    assert RPR_GetToggleCommandStateEx(0, 1156) == 0
    assert RPR_SetToggleCommandState(0, 1156, 1) == 0
    RPR_Main_OnCommand(40290, 0)
    assert RPR_GetSet_LoopTimeRange(False, False, 0, 0, False)[2:4] == (1.0, 6.0)
    RPR_Main_OnCommand(40032, 0)
    assert RPR_GetMediaItemInfo_Value(first, "I_GROUPID") == RPR_GetMediaItemInfo_Value(second, "I_GROUPID") > 0
    RPR_Main_OnCommand(40044, 0)
    assert RPR_GetPlayStateEx(0) == 1
    assert sim.reports() == []
    RPR_Main_OnCommand(40153, 0)  # the MIDI editor is not modelled
    assert sim.reports() == ["action 40153 is not modelled by the simulated host"]


def test_cursor_grid_and_tempo_map():
    RPR_SetEditCurPos(4.0, False, False)
    RPR_MoveEditCursor(-1.5, False)
    assert RPR_GetCursorPosition() == 2.5
    assert RPR_GetSetProjectGrid(0, False, 0, 0, 0)[3:] == (0.25, 0, 0.0)
    assert RPR_GetSetProjectGrid(0, True, 0.5, 0, 0.0)[3] == 0.5
    RPR_Main_OnCommand(1157, 0)  # snapping on
    assert RPR_SnapToGrid(0, 1.4) == 1.0  # half notes at 120 BPM: a line each second
    assert RPR_TimeMap2_timeToBeats(0, 3.0, 0, 0, 0, 0) == (2.0, 0, 3.0, 1, 4, 6.0, 4)
    assert RPR_SetTempoTimeSigMarker(0, -1, 2.0, -1, -1, 60.0, 3, 4, False) == 1
    ok, _, index, time, measure, beat, bpm, num, denom, linear = RPR_GetTempoTimeSigMarker(0, 0, 0, 0, 0, 0, 0, 0, 0)
    assert (ok, index, time, measure, beat, bpm, num, denom, linear) == (1, 0, 2.0, 1, 0.0, 60.0, 3, 4, 0)
    assert RPR_TimeMap_timeToQN(5.0) == 7.0
    assert RPR_Master_GetTempo() == 60.0  # the cursor, at 2.5 s, is past the marker
    assert RPR_GetSetRepeat(1) == 1 and RPR_GetToggleCommandState(1068) == 1


def test_time_texts():
    assert RPR_parse_timestr("1:02:03.5") == 3723.5
    assert RPR_format_timestr_len(3.0, "", 64, 0.0, 2) == (3.0, "1.2.00", 64, 0.0, 2)
    assert RPR_parse_timestr_len("0.2.00", 0.0, 2) == 1.0
    assert RPR_parse_timestr("later") == 0.0
    assert sim.reports() == ['parse_timestr: "later" is not a time']


def test_tracks_envelopes_and_markers():
    a, b = add_tracks("a", "b")
    RPR_SetOnlyTrackSelected(b)
    assert RPR_IsTrackSelected(b) == 1 and RPR_IsTrackSelected(a) == 0
    assert RPR_GetSelectedTrack2(0, 0, True) == b
    assert RPR_CSurf_TrackToID(b, False) == 2 and RPR_CSurf_TrackFromID(1, False) == a
    assert RPR_ReorderSelectedTracks(0, 0) == 1
    assert RPR_GetTrack(0, 0) == b
    RPR_MuteAllTracks(True)
    assert RPR_GetMediaTrackInfo_Value(a, "B_MUTE") == 1.0
    RPR_Main_OnCommand(40406, 0)
    env = RPR_GetTrackEnvelopeByName(b, "Volume")
    assert RPR_CountTrackEnvelopes(b) == 1 and RPR_GetTrackEnvelope(b, 0) == env
    assert RPR_GetEnvelopePointEx(env, -1, 0, 0, 0, 0, 0, 0)[:5] == (1, env, -1, 0, 0.0)
    assert RPR_GetEnvelopePointByTime(env, 5.0) == 0
    assert RPR_AddProjectMarker(0, True, 1.0, 3.0, "line", -1) == 1
    marker = RPR_EnumProjectMarkers(0, 0, 0, 0, "", 0)
    assert marker[:5] + marker[6:] == (1, 0, 1, 1.0, 3.0, 1)
    assert RPR_SetProjectMarker(1, True, 2.0, 4.0, "") == 1
    assert RPR_EnumProjectMarkers(0, 0, 0, 0, "", 0)[3:5] == (2.0, 4.0)
    RPR_SetRegionRenderMatrix(0, 1, a, 1)
    assert RPR_EnumRegionRenderMatrix(0, 1, 0) == a


def test_keys_stretch_markers_files_fx_and_undo(tmp_path):
    (track,) = add_tracks("a")
    item = new_item(track, 0.0, 4.0)
    take = RPR_GetActiveTake(item)
    assert RPR_SetMediaItemInfo_Value(item, "D_FADEINLEN_AUTO", 0.1) == 1
    assert RPR_GetMediaItemInfo_Value(item, "D_FADEINLEN_AUTO") == 0.1
    assert RPR_SetMediaTrackInfo_Value(track, "I_NCHAN", 5) == 0  # odd: refused
    assert RPR_GetMediaTrackInfo_Value(track, "I_NCHAN") == 2.0
    assert RPR_GetSetMediaTrackInfo_String(track, "P_RAZOREDITS", '0 1 ""', True)[0] == 1
    RPR_Main_OnCommand(42406, 0)
    assert RPR_GetSetMediaTrackInfo_String(track, "P_RAZOREDITS", "", False)[3] == ""
    assert RPR_GetMediaItemTakeInfo_Value(take, "D_NOSUCHKEY") == 0.0
    assert sim.reports() == ['GetMediaItemTakeInfo_Value: unknown key "D_NOSUCHKEY"']

    assert RPR_SetTakeStretchMarker(take, -1, 1.0, 1.5) == (0, take, -1, 1.0, 1.5)
    assert RPR_GetTakeStretchMarker(take, 0, 0, 0) == (0, take, 0, 1.0, 1.5)

    (tmp_path / "b.txt").write_text("")
    (tmp_path / "a.txt").write_text("")
    assert RPR_file_exists(str(tmp_path / "a.txt")) == 1
    assert [RPR_EnumerateFiles(str(tmp_path), i) for i in range(2)] == ["a.txt", "b.txt"]
    with pytest.raises(AttributeError):  # past the last the host's module decodes a null
        RPR_EnumerateFiles(str(tmp_path), 2)
    assert RPR_get_config_var_string("projsrate", "", 4096) == (0, "projsrate", "", 4096)

    assert RPR_TrackFX_GetCount(track) == 0
    assert RPR_TrackFX_GetFXName(track, 0, "", 256) == (0, track, 0, "", 256)
    with pytest.raises(AttributeError):
        RPR_Undo_CanUndo2(0)
    RPR_Undo_OnStateChange2(0, "Fade items")
    assert RPR_Undo_CanUndo2(0) == "Fade items"


def test_bad_input_raises_or_reaches_the_host_as_null():
    (track,) = add_tracks("a")
    with pytest.raises(TypeError):
        RPR_MB("only two", "arguments")
    with pytest.raises((TypeError, ctypes.ArgumentError)):
        RPR_GetToggleCommandState("1157")
    with pytest.raises((TypeError, ctypes.ArgumentError)):
        RPR_MoveEditCursor("far", False)
    assert RPR_GetCursorPosition() == 0.0
    RPR_DeleteTrack(track)
    # The dead handle reaches the host as null: a neutral answer, a violation, nothing kept.
    assert RPR_CountTrackEnvelopes(track) == 0
    assert RPR_SetMediaTrackInfo_Value(track, "B_SHOWINTCP", 0) == 0
    assert RPR_IsTrackSelected(track) == 0
    assert len(sim.violations()) == 3
    assert RPR_CountTracks(0) == 0


def test_a_track_copied_and_edited_through_its_state_text():
    (source,) = add_tracks("Dialogue EN")
    RPR_SetMediaTrackInfo_Value(source, "D_VOL", 0.5)
    RPR_GetSetMediaTrackInfo_String(source, "P_EXT:take list", "line 12 b", True)
    RPR_SetMediaTrackInfo_Value(source, "I_FREEMODE", 2)
    RPR_SetMediaTrackInfo_Value(source, "I_NUMFIXEDLANES", 2)
    assert RPR_SetMediaTrackInfo_Value(source, "C_LANEPLAYS:1", 2) == 1
    assert RPR_SetMediaTrackInfo_Value(source, "C_LANEPLAYS:2", 1) == 0
    assert sim.reports() == ['SetMediaTrackInfo_Value: the track has no lane 2 ("C_LANEPLAYS:2")']
    new_item(source, 1.0, 2.0)
    ok, track, chunk, size, isundo = RPR_GetTrackStateChunk(source, "", 1048576, False)
    assert (ok, track, size, isundo) == (1, source, 1048576, False)
    assert chunk.startswith("<TRACK\n") and '\nNAME "Dialogue EN"\n' in chunk and "\n<ITEM\n" in chunk
    # Too small a buffer: false and the text cut short, as the host's own.
    assert RPR_GetTrackStateChunk(source, "", 16, False)[:3] == (0, source, chunk[:15])

    RPR_InsertTrackAtIndex(1, True)
    copy = RPR_GetTrack(0, 1)
    assert RPR_SetTrackStateChunk(copy, chunk.replace("Dialogue EN", "Dialogue FR"), False) == 1
    assert RPR_GetTrackName(copy, "", 64)[2] == "Dialogue FR"
    assert RPR_GetMediaTrackInfo_Value(copy, "D_VOL") == 0.5
    assert RPR_GetMediaTrackInfo_Value(copy, "C_LANEPLAYS:1") == 2.0
    assert RPR_GetSetMediaTrackInfo_String(copy, "P_EXT:take list", "", False)[3] == "line 12 b"
    assert RPR_CountTrackMediaItems(copy) == 1
    assert RPR_GetMediaItemInfo_Value(RPR_GetTrackMediaItem(copy, 0), "D_POSITION") == 1.0
    assert RPR_CountMediaItems(0) == 2

    assert RPR_SetTrackStateChunk(copy, "<TRACK\nVOLPAN loud\n>", False) == 0
    assert sim.reports() == ['SetTrackStateChunk: the chunk does not parse (line 2: VOLPAN holds "loud", '
                             "not a number); the track is unchanged"]
    assert RPR_GetMediaTrackInfo_Value(copy, "D_VOL") == 0.5
    with pytest.raises((TypeError, ctypes.ArgumentError)):
        RPR_SetTrackStateChunk(copy, chunk)
    RPR_DeleteTrack(copy)
    assert RPR_SetTrackStateChunk(copy, chunk, False) == 0  # reaches the host as null
    assert RPR_GetTrackStateChunk(copy, "", 1048576, False)[:3] == (0, copy, "")
    assert len(sim.violations()) == 2
    assert RPR_CountTracks(0) == 1


def test_the_mouse_and_the_clipboard():
    a, b = add_tracks("a", "b")
    line = new_item(a, 2.0, 2.0)
    # Track panels 320 px wide at the left, the arrange view beside them showing 0-10 s
    # over 1600 px, rows of 56 px from y = 80.
    sim.set_mouse(320 + 480, 100)  # 3 s, on a's row
    assert RPR_GetItemFromPoint(800, 100, False, 0) == line  # the take handle never arrives
    assert RPR_GetTrackFromPoint(10, 150, 0) == (b, 10, 150, 0)
    assert RPR_GetThingFromPoint(800, 100, "", 256) == (a, 800, 100, "arrange", 256)
    RPR_Main_OnCommand(40514, 0)
    assert RPR_GetCursorPosition() == 3.0
    RPR_Main_OnCommand(40698, 0)
    RPR_SetOnlyTrackSelected(b)
    RPR_Main_OnCommand(40914, 0)
    RPR_Main_OnCommand(42398, 0)
    assert RPR_CountTrackMediaItems(b) == 1
    pasted = RPR_GetTrackMediaItem(b, 0)
    assert RPR_GetMediaItemInfo_Value(pasted, "D_POSITION") == 3.0
    assert RPR_IsMediaItemSelected(pasted) == 1 and RPR_IsMediaItemSelected(line) == 0
    assert RPR_GetCursorPosition() == 5.0
    sim.set_mouse(800, 100)
    RPR_Main_OnCommand(40528, 0)
    assert RPR_IsMediaItemSelected(line) == 1 and RPR_CountSelectedMediaItems(0) == 1
    assert sim.reports() == []


def test_the_panel_volume_and_pan_and_the_selected_envelope():
    (track,) = add_tracks("a")
    RPR_SetMediaTrackInfo_Value(track, "D_VOL", 0.5)
    RPR_SetMediaTrackInfo_Value(track, "D_PAN", -0.25)
    assert RPR_GetTrackUIVolPan(track, 0, 0) == (1, track, 0.5, -0.25)
    RPR_SetOnlyTrackSelected(track)
    RPR_Main_OnCommand(40406, 0)
    env = RPR_GetTrackEnvelope(track, 0)
    assert RPR_GetSelectedEnvelope(0) == "(TrackEnvelope*)0x0000000000000000"
    sim.select_envelope(env)
    assert RPR_GetSelectedEnvelope(0) == env
    sim.select_envelope(None)
    assert RPR_GetSelectedEnvelope(0) != env
    with pytest.raises(ValueError):
        sim.select_envelope(track)
    RPR_DeleteTrack(track)
    assert RPR_GetTrackUIVolPan(track, 0, 0) == (0, track, 0.0, 0.0)
    assert len(sim.violations()) == 1
