/*
 * Measures a take's loudness as the host would play it. It reads the take's audio through the
 * host's audio accessor in chunks, applies item and take volume, pan and an active volume envelope
 * to each sample, and feeds the result to a libebur128 meter. Each read stops at the next
 * 0.4-second momentary and 3-second short-term boundary, so the meter is sampled there and the
 * running maxima keep their block index. After the last frame the same meter gives integrated
 * loudness, loudness range and, when asked, true peak. Each result goes only to the output
 * pointers the caller passed.
 */
#include "simhost/sws/loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "simhost/sws/host.h"
#include "simhost/sws/settings.h"
#include "simhost/sws/state.h"

namespace sws::loudness {

namespace {

// What the extension reports for minus infinity.
constexpr double FLOOR = -150.0;
// Momentary block n ends at frame llround(0.4 * (n + 1) * rate); at 48000 Hz block 0 ends at frame
// 19200.
constexpr double MOMENTARY = 0.4;   // seconds per momentary block
// At 44100 Hz short-term window 0 ends at frame 132300 and window 1 at frame 264600.
constexpr double SHORT_TERM = 3.0;  // seconds per short-term block
// Caps each accessor read, so the buffer never holds more than 4096 frames times the channel
// count.
constexpr long long CHUNK = 4096;       // frames read from the accessor at once

// NaN, infinities and anything at or below -150 all become -150: silence that the meter reports as
// -inf comes out as -150, while -23.4 passes unchanged.
double floored(double lufs) { return std::isfinite(lufs) && lufs > FLOOR ? lufs : FLOOR; }

// Output channels of the take after its channel mode: mono modes give one channel,
// pair modes two, the others the source's own count.
int output_channels(MediaItem_Take* take, int source_channels) {
  const int mode = static_cast<int>(host::GetMediaItemTakeInfo_Value(take, "I_CHANMODE"));
  // Modes 2 to 66 give one channel and 67 and up give two; 0, 1 and negative values keep the
  // source's count.
  if (mode >= 2 && mode <= 66) return 1;
  if (mode >= 67) return 2;
  return source_channels;
}

// The gain applied to every sample before measuring: take and item volume, the take's
// pan (no pan law) and its volume envelope when that is active and has points.
struct Gain {
  // Product of take and item volume, applied to every channel.
  double volume = 1.0;
  // Linear pan gains, applied only to channels 0 and 1.
  double left = 1.0, right = 1.0;
  // Null means no envelope, and envelope_at then returns 1.
  TrackEnvelope* envelope = nullptr;
  int scaling = 0;
  // Item time is multiplied by this to get envelope time: 1 s into an item played at rate 2 reads
  // the envelope at 2 s.
  double play_rate = 1.0;

  // A non-finite scaled amplitude becomes 0, which silences that frame instead of passing NaN to
  // the meter.
  double envelope_at(double item_time, double rate) const {
    if (!envelope) return 1.0;
    double raw = 0, d1 = 0, d2 = 0, d3 = 0;
    host::Envelope_Evaluate(envelope, item_time * play_rate, rate, 1, &raw, &d1, &d2, &d3);
    const double amplitude = host::ScaleFromEnvelopeMode(scaling, raw);
    return std::isfinite(amplitude) ? amplitude : 0.0;
  }
};

// With pan 0.5, left becomes 0.5 and right 1.0; with pan -0.25, left is 1.0 and right 0.75. Pan is
// read only when there are two or more output channels, so a mono take ignores it. A play rate
// that is non-finite or not above zero counts as 1.
Gain gain_of(MediaItem_Take* take, MediaItem* item, int channels) {
  Gain g;
  g.volume = host::GetMediaItemTakeInfo_Value(take, "D_VOL") * host::GetMediaItemInfo_Value(item, "D_VOL");
  if (channels >= 2) {
    const double pan = std::clamp(host::GetMediaItemTakeInfo_Value(take, "D_PAN"), -1.0, 1.0);
    g.left = pan > 0 ? 1.0 - pan : 1.0;
    g.right = pan < 0 ? 1.0 + pan : 1.0;
  }
  const double rate = host::GetMediaItemTakeInfo_Value(take, "D_PLAYRATE");
  g.play_rate = std::isfinite(rate) && rate > 0 ? rate : 1.0;
  // The envelope functions are optional bindings; if any one is missing, the envelope is ignored
  // and the measurement still runs.
  TrackEnvelope* env = host::GetTakeEnvelopeByName ? host::GetTakeEnvelopeByName(take, "Volume") : nullptr;
  if (env && host::Envelope_Evaluate && host::ScaleFromEnvelopeMode && host::GetEnvelopeScalingMode) {
    // An envelope that is inactive or has no points leaves g.envelope null, so it has no effect on
    // the gain.
    const auto state = state::read(env);
    if (state && state->properties().active && !state->points.empty()) {
      g.envelope = env;
      g.scaling = host::GetEnvelopeScalingMode(env);
    }
  }
  return g;
}

// Covers only the host functions the analysis calls on every path; gain_of checks the envelope
// functions separately.
bool bound() {
  return host::ValidatePtr && host::GetMediaItemTake_Item && host::GetMediaItemTake_Source &&
         host::GetMediaSourceNumChannels && host::GetMediaSourceSampleRate && host::GetMediaItemInfo_Value &&
         host::GetMediaItemTakeInfo_Value && host::CreateTakeAudioAccessor && host::DestroyAudioAccessor &&
         host::GetAudioAccessorEndTime && host::GetAudioAccessorSamples;
}

// These deleters let unique_ptr release the accessor and the meter on every early return after
// they are created.
struct AccessorCloser {
  void operator()(AudioAccessor* a) const { host::DestroyAudioAccessor(a); }
};
struct StateCloser {
  void operator()(ebur128_state* s) const { ebur128_destroy(&s); }
};

// The running maximum of a series of block values, first block winning ties.
struct Maximum {
  // Starting at -150 at block 0 means a series with no value above -150 reports -150 at position
  // zero.
  double value = FLOOR;
  long long block = 0;
  void offer(double v, long long index) {
    if (v > value) value = v, block = index;
  }
};

// Writes only through non-null pointers, so a caller can ask for any subset of the results.
void put(double* out, double value) {
  if (out) *out = value;
}

}  // namespace

bool NF_AnalyzeTakeLoudness2(MediaItem_Take* take, bool analyzeTruePeak, double* lufsIntegratedOut,
                             double* rangeOut, double* truePeakOut, double* truePeakPosOut,
                             double* shortTermMaxOut, double* momentaryMaxOut, double* shortTermMaxPosOut,
                             double* momentaryMaxPosOut) {
  // A null take or an unbound host function returns false without reporting a fault.
  if (!take || !bound()) return false;
  // The extension reads the take and its source without checking them.
  if (!host::live(take, "MediaItem_Take*")) {
    settings::fault("NF_AnalyzeTakeLoudness2: not a live take");
    return false;
  }
  MediaItem* item = host::GetMediaItemTake_Item(take);
  PCM_source* source = host::GetMediaItemTake_Source(take);
  if (!source) {
    settings::fault("NF_AnalyzeTakeLoudness2: a take without a source");
    return false;
  }
  // A missing item fails quietly, unlike a missing source.
  if (!item) return false;
  const int rate = host::GetMediaSourceSampleRate(source);
  const int source_channels = host::GetMediaSourceNumChannels(source);
  if (rate < 1 || source_channels < 1) return false;
  // The meter is sized by the take's channel mode, not by the source's own channel count.
  const int channels = output_channels(take, source_channels);
  std::unique_ptr<AudioAccessor, AccessorCloser> accessor(host::CreateTakeAudioAccessor(take));
  if (!accessor) return false;

  int mode = EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_SAMPLE_PEAK;
  // True peak needs oversampling in the meter, so it is enabled only when the caller asks for it.
  if (analyzeTruePeak) mode |= EBUR128_MODE_TRUE_PEAK;
  std::unique_ptr<ebur128_state, StateCloser> meter(
      ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate), mode));
  if (!meter) return false;
  // The user's option, read at every analysis: a mono take counts as dual mono.
  if (channels == 1 && settings::dual_mono() && ebur128_set_channel(meter.get(), 0, EBUR128_DUAL_MONO) != EBUR128_SUCCESS)
    return false;

  const double length = host::GetAudioAccessorEndTime(accessor.get());
  // The 1e-9 absorbs rounding: a whole second computed as 44099.9999999999 still counts as 44100
  // frames. A non-finite or non-positive length gives 0 frames, skips the loop, and leaves every
  // result at its floor.
  const long long total =
      std::isfinite(length) && length > 0 ? static_cast<long long>(std::floor(length * rate + 1e-9)) : 0;
  const Gain gain = gain_of(take, item, channels);
  auto frame_at = [rate](double seconds) { return std::llround(seconds * rate); };

  Maximum momentary, short_term;
  // The linear sample peak after gain, and the item time of the first frame that reaches it.
  double peak = 0.0, peak_time = 0.0;
  long long next_block = 0, next_window = 0;  // indexes of the next momentary and short-term block
  std::vector<double> buffer;
  for (long long at = 0; at < total;) {
    // At 44100 Hz the first passes read 4096 frames each until frame 17640, where the momentary
    // value is taken for the first time.
    const long long block_end = frame_at(MOMENTARY * static_cast<double>(next_block + 1));
    const long long window_end = frame_at(SHORT_TERM * static_cast<double>(next_window + 1));
    // A block boundary that rounds onto the current frame still moves the loop on.
    const long long end = std::max(at + 1, std::min({total, at + CHUNK, block_end, window_end}));
    const int count = static_cast<int>(end - at);
    buffer.assign(static_cast<size_t>(count) * static_cast<size_t>(channels), 0.0);
    // On any return other than 1 the chunk is measured as silence rather than as stale buffer
    // contents.
    if (host::GetAudioAccessorSamples(accessor.get(), rate, channels, static_cast<double>(at) / rate, count,
                                      buffer.data()) != 1)
      std::fill(buffer.begin(), buffer.end(), 0.0);
    for (int f = 0; f < count; ++f) {
      const double item_time = static_cast<double>(at + f) / rate;
      // The envelope is evaluated once per frame and shared by all of that frame's channels.
      const double g = gain.volume * gain.envelope_at(item_time, rate);
      for (int c = 0; c < channels; ++c) {
        double& s = buffer[static_cast<size_t>(f) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        s *= g * (c == 0 ? gain.left : c == 1 ? gain.right : 1.0);
        if (!std::isfinite(s)) s = 0.0;
        if (std::fabs(s) > peak) peak = std::fabs(s), peak_time = item_time;
      }
    }
    // Frames are added before the boundary checks, so each reading includes the block's last
    // frame.
    ebur128_add_frames_double(meter.get(), buffer.data(), static_cast<size_t>(count));
    at = end;
    double value = 0;
    if (at >= block_end) {
      // A failed reading still advances the index, which keeps block indexes tied to time.
      if (ebur128_loudness_momentary(meter.get(), &value) == EBUR128_SUCCESS) momentary.offer(floored(value), next_block);
      ++next_block;
    }
    if (at >= window_end) {
      if (ebur128_loudness_shortterm(meter.get(), &value) == EBUR128_SUCCESS)
        short_term.offer(floored(value), next_window);
      ++next_window;
    }
  }

  double integrated = FLOOR, range = 0.0, true_peak = FLOOR;
  if (ebur128_loudness_global(meter.get(), &integrated) != EBUR128_SUCCESS) integrated = FLOOR;
  // A failed or non-finite range is reported as 0.
  if (ebur128_loudness_range(meter.get(), &range) != EBUR128_SUCCESS || !std::isfinite(range)) range = 0.0;
  if (analyzeTruePeak) {
    double highest = 0.0;
    for (int c = 0; c < channels; ++c) {
      double p = 0;
      if (ebur128_true_peak(meter.get(), static_cast<unsigned>(c), &p) == EBUR128_SUCCESS) highest = std::max(highest, p);
    }
    // The highest linear true peak over all channels, in dB: 0.5 gives 20·log10(0.5) ≈ -6.02. When
    // nothing is above zero the result is -150.
    true_peak = highest > 0 ? floored(20.0 * std::log10(highest)) : FLOOR;
  }

  // Maximum positions are in project time: momentary block 5 of an item at 10 s is reported at 10
  // + 5 × 0.4 = 12 s. The true-peak position stays item-relative and uses the sample peak's time.
  const double position = host::GetMediaItemInfo_Value(item, "D_POSITION");
  put(lufsIntegratedOut, floored(integrated));
  put(rangeOut, range);
  put(truePeakOut, true_peak);
  put(truePeakPosOut, analyzeTruePeak && peak > 0 ? peak_time : 0.0);
  put(shortTermMaxOut, short_term.value);
  put(momentaryMaxOut, momentary.value);
  put(shortTermMaxPosOut, position + SHORT_TERM * static_cast<double>(short_term.block));
  put(momentaryMaxPosOut, position + MOMENTARY * static_cast<double>(momentary.block));
  return true;
}

}  // namespace sws::loudness
