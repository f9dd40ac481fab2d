// Loudness of a take as the host plays it, measured with libebur128.
#pragma once

struct MediaItem_Take;

namespace sws::loudness {

// False for a null take, one without audio (MIDI), or when the measurement cannot start.
// A dead take, or one without a source, is a fault the real extension would not survive:
// reported to the host, then false. Any output may be null. A mono take is measured as
// dual mono when the user's option says so.
bool NF_AnalyzeTakeLoudness2(MediaItem_Take* take, bool analyzeTruePeak, double* lufsIntegratedOut,
                             double* rangeOut, double* truePeakOut, double* truePeakPosOut,
                             double* shortTermMaxOut, double* momentaryMaxOut, double* shortTermMaxPosOut,
                             double* momentaryMaxPosOut);

}  // namespace sws::loudness
