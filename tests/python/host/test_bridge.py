"""The host's Python module as a script for the real host meets it: the host's own
functions only, bare results and tuples of every parameter, upper-case text handles that
reach a function only when they name a live object of their type, the packing helpers,
rpr_getfp for every registered function, sws_python, the plug-in instance for ctypes, and
the runner's exit codes."""

import os
import re
import subprocess

import pytest

import mixvale_cobalt
import reaper_python
import sim_python as sim
from session_content import add_item, add_tracks, tone
from reaper_python import *  # noqa: F401,F403  (as scripts for the host import it)

HANDLE = re.compile(r"^\((MediaTrack|MediaItem|MediaItem_Take|ReaProject)\*\)0x[0-9A-F]{16}$")
NULL_TRACK = "(MediaTrack*)0x0000000000000000"
ERR_INVALID_TRACK = 10


def test_bare_results_and_tuples_of_every_parameter():
    assert RPR_InsertTrackAtIndex(0, False) is None  # void, nothing to hand back
    assert RPR_CountTracks(0) == 1
    track = RPR_GetTrack(0, 0)
    assert HANDLE.match(track)
    assert RPR_GetTrack(0, 5) == NULL_TRACK
    assert RPR_GetMediaTrackInfo_Value(track, "D_VOL") == 1.0
    assert RPR_SetMediaTrackInfo_Value(track, "D_VOL", 0.5) == 1  # a bool result is an int

    # A char* buffer passed and returned in place, every argument echoed as given.
    assert RPR_GetSetMediaTrackInfo_String(track, "P_NAME", "Dialog", True) == (1, track, "P_NAME", "Dialog", True)
    assert RPR_GetSetMediaTrackInfo_String(track, "P_NAME", "", False) == (1, track, "P_NAME", "Dialog", False)
    # A char* output with its capacity, passed on unchanged.
    assert RPR_GetTrackName(track, "", 64) == (1, track, "Dialog", 64)
    assert RPR_GetTrackName(track, "", 4) == (1, track, "Dia", 4)
    assert RPR_GetTrackName(track, "", 0) == (1, track, "", 0)
    # bool* outputs arrive as ints beside the result.
    assert RPR_TimeMap_curFrameRate(0, False) == (30.0, 0, 0)
    # Every kind of output at once, a text among them.
    index = RPR_AddProjectMarker2(0, True, 1.5, 4.0, "Scene 2", -1, 0)
    # The name (a const char** output) is never returned: the value given comes back.
    assert RPR_EnumProjectMarkers3(0, 0, False, 0, 0, "", 0, 0) == (1, 0, 0, 1, 1.5, 4.0, "", index, 0)
    assert RPR_EnumProjectMarkers3(0, 0, False, 0, 0, "x", 0, 0)[6] == "x"
    assert RPR_EnumProjectMarkers3(0, 1, False, 0, 0, "", 0, 0)[0] == 0


@pytest.mark.parametrize("null", [None, 0, "", "(ReaProject*)0x000000000", "(ReaProject*)0x0000000000000000"])
def test_null_pointers_name_the_active_project(null):
    add_tracks("a", "b")
    assert RPR_CountTracks(null) == 2


def test_a_handle_of_eight_or_fewer_digits_raises_as_in_the_hosts_module():
    add_tracks("a")
    with pytest.raises(ValueError):
        RPR_CountTracks("(ReaProject*)0x0")


# Handles that do not pass the host's check: each reaches the function as null, silently.
NOT_PASSED = {
    "lower case": lambda track, item, gone: track.lower(),
    "lower-case hex digits only": lambda track, item, gone: track[: track.index(")0x") + 3] + track[-16:].lower(),
    "another type": lambda track, item, gone: "(MediaItem*)" + track[track.index(")") + 1:],
    "an item": lambda track, item, gone: item,
    "a deleted track": lambda track, item, gone: gone,
    "a bare address": lambda track, item, gone: int(track[-16:], 16),
    "the address as text": lambda track, item, gone: track[-16:],
    "None": lambda track, item, gone: None,
    "not a handle": lambda track, item, gone: "Dialog",
    "a trailing space": lambda track, item, gone: track + " ",
    "beyond 64 bits": lambda track, item, gone: "(MediaTrack*)0x1" + track[-16:],
    "a list": lambda track, item, gone: [track],
}


@pytest.mark.parametrize("case", NOT_PASSED)
def test_handles_the_host_does_not_accept_reach_functions_as_null(case, tmp_path):
    track, doomed = add_tracks("Dialog", "doomed")
    item = add_item(track, tone(tmp_path / "a.wav", 0.1))
    RPR_DeleteTrack(doomed)
    handle = NOT_PASSED[case](track, item, doomed)
    if handle == track:  # an address written in digits alone has no lower case
        pytest.skip("this session's track address has no hex letters")
    assert RPR_GetTrackName(handle, "", 64) == (0, handle, "", 64)
    assert rpr_packp("MediaTrack*", handle) == 0
    assert sim.violations() == ["GetTrackName: not a live track"]  # the host saw null, not the object
    # Our module's functions get the same null: the track code, the name kept, and the
    # session fixture finds nothing the plug-in handed the host unchecked.
    mixvale_cobalt.MX_SetTrackItemName(handle, "renamed")
    assert mixvale_cobalt.GetErrorCode() == ERR_INVALID_TRACK
    assert RPR_GetTrackName(track, "", 64)[2] == "Dialog"


def test_packing_helpers():
    (track,) = add_tracks("a")
    address = rpr_packp("MediaTrack*", track)
    assert address and rpr_unpackp("MediaTrack*", address) == track
    assert rpr_packp("void*", track) == 0  # the host validates against the type asked for
    assert rpr_unpackp("MediaItem*", 0x7F12A0C01230) == "(MediaItem*)0x00007F12A0C01230"
    assert rpr_unpackp("MediaItem*", 0) == "(MediaItem*)0x0000000000000000"
    assert mixvale_cobalt.to_handle(address, "MediaTrack*") == track
    assert mixvale_cobalt.to_pointer(track) == address and mixvale_cobalt.to_pointer(track.lower()) is None
    assert rpr_packsc("Tëst").value == "Tëst".encode()
    buffer = rpr_packs("abc")
    assert len(buffer) == 4 << 20 and rpr_unpacks(buffer) == "abc"


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda: RPR_CountTracks(), TypeError),
        (lambda: RPR_CountTracks(0, 0), TypeError),
        (lambda: RPR_GetTrack(0, "0"), TypeError),
        (lambda: RPR_GetTrack(0, 1.0), TypeError),
        (lambda: RPR_SetMediaTrackInfo_Value(RPR_GetTrack(0, 0), "D_VOL", "loud"), TypeError),
        (lambda: RPR_GetTrackName(RPR_GetTrack(0, 0), "", "64"), TypeError),
        (lambda: RPR_TimeMap_curFrameRate(0, "no"), TypeError),
        # Text a str cannot carry as UTF-8, and a null text result, raise in the module.
        (lambda: RPR_GetSetMediaTrackInfo_String(RPR_GetTrack(0, 0), "P_NAME", "a\udcffb", True), UnicodeEncodeError),
        (lambda: RPR_GetTakeName("(MediaItem_Take*)0x0000000000000000"), AttributeError),
        (lambda: rpr_getfp("MX_NoSuchFunction"), KeyError),
        (lambda: mixvale_cobalt.MX_SetTrackItemName(RPR_GetTrack(0, 0)), TypeError),
    ],
)
def test_what_the_module_raises_changes_nothing(call, error):
    (track,) = add_tracks("kept")
    with pytest.raises(error):
        call()
    assert RPR_CountTracks(0) == 1
    assert RPR_GetMediaTrackInfo_Value(track, "D_VOL") == 1.0
    assert RPR_GetTrackName(track, "", 64)[2] == "kept"
    sim.violations()  # the null take the script asked about


def test_text_is_cut_at_a_nul():
    (track,) = add_tracks("a")
    RPR_GetSetMediaTrackInfo_String(track, "P_NAME", "Line\x00 7", True)
    assert RPR_GetTrackName(track, "", 64)[2] == "Line"
    mixvale_cobalt.MX_SetTrackItemName(track, "Take\x001")
    assert RPR_GetTrackName(track, "", 64)[2] == "Take"


def test_only_the_hosts_own_functions_are_in_the_module():
    names = {n for n in dir(reaper_python) if n.startswith("RPR_")}
    assert "RPR_GetTrack" in names and "RPR_ValidatePtr" in names
    assert not {n for n in names if n.startswith(("RPR_MX_", "RPR_NF_", "RPR_BR_"))}
    assert "RPR_GetErrorCode" not in names
    with pytest.raises(NameError):
        eval("RPR_MX_SetMediaItemRIDEFORM")
    # The whole function table is there through rpr_getfp, extensions' included.
    for name in ("GetTrack", "MX_SetMediaItemRIDEFORM", "GetErrorCode", "NF_AnalyzeTakeLoudness2"):
        assert rpr_getfp(name) > 0, name


def test_every_registered_function_is_declared_by_our_module():
    declared = {row[0] for row in mixvale_cobalt.DECLARATIONS}
    assert len(declared) == 119 and "GetErrorCode" in declared
    for name in declared:
        assert rpr_getfp(name)
        assert callable(getattr(mixvale_cobalt, name)) and name in mixvale_cobalt.__all__


def test_sws_python_holds_the_extension_functions_without_prefix(tmp_path):
    import sws_python

    own = sorted(n for n in dir(sws_python) if not n.startswith("_"))
    assert own == sorted(["CF_GetSWSVersion", "NF_AnalyzeTakeLoudness2", "BR_EnvAlloc", "BR_EnvFree", "BR_EnvGetProperties",
                          "BR_EnvSetProperties", "BR_EnvSortPoints", "BR_EnvCountPoints", "BR_EnvGetPoint",
                          "BR_EnvSetPoint", "BR_EnvDeletePoint"])
    (track,) = add_tracks("line")
    take = RPR_GetActiveTake(add_item(track, tone(tmp_path / "a.wav", 1.0)))
    answer = sws_python.NF_AnalyzeTakeLoudness2(take, False, 0, 0, 0, 0, 0, 0, 0, 0)
    assert len(answer) == 11 and answer[:3] == (1, take, False)
    assert -20.0 < answer[8] < 0.0  # momentary maximum of a half-scale sine, LUFS
    # Scripts detect the extension by its version.
    assert re.match(r"^\d+\.\d+\.\d+\.\d+$", sws_python.CF_GetSWSVersion("", 64)[0])

    # The module declares its functions once; one the extension no longer registers
    # cannot be found when it is called.
    sim.remove_sws()
    with pytest.raises(KeyError):
        sws_python.NF_AnalyzeTakeLoudness2(take, False, 0, 0, 0, 0, 0, 0, 0, 0)
    sim.restore_sws()
    assert sws_python.NF_AnalyzeTakeLoudness2(take, False, 0, 0, 0, 0, 0, 0, 0, 0) == answer


def test_ctypes_reaches_the_instance_the_host_loaded(cobalt):
    tracks = add_tracks("a", "b")
    ok, pointers = cobalt.track_list(0)
    assert ok and pointers == [mixvale_cobalt.to_pointer(t) for t in tracks]
    assert [mixvale_cobalt.to_handle(p, "MediaTrack*") for p in pointers] == tracks
    # Found from the host's function table, with no path given.
    assert mixvale_cobalt.Cobalt().lib._name == os.environ["MXSIM_PLUGIN"]


@pytest.mark.parametrize(
    "script, env, code, says",
    [
        ("print('fine')", {}, 0, "fine"),
        ("import sys; sys.exit(4)", {}, 4, ""),
        ("raise ValueError('broken take')", {}, 1, "ValueError: broken take"),
        ("import sws_python", {"MXSIM_NO_SWS": "1"}, 1, "No module named 'sws_python'"),
        ("from reaper_python import *; RPR_MX_GetTrackItemMute", {}, 1, "NameError"),
        ("from reaper_python import *; print(rpr_getfp('GetErrorCode'))", {"MXSIM_NO_SINK": "1"}, 1, "KeyError"),
    ],
)
def test_the_runner_exits_as_the_script_did(tmp_path, script, env, code, says):
    path = tmp_path / "script.py"
    path.write_text(script + "\n")
    run = subprocess.run([os.environ["MXHOST_PY"], "--plugin", os.environ["MX_BUILT_PLUGIN"], str(path)],
                         capture_output=True, text=True, env={**os.environ, **env}, timeout=120)
    assert run.returncode == code, run.stderr
    assert says in run.stdout + run.stderr
