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


def seconds(fn):
    """Process time of one call, from a collected heap."""
    gc.collect()
    start = time.process_time()
    fn()
    return time.process_time() - start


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

ok, peaks = mx.peak_list(item)
assert ok
count = len(peaks)
assert count >= 3599999, "one record per millisecond"
assert sorted(peaks[0]) == ["MaxPeak", "MinPeak", "Time"]
assert mx.py_get_pooled_count() == 0, "the list was released"
del peaks


# Both sides make their list and drop it within the time.
def native():
    ok, made = mx.peak_list(item)
    assert ok and len(made) == count


def plain():
    made = [{"Time": i * 0.001, "MaxPeak": -6.0, "MinPeak": -80.0} for i in range(count)]
    assert len(made) == count


# Each round times both sides one right after the other, and the round with the median
# ratio is reported: the machine's speed changes from moment to moment, and a ratio within
# one round shares it where the best times of separate rounds would not.
rounds = sorted(((seconds(native), seconds(plain)) for _ in range(5)), key=lambda r: r[0] / r[1])
native_seconds, plain_seconds = rounds[2]
print("one-hour peak list into Python dicts, %d records: module %.2f s, plain Python dicts %.2f s: %.2fx, "
      "the median of 5 rounds (%.2fx to %.2fx) (goal at most 3x)"
      % (count, native_seconds, plain_seconds, native_seconds / plain_seconds, rounds[0][0] / rounds[0][1],
         rounds[4][0] / rounds[4][1]))
os.remove(path)
