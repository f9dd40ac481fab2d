"""What a Python script meets in the host's module beyond its generic rule, and our
module working under it: RPR_ValidatePtr over integer addresses, handles too short for
the module, GUID and background-project handles that never pass its check, ctypes'
names from the star import, and bool results as the int 0 or 1."""

import pytest

import mixvale_cobalt
import reaper_python
import sim_python as sim
from reaper_python import *  # noqa: F401,F403  (as scripts for the host import it)
from session_content import add_tracks

ERR_INVALID_TRACK = 10


def digits(handle):
    return handle[handle.index(")0x") + 3:]


def test_validate_ptr_takes_the_integer_address():
    (track,) = add_tracks("dialogue")
    address = int(digits(track), 16)
    assert RPR_ValidatePtr(address, "MediaTrack*") == 1
    assert RPR_ValidatePtr(address, "MediaItem*") == 0
    with pytest.raises(TypeError):
        RPR_ValidatePtr(track, "MediaTrack*")
    # void*, GUID* and AudioAccessor* are no types the host checks.
    assert RPR_ValidatePtr(address, "void*") == 0
    assert RPR_ValidatePtr2(0, track, "MediaTrack*") == 0  # its pointer is void*: always null


@pytest.mark.parametrize("length", [1, 8, 9, 15])
def test_short_handles_raise_or_arrive_null_and_to_pointer_answers_none(length):
    (track,) = add_tracks("dialogue")
    short = "(MediaTrack*)0x" + digits(track)[-length:]
    if length <= 8:
        with pytest.raises(ValueError):
            RPR_GetTrackName(short, "", 64)
        with pytest.raises(ValueError):
            mixvale_cobalt.MX_SetTrackItemName(short, "renamed")
    else:
        assert RPR_GetTrackName(short, "", 64)[:3] == (0, short, "")
        assert sim.violations() == ["GetTrackName: not a live track"]
        mixvale_cobalt.MX_SetTrackItemName(short, "renamed")
        assert mixvale_cobalt.GetErrorCode() == ERR_INVALID_TRACK
    assert mixvale_cobalt.to_pointer(short) is None
    assert RPR_GetTrackName(track, "", 64)[2] == "dialogue"


def test_star_import_hands_out_ctypes_names():
    for name in ("c_int", "c_double", "byref", "create_string_buffer", "POINTER"):
        assert name in vars(reaper_python), name
    assert c_int(7).value == 7


def test_guid_handles_never_pass_the_check():
    (track,) = add_tracks("dialogue")
    guid = RPR_GetTrackGUID(track)
    assert guid.startswith("(GUID*)0x")
    assert RPR_guidToString(guid, "")[1] == ""
    sim.violations()  # the null GUID the host was handed


def test_bool_results_are_the_int_zero_or_one():
    (track,) = add_tracks("dialogue")
    results = {
        "set": RPR_SetMediaTrackInfo_Value(track, "B_MUTE", 1),
        "refused": RPR_SetMediaTrackInfo_Value(track, "NO_SUCH_KEY", 1),
        "bool* output": RPR_TimeMap_curFrameRate(0, False)[2],
        "tuple result": RPR_GetTrackName(track, "", 64)[0],
        "our module": mixvale_cobalt.MX_GetTrackItemMute(track),
    }
    for what, value in results.items():
        assert type(value) is int, what
    assert results["set"] == 1 and results["refused"] == 0 and results["our module"] == 1


def test_objects_of_a_background_project():
    (front,) = add_tracks("front")
    active = RPR_EnumProjects(-1, "", 0)[0]
    back = sim.new_project()
    sim.set_active_project(back)
    (track,) = add_tracks("back")
    sim.set_active_project(active)
    assert RPR_CountTracks(0) == 1 and RPR_GetTrack(0, 0) == front
    # The host's module refuses it: the host gets null.
    assert RPR_GetTrackName(track, "", 64)[:3] == (0, track, "")
    assert sim.violations() == ["GetTrackName: not a live track"]
    # Our module hands it on; the plug-in knows objects of every open project.
    assert mixvale_cobalt.to_pointer(track) == int(digits(track), 16)
    mixvale_cobalt.MX_SetTrackItemName(track, "renamed")
    assert mixvale_cobalt.GetErrorCode() == 0
    assert mixvale_cobalt.MX_GetTrackIdName(back, 0, "", 64)[2] == "renamed"
    assert RPR_GetTrackName(front, "", 64)[2] == "front"
