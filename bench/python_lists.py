"""Speed of reading a record list into Python values: the peak list of a one-hour line
read through our module into a list of dicts, against plain Python building the same
3,600,000 dicts. Run by the Python runner (scripts/bench.sh)."""

import gc
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))
import sim_python as sim  # noqa: E402
from mixvale_cobalt import Cobalt  # noqa: E402
from reaper_python import *  # noqa: E402,F401,F403


def seconds(fn, rounds):
    """Best process time of a few rounds, so that neither side pays alone for memory
    fresh from the system."""
    best = float("inf")
    for _ in range(rounds):
        gc.collect()
        start = time.process_time()
        fn()
        best = min(best, time.process_time() - start)
    return best


path = RPR_GetResourcePath() + "/one_hour.wav"
sim.write_tone(path, 440, 0.5, 3600, 48000, 1)
RPR_InsertTrackAtIndex(0, False)
track = RPR_GetTrack(0, 0)
RPR_SetOnlyTrackSelected(track)
RPR_Main_OnCommand(40914, 0)  # make it the current track
RPR_SetEditCurPos(0, False, False)
assert RPR_InsertMedia(path, 0) == 1
item = RPR_GetTrackMediaItem(track, 0)
mx = Cobalt()

peaks = []


def native():
    global peaks
    peaks = []
    ok, peaks = mx.peak_list(item)
    assert ok


count = 0
native_seconds = seconds(native, 3)
count = len(peaks)
assert count >= 3599999, "one record per millisecond"
assert sorted(peaks[0]) == ["MaxPeak", "MinPeak", "Time"]
assert mx.py_get_pooled_count() == 0, "the list was released"
peaks = []


def plain():
    made = [{"Time": i * 0.001, "MaxPeak": -6.0, "MinPeak": -80.0} for i in range(count)]
    assert len(made) == count


plain_seconds = seconds(plain, 3)
print("one-hour peak list into Python dicts, %d records: module %.2f s, plain Python dicts %.2f s: %.2fx (goal at most 3x)"
      % (count, native_seconds, plain_seconds, native_seconds / plain_seconds))
os.remove(path)
