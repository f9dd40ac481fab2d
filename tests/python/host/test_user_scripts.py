"""Scripts written the way host users write them in Python, run in the simulated host:
an undo block around the work, screen refresh held, extension state, the common actions,
splitting, the time selection and a state chunk rewritten. Results are read back through
the host's functions; a tuple's layout is the host's (the result, then every parameter)."""

import __main__
from pathlib import Path

import pytest
import mixvale_cobalt
import sim_python as sim
from reaper_python import *  # noqa: F401,F403  (as scripts for the host import it)
from session_content import add_item, add_tracks, tone

SCRIPTS = Path(__file__).parent / "scripts"


@pytest.fixture
def run_script():
    """Runs a script file of scripts/ unchanged, as the runner does: its body in the
    globals of __main__ (where deferred code runs), then the idle loop and its exit code.
    The names it defined are taken away again afterwards."""
    before = set(vars(__main__))

    def run(name):
        path = SCRIPTS / name
        exec(compile(path.read_text(), str(path), "exec"), vars(__main__))
        finished = sim.run_deferred()
        sim.end_script()
        return finished

    yield run
    for name in set(vars(__main__)) - before:
        del vars(__main__)[name]


def markers():
    """(position, name) of every marker and region, in enumeration order. The host's
    module never returns a marker's name, so the name is read through our module."""
    found = []
    for i in range(RPR_CountProjectMarkers(0, 0, 0)[0]):
        r = RPR_EnumProjectMarkers3(0, i, 0, 0, 0, "", 0, 0)
        found.append((r[4], mixvale_cobalt.MX_GetRegionMarkerName(0, i, "", 256)[2]))
    return found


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


def test_markers_from_items(tmp_path, run_script):
    track, other = add_tracks("lines", "more")
    first = add_item(track, tone(tmp_path / "hello.wav", 1.0), 0.5)
    second = add_item(other, tone(tmp_path / "world.wav", 1.0), 2.0)

    assert run_script("markers_from_items.py") is True

    assert markers() == [(0.5, "hello.wav"), (2.0, "world.wav")]
    for item in (first, second):
        guid = RPR_GetSetMediaItemInfo_String(item, "GUID", "", False)[3]
        assert RPR_GetSetMediaItemInfo_String(item, "P_NOTES", "", False)[3] == "marked " + guid
    remembered = RPR_GetProjExtState(0, "MarkersFromItems", "track", "", 4096)
    assert remembered[0] and remembered[4] == "lines"
    assert RPR_CountSelectedMediaItems(0) == 0
    assert sim.undo_state() == {"open": 0, "points": [{"name": "Markers from items", "flags": -1}]}
    assert sim.screen() == {"hold": 0, "arrange": 1, "timeline": 0}
    assert sim.reports() == []


def test_deferred_work_one_item_per_cycle(tmp_path, run_script):
    (track,) = add_tracks("lines")
    items = [add_item(track, tone(tmp_path / ("%d.wav" % i), 0.5), i) for i in range(3)]

    assert run_script("deferred_volumes.py") is True

    assert [RPR_GetMediaItemInfo_Value(i, "D_VOL") for i in items] == [0.5] * 3
    assert RPR_GetExtState("DeferredVolumes", "report") == "3 items lowered"
    assert [p["name"] for p in sim.undo_state()["points"]] == ["Lower item"] * 3


def test_empty_item_over_the_time_selection(tmp_path, run_script):
    first, second = add_tracks("lines", "more")
    add_item(first, tone(tmp_path / "a.wav", 6.0), 0.0)
    RPR_AddProjectMarker2(0, True, 1.0, 3.0, "region", -1, 0)
    RPR_SetTrackSelected(first, False)
    RPR_SetTrackSelected(second, True)
    RPR_GetSet_LoopTimeRange(True, False, 1.5, 2.5, False)

    assert run_script("empty_item_over_selection.py") is True

    assert RPR_CountTrackMediaItems(second) == 1
    item = RPR_GetTrackMediaItem(second, 0)
    assert (RPR_GetMediaItemInfo_Value(item, "D_POSITION"), RPR_GetMediaItemInfo_Value(item, "D_LENGTH")) == (1.5, 1.0)
    assert RPR_GetMediaItemNumTakes(item) == 0
    assert RPR_GetSetMediaItemInfo_String(item, "P_NOTES", "", False)[3] == "from " + RPR_format_timestr(1.5, "", 64)[1]
    assert markers() == [(1.0, "covered")]
    assert RPR_GetCursorPosition() == 6.0
    assert sim.undo_state()["open"] == 0 and sim.reports() == []


NULL = {t: "(%s)0x0000000000000000" % t for t in ("MediaTrack*", "MediaItem*", "MediaItem_Take*", "GUID*")}


def test_dead_or_mistyped_handles_change_nothing(tmp_path):
    (track,) = add_tracks("lines")
    item = add_item(track, tone(tmp_path / "a.wav", 1.0), 0.0)
    take = RPR_GetActiveTake(item)
    RPR_SetMediaItemSelected(item, True)
    RPR_Main_OnCommand(40693, 0)  # Take: Toggle take volume envelope
    env = RPR_GetTakeEnvelopeByName(take, "Volume")
    assert env != NULL["MediaItem*"].replace("MediaItem", "TrackEnvelope")
    dead_item = RPR_AddMediaItemToTrack(track)
    RPR_DeleteTrackMediaItem(track, dead_item)
    RPR_InsertTrackAtIndex(1, False)
    dead_track = RPR_GetTrack(0, 1)
    dead_guid = RPR_GetTrackGUID(dead_track)
    RPR_DeleteTrack(dead_track)
    before = RPR_GetItemStateChunk(item, "", 1048576, False)[2]
    points = RPR_CountEnvelopePoints(env)
    RPR_SetProjExtState(0, "ext", "key", "active")
    # Per kind of object: a dead one, one of another type, lower-case hex, a bare number.
    bad = {
        "item": [dead_item, track, item.lower(), 12345],
        "track": [dead_track, item, track.lower(), 0],
        "take": [item, track.replace("MediaTrack", "MediaItem_Take")],
        "env": [take, "(TrackEnvelope*)0x0000000000000001"],
        "guid": [dead_guid, track],
        "proj": [item, "(ReaProject*)0x0000000000000010"],
    }
    # (kind, call of the bad value, the neutral answer: the bare result or the tuple's first)
    calls = [
        ("item", lambda b: RPR_GetMediaItemTrack(b), NULL["MediaTrack*"]),
        ("item", lambda b: RPR_GetMediaItemTake(b, 0), NULL["MediaItem_Take*"]),
        ("item", lambda b: RPR_GetMediaItemNumTakes(b), 0),
        ("item", lambda b: RPR_SetMediaItemPosition(b, 3.0, False), 0),
        ("item", lambda b: RPR_SetMediaItemLength(b, 3.0, False), 0),
        ("item", lambda b: RPR_SplitMediaItem(b, 0.5), NULL["MediaItem*"]),
        ("item", lambda b: RPR_GetSetMediaItemInfo_String(b, "P_NOTES", "x", True)[0], 0),
        ("item", lambda b: RPR_GetDisplayedMediaItemColor(b), 0),
        ("item", lambda b: RPR_GetItemStateChunk(b, "", 4096, False)[:3:2], (0, "")),
        ("item", lambda b: RPR_SetItemStateChunk(b, "<ITEM\nPOSITION 2\n>\n", False), 0),
        ("item", lambda b: RPR_DeleteTrackMediaItem(track, b), 0),
        ("item", lambda b: RPR_UpdateItemInProject(b), None),
        ("track", lambda b: RPR_GetTrackGUID(b), NULL["GUID*"]),
        ("track", lambda b: RPR_GetTrackNumMediaItems(b), 0),
        ("track", lambda b: RPR_AddMediaItemToTrack(b), NULL["MediaItem*"]),
        ("track", lambda b: RPR_SetTrackSelected(b, True), None),
        ("take", lambda b: RPR_TakeIsMIDI(b), 0),
        ("take", lambda b: RPR_SetActiveTake(b), None),
        ("take", lambda b: RPR_GetDisplayedMediaItemColor2(item, b), 0),
        ("env", lambda b: RPR_InsertEnvelopePoint(b, 0.1, 500.0, 0, 0.0, False, False)[0], 0),
        ("env", lambda b: RPR_SetEnvelopePoint(b, 0, 0.1, 500.0, 0, 0.0, False, False)[0], 0),
        ("env", lambda b: RPR_DeleteEnvelopePointRange(b, 0.0, 1.0), 0),
        ("env", lambda b: RPR_Envelope_SortPoints(b), 0),
        ("guid", lambda b: RPR_guidToString(b, "")[1], ""),
        # A project handle that is not one arrives as null: the active project.
        ("proj", lambda b: RPR_GetProjExtState(b, "ext", "key", "", 4096)[:5:4], (1, "active")),
    ]
    for kind, call, neutral in calls:
        for value in bad[kind]:
            assert call(value) == neutral, (kind, value)
    assert RPR_GetItemStateChunk(item, "", 1048576, False)[2] == before
    assert RPR_CountTrackMediaItems(track) == 1 and RPR_CountEnvelopePoints(env) == points
    assert sim.undo_state()["points"] == []
    sim.violations()


def test_buffers_a_script_passes_are_never_overrun(tmp_path):
    (track,) = add_tracks("lines")
    item = add_item(track, tone(tmp_path / "a.wav", 1.0, rate=8000), 0.0)
    take = RPR_GetActiveTake(item)

    # Peaks get the one double every double* gets: too small for any peak, so 0 and
    # nothing written, however many are asked for.
    for count in (1, 1000, 0xFFFFF):
        assert RPR_GetMediaItemTake_Peaks(take, 100.0, 0.0, 1, count, 0, 7.0) == (0, take, 100.0, 0.0, 1, count, 0, 7.0)

    # The accessor's samples: (retval, the list given). The module packs the accessor as
    # void*, which no check accepts, so the host gets null and the list stays as given.
    accessor = RPR_CreateTakeAudioAccessor(take)
    samples = [9.0] * 10
    r = RPR_GetAudioAccessorSamples(accessor, 8000, 1, 0.0, 10, samples)
    assert len(r) == 2 and r[0] == -1 and r[1] is samples and samples == [9.0] * 10
    assert sim.violations() == ["GetAudioAccessorSamples: not a live AudioAccessor*"]
    RPR_DestroyAudioAccessor(accessor)

    # A text longer than the module's buffer, asked for with a larger size, comes back cut
    # at the buffer's room rather than written past it.
    notes = "n" * (5 << 20)
    assert RPR_SetItemStateChunk(item, "<ITEM\nPOSITION 0\nLENGTH 1\n<NOTES\n|" + notes + "\n>\n>\n", False)
    ok, _, chunk, size, _ = RPR_GetItemStateChunk(item, "", 8 << 20, False)
    assert (ok, size) == (0, 8 << 20) and len(chunk.encode()) == (4 << 20) - 1


def test_unreadable_chunks_leave_the_item_and_are_reported(tmp_path):
    (track,) = add_tracks("lines")
    item = add_item(track, tone(tmp_path / "a.wav", 1.0), 0.0)
    before = RPR_GetItemStateChunk(item, "", 1048576, False)[2]
    for chunk in ("", "garbage", "<ITEM\nPOSITION x\n>\n", "<ITEM\nPOSITION 1\n", "<TRACK\n>\n"):
        assert RPR_SetItemStateChunk(item, chunk, False) == 0, chunk
    assert RPR_GetItemStateChunk(item, "", 1048576, False)[2] == before
    assert len(sim.reports()) == 5


def test_project_controls_as_a_script_reads_them_back():
    proj = RPR_EnumProjects(-1, "", 512)[0]
    sim.set_project_file("/tmp/Songs/Song.rpp", proj)
    sim.set_time_offset(3600.0)
    assert RPR_GetProjectName(0, "", 512)[1] == "Song.rpp"
    assert RPR_EnumProjects(-1, "", 512)[2] == "/tmp/Songs/Song.rpp"
    assert RPR_GetProjectTimeOffset(proj, False) == 3600.0
    for project in (proj.lower(), "(MediaItem*)0x0000000000000001", 7, "(ReaProject*)0x0000000000000010"):
        with pytest.raises(ValueError, match="not a live project"):
            sim.undo_state(project)
    with pytest.raises(ValueError, match="finite"):
        sim.set_time_offset(float("nan"), 0)
    assert RPR_GetProjectTimeOffset(0, False) == 3600.0
