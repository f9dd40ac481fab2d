"""The user settings of the SWS extension from a Python script: sim_python switches the
host's lock on take envelopes and the dual-mono option, both off again after a reset."""

import math

import sim_python as sim
from mixvale_cobalt import GetErrorCode, MX_SetMediaItemRIDEFORM
from reaper_python import RPR_CountTakes, RPR_GetActiveTake
from session_content import add_item, add_tracks, tone
from sws_python import NF_AnalyzeTakeLoudness2

ERR_SET_FAILED = 14


def momentary_max(take):
    return NF_AnalyzeTakeLoudness2(take, False, 0, 0, 0, 0, 0, 0, 0, 0)[8]


def test_dual_mono_counts_a_mono_take_twice_until_a_reset(tmp_path):
    (track,) = add_tracks("line")
    take = RPR_GetActiveTake(add_item(track, tone(tmp_path / "a.wav", 1.0)))
    plain = momentary_max(take)
    sim.sws_dual_mono(True)
    assert abs(momentary_max(take) - plain - 10 * math.log10(2)) < 0.01
    sim.reset()
    (track,) = add_tracks("line")
    assert momentary_max(RPR_GetActiveTake(add_item(track, tone(tmp_path / "a.wav", 1.0)))) == plain


def test_a_locked_take_envelope_fails_the_ride(tmp_path):
    (track,) = add_tracks("line")
    item = add_item(track, tone(tmp_path / "a.wav", 0.5))
    sim.lock_take_envelopes(True)
    MX_SetMediaItemRIDEFORM(item, 1)
    assert GetErrorCode() == ERR_SET_FAILED
    assert RPR_CountTakes(item) == 1  # nothing rendered
    sim.reset()
    (track,) = add_tracks("line")
    item = add_item(track, tone(tmp_path / "b.wav", 0.5))
    MX_SetMediaItemRIDEFORM(item, 1)
    assert GetErrorCode() == 0
    assert RPR_CountTakes(item) == 2
