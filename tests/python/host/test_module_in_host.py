"""Our module inside the host, as a user's script meets it: the MX_ functions called
through the host's function table ride, measure and lay out a job of spoken lines, every
registered function takes whatever a script can pass without harming the host, and record
lists reach Python a field at a time with nothing left in the plug-in."""

import ctypes

import pytest

import sim_python as sim
from mixvale_cobalt import *  # noqa: F401,F403  (as scripts for the host import it)
from mixvale_cobalt import DECLARATIONS, to_pointer
from reaper_python import *  # noqa: F401,F403
from session_content import add_item, add_tracks, items_of

ERR_INVALID_MEDIA_ITEM = 10 + 1


@pytest.fixture
def spoken_job(tmp_path):
    """Two English reference lines and their Japanese recordings, spoken by espeak-ng."""
    lines = {"hero_001": ("We leave at dawn.", "yoake ni shuppatsu suru"),
             "guard_001": ("Halt! Who goes there?", "tomare, dare da")}
    for name, (english, japanese) in lines.items():
        (tmp_path / "en").mkdir(exist_ok=True)
        (tmp_path / "ja").mkdir(exist_ok=True)
        sim.speak(str(tmp_path / "en" / f"{name}.wav"), english, "en")
        sim.speak(str(tmp_path / "ja" / f"{name}.wav"), japanese, "ja")
    return tmp_path


def momentary(item):
    """(highest momentary loudness, its position) through our module: the outputs come
    back after every parameter, as the host's module hands them."""
    _, lufs, position = MX_GetMediaItemLoudnessMaxMomentary(item, 0, 0)
    return lufs, position


def test_a_spoken_job_is_laid_out_ridden_and_measured(cobalt, spoken_job):
    unmatched = cobalt.insert_pairs(spoken_job / "ja", spoken_job / "en", ["hero", "guard"], start=1.0,
                                    interval=0.5, match_loudness=False, ride=False)
    assert unmatched == [] and GetErrorCode() == 0
    names = [RPR_GetSetMediaTrackInfo_String(RPR_GetTrack(0, i), "P_NAME", "", False)[3]
             for i in range(RPR_CountTracks(0))]
    for group in ("hero", "guard"):
        base, unique = (RPR_GetTrack(0, names.index(group) + k) for k in (1, 2))
        (reference,) = items_of(base)
        (line,) = items_of(unique)
        assert RPR_GetMediaItemInfo_Value(line, "D_POSITION") > RPR_GetMediaItemInfo_Value(reference, "D_POSITION")

        MX_SetMediaItemRIDEFORM(line, 1)
        assert GetErrorCode() == 0 and RPR_CountTakes(line) == 2  # ridden into a rendered take
        target, _ = momentary(reference)
        assert -40.0 < target < 0.0 and GetErrorCode() == 0
        answer = MX_SetMediaItemLoudnessMaxMomentary(line, target, 0)
        assert answer[:2] == (line, target) and GetErrorCode() == 0
        assert momentary(line)[0] == pytest.approx(target, abs=0.1)

    # A line that is not an item: null reaches the plug-in, which reports the item code.
    lower = line.lower()
    MX_SetMediaItemRIDEFORM(lower, 1)
    assert GetErrorCode() == ERR_INVALID_MEDIA_ITEM and RPR_CountTakes(line) == 2


# What a script can pass for each declared type: placeholders, nulls, the wrong kind of
# handle, text the plug-in must take as it is.
PROBES = {
    "int": [0, -1, 2**31 - 1],
    "bool": [0, 1],
    "double": [0.0, -1e308, float("nan")],
    "const char*": ["", "x\x00y", "\u65e5\u672c", "(MediaTrack*)0x0000000000000010"],
    "char*": ["", "seed"],
    "int*": [0],
    "double*": [0.0],
}


def probe_arguments(types, track, item, round_):
    handles = [None, 0, track, item, track.lower(), "(MediaItem*)0x0000000000000010"]
    args = []
    for i, t in enumerate(types):
        choices = PROBES.get(t, handles)
        args.append(choices[(round_ + i) % len(choices)])
    return args


def test_every_declared_function_takes_what_a_script_can_pass(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)  # the file functions write where relative paths lead
    (track,) = add_tracks("kept")
    sim.write_tone(str(tmp_path / "a.wav"), 440, 0.5, 0.5, 48000, 1)
    item = add_item(track, tmp_path / "a.wav")
    for name, _, types, _, _ in DECLARATIONS:
        if name.startswith("MX_VOXPAIR") or "Dialog" in name or "UserInput" in name or "MessageBox" in name:
            continue  # these lay out jobs or wait for the user; their own tests cover them
        types = types.split(",") if types else []
        for round_ in range(3):
            sim.answer_message_box(1)
            globals()[name](*probe_arguments(types, track, item, round_))
            assert isinstance(GetErrorCode(), int)
    sim.violations()  # a script may hand the host's own functions what it likes


def test_record_lists_read_a_field_at_a_time_equal_the_records_read_one_by_one(cobalt, tmp_path):
    (track,) = add_tracks("line")
    sim.write_tone(str(tmp_path / "a.wav"), 440, 0.5, 0.2, 48000, 1)
    item = add_item(track, tmp_path / "a.wav")
    out = ctypes.c_void_p()
    assert cobalt.py_GetMediaItemPeakList(to_pointer(item), ctypes.byref(out))
    count = cobalt.py_get_obj_size(out.value)
    one_by_one = [cobalt.record(cobalt.py_get_ptr_inarray(out.value, i)) for i in range(count)]
    assert count >= 199 and cobalt.records(out.value) == one_by_one
    assert cobalt.peak_list(item) == (True, one_by_one)

    # A list whose records differ in their fields: a depth list with an empty record added.
    add_tracks("second")
    assert cobalt.py_GetTrackDepthList(None, ctypes.byref(out))
    cobalt.py_create_mxObj_inarray(out.value, b"TrackDetail")
    one_by_one = [cobalt.record(cobalt.py_get_ptr_inarray(out.value, i)) for i in range(3)]
    assert cobalt.records(cobalt.py_get_ptr_inarray(out.value, 0), release=False) == []  # a record is no list
    assert one_by_one[2] == {} and cobalt.records(out.value) == one_by_one

    # A released list and a handle that names nothing read as no records, harmlessly.
    values, present = (ctypes.c_double * 4)(), (ctypes.c_ubyte * 4)()
    for gone in (out.value, 0, 0xDEADBEEF):
        assert cobalt.py_get_field_inmxList(gone, b"Time", b"double", values, present, 4) == -1
        assert cobalt.records(gone) == []
    empty = cobalt.py_create_mxList_array()
    assert cobalt.py_get_field_inmxList(empty, None, None, None, None, -5) == 0
    cobalt.py_release_obj(empty)


def test_peak_columns_read_as_the_peak_records_and_give_nothing_else(cobalt, tmp_path):
    (track,) = add_tracks("line")
    sim.write_tone(str(tmp_path / "a.wav"), 440, 0.5, 0.2, 48000, 1)
    item = add_item(track, tmp_path / "a.wav")
    records, columns = ctypes.c_void_p(), ctypes.c_void_p()
    assert cobalt.py_GetMediaItemPeakList(to_pointer(item), ctypes.byref(records))
    assert cobalt.py_GetMediaItemPeakColumns(to_pointer(item), ctypes.byref(columns))
    count = cobalt.py_get_obj_size(records.value)
    assert count >= 199 and cobalt.py_get_obj_size(columns.value) == count

    keys = []
    for index in (0, 1, 2, 3, -1):
        key, kind = ctypes.create_string_buffer(1024), ctypes.create_string_buffer(1024)
        cobalt.py_get_key_inmxList(columns.value, index, key, kind)
        keys.append((key.value, kind.value))
    assert keys == [(b"Time", b"double"), (b"MaxPeak", b"double"), (b"MinPeak", b"double"), (b"", b""), (b"", b"")]

    # (key, type, capacity): a field the columns lack, or asked as another type, is
    # present in no record; nothing is written past the capacity.
    for key, kind, capacity, written in [
        (b"Time", b"double", 4, [0.0, 0.001, 0.002, 0.003]),
        (b"Time", b"int", 4, None),
        (b"Pos", b"double", 4, None),
        (b"", b"double", 4, None),
        (b"Time", b"double", -3, []),
        (b"Time", b"", 4, []),
        (None, b"double", 4, []),
    ]:
        values, present = (ctypes.c_double * 8)(*[7.0] * 8), (ctypes.c_ubyte * 8)(*[9] * 8)
        assert cobalt.py_get_field_inmxList(columns.value, key, kind, values, present, capacity) == count
        if written is None:  # asked and absent
            assert list(present) == [0] * 4 + [9] * 4, (key, kind)
        else:
            assert list(values[: len(written)]) == pytest.approx(written) and list(present) == [1] * len(written) + [
                9] * (8 - len(written)), (key, kind, capacity)
            assert list(values[len(written):]) == [7.0] * (8 - len(written))
    assert cobalt.py_get_ptr_inarray(columns.value, 0) is None  # columns hold no records to hand out

    assert cobalt.records(columns.value) == cobalt.records(records.value)
    assert cobalt.py_get_obj_size(columns.value) == 0 and cobalt.records(columns.value) == []  # released
    assert cobalt.py_get_field_inmxList(columns.value, b"Time", b"double", None, None, 0) == -1


def test_every_list_the_module_reads_is_released(cobalt, tmp_path):
    (track,) = add_tracks("line")
    sim.write_tone(str(tmp_path / "a.wav"), 440, 0.5, 0.1, 48000, 1)
    item = add_item(track, tmp_path / "a.wav")
    before = cobalt.py_get_pooled_count()
    for read in (lambda: cobalt.track_list(0), lambda: cobalt.track_depth_list(0), lambda: cobalt.peak_list(item),
                 lambda: cobalt.peak_list(item.lower()), lambda: cobalt.file_path_list(str(tmp_path), "wav"),
                 lambda: cobalt.string_split_list("a,b", ",")):
        ok, values = read()
        assert cobalt.py_get_pooled_count() == before, values
    for name in ("py_GetMediaItemPeakList", "py_GetMediaItemPeakColumns"):
        handle = ctypes.c_void_p()
        getattr(cobalt, name)(to_pointer(item), ctypes.byref(handle))
        assert cobalt.py_get_pooled_count() > before, name  # the list (and its records), until released
        cobalt.records(handle.value)
        assert cobalt.py_get_pooled_count() == before, name
