/*
 * Loads audio files with libsndfile into shared float frames and wraps them as the host's file
 * source, which the session registers live when it is made or duplicated. Takes read that audio
 * through view_of, which maps take time through start offset and play rate into source frames, and
 * folds channels by the take's channel mode into the wanted output channels. take_audio
 * interpolates linearly between neighbouring frames, and take_peaks reduces time windows to
 * per-channel extremes and a zero-crossing frequency. Helpers write sine tones and spoken text to
 * files and read files back.
 */
#include "simhost/model/source.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "simhost/host/host.h"
#include "simhost/model/model.h"

namespace sim {

namespace {

// The host's type text and the file's sample width for a libsndfile format; compressed
// formats have no fixed width.
struct FormatFacts {
  const char* type;
  int bits;
};

// The container (major part) picks the type text, and an unknown container reads "RAW". The width
// comes from the encoding (sub part) only for uncompressed containers. For example, WAV with
// PCM_24 gives {"WAVE", 24}, OGG with OPUS gives {"OPUS", 0}, and FLAC reports 0 whatever its
// encoding.
FormatFacts facts_of(int format) {
  const int major = format & SF_FORMAT_TYPEMASK;
  const int sub = format & SF_FORMAT_SUBMASK;
  const char* type = "WAVE";
  bool compressed = false;
  switch (major) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_W64: type = "WAVE"; break;
    case SF_FORMAT_AIFF: type = "AIFF"; break;
    case SF_FORMAT_FLAC: type = "FLAC"; compressed = true; break;
    case SF_FORMAT_OGG:
      // Inside an OGG container, an Opus encoding is reported as OPUS and any other encoding as
      // VORBIS.
      type = sub == SF_FORMAT_OPUS ? "OPUS" : "VORBIS";
      compressed = true;
      break;
#ifdef SF_FORMAT_MPEG
    case SF_FORMAT_MPEG: type = "MP3"; compressed = true; break;
#endif
    case SF_FORMAT_CAF: type = "CAF"; break;
    case SF_FORMAT_AU: type = "AU"; break;
    default: type = "RAW"; break;
  }
  int bits = 0;
  if (!compressed) {
    switch (sub) {
      case SF_FORMAT_PCM_S8:
      case SF_FORMAT_PCM_U8:
      case SF_FORMAT_ULAW:
      case SF_FORMAT_ALAW: bits = 8; break;
      case SF_FORMAT_PCM_16: bits = 16; break;
      case SF_FORMAT_PCM_24: bits = 24; break;
      case SF_FORMAT_PCM_32:
      case SF_FORMAT_FLOAT: bits = 32; break;
      case SF_FORMAT_DOUBLE: bits = 64; break;
      default: bits = 0; break;
    }
  }
  return {type, bits};
}

// The result of one load: audio shared by every source copied from it, plus the type text and
// sample width from facts_of.
struct Loaded {
  std::shared_ptr<const SourceAudio> audio;
  std::string type;
  int bits = 0;
};

// The whole file as float frames; false when libsndfile cannot read it as audio.
bool load(const std::string& path, Loaded& out) {
  struct stat st{};
  // An empty path, a missing file, anything but a regular file, and a zero-byte file are turned
  // away before libsndfile is asked.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return false;
  auto audio = std::make_shared<SourceAudio>();
  // A header with no channels, no sample rate or a negative frame count fails the load; the file
  // is still closed below.
  bool ok = info.channels > 0 && info.samplerate > 0 && info.frames >= 0;
  if (ok) {
    audio->channels = info.channels;
    audio->sample_rate = info.samplerate;
    audio->format = info.format;
    // Read in blocks: a header may claim more frames than the file holds.
    if (info.frames > 0 && info.frames < (sf_count_t{1} << 34) / info.channels)
      audio->frames.reserve(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    // Each read appends got × channels samples, so a short last block adds only what it holds, and
    // reading stops at the first empty read.
    std::vector<float> block(static_cast<size_t>(4096) * static_cast<size_t>(info.channels));
    for (;;) {
      const sf_count_t got = sf_readf_float(file, block.data(), 4096);
      if (got <= 0) break;
      audio->frames.insert(audio->frames.end(), block.begin(),
                           block.begin() + static_cast<std::ptrdiff_t>(got * info.channels));
    }
    // A file cut off before its first sample frame (libsndfile shortens what the header
    // claims to what is there) holds no audio to play; neither does an empty one.
    if (audio->frames.empty()) ok = false;
    // A read error after some frames still fails the whole load, so a partly read file never
    // becomes a source.
    if (sf_error(file) != SF_ERR_NO_ERROR) ok = false;
  }
  // `out` is written only on success; on failure the caller's Loaded stays as it was.
  if (ok) {
    const FormatFacts facts = facts_of(info.format);
    out.audio = std::move(audio);
    out.type = facts.type;
    out.bits = facts.bits;
  }
  sf_close(file);
  return ok;
}

}  // namespace

// Only the describing getters and audio() carry data; the sample, peak and state methods are
// empty.
class FileSource final : public PCM_source {
 public:
  FileSource(std::string path, Loaded loaded) : path_(std::move(path)), loaded_(std::move(loaded)) {}

  // The copy shares the same audio through its Loaded copy and keeps the availability flag. It is
  // registered live so the session's live checks accept it.
  PCM_source* Duplicate() override {
    auto* copy = new FileSource(path_, loaded_);
    copy->available_ = available_;
    Host::get().session().adopt_source(copy);
    return copy;
  }
  bool IsAvailable() override { return available_; }
  void SetAvailable(bool available) override { available_ = available; }
  const char* GetType() override { return loaded_.type.c_str(); }
  const char* GetFileName() override { return path_.c_str(); }
  // A name that fails to load leaves path and audio untouched and returns false. On success both
  // are replaced, so type, channel count and length can all change.
  bool SetFileName(const char* newfn) override {
    Loaded loaded;
    if (!newfn || !load(newfn, loaded)) return false;
    path_ = newfn;
    loaded_ = std::move(loaded);
    return true;
  }
  int GetNumChannels() override { return loaded_.audio->channels; }
  double GetSampleRate() override { return loaded_.audio->sample_rate; }
  // Whole frames divided by the rate: 96000 stereo samples at 48000 Hz are 48000 frames, which is
  // 1 second.
  double GetLength() override {
    const SourceAudio& a = *loaded_.audio;
    return static_cast<double>(a.frames.size() / static_cast<size_t>(a.channels)) / a.sample_rate;
  }
  int GetBitsPerSample() override { return loaded_.bits; }
  int PropertiesWindow(HWND) override { return 0; }
  void GetSamples(PCM_source_transfer_t*) override {}
  void GetPeakInfo(PCM_source_peaktransfer_t*) override {}
  void SaveState(ProjectStateContext*) override {}
  int LoadState(const char*, ProjectStateContext*) override { return -1; }
  void Peaks_Clear(bool) override {}
  int PeaksBuild_Begin() override { return 0; }
  int PeaksBuild_Run() override { return 0; }
  void PeaksBuild_Finish() override {}

  const SourceAudio& audio() const { return *loaded_.audio; }

 private:
  std::string path_;
  Loaded loaded_;  // shared with duplicates: the samples never change, only which ones a source holds
  bool available_ = true;
};

// Only a loadable file yields a source; otherwise null is returned and nothing is registered.
PCM_source* open_file_source(const std::string& path) {
  Loaded loaded;
  if (!load(path, loaded)) return nullptr;
  PCM_source* source = new FileSource(path, std::move(loaded));
  Host::get().session().adopt_source(source);
  return source;
}

// Null for null or for any source not made here, because the dynamic_cast fails; such sources give
// callers no audio.
const SourceAudio* audio_of(PCM_source* source) {
  auto* file = dynamic_cast<FileSource*>(source);
  return file ? &file->audio() : nullptr;
}

namespace {

// How one output channel is made of source channels: a weighted sum, empty for silence.
struct Term {
  size_t channel;
  float weight;
};
using Mix = std::vector<std::vector<Term>>;

// The take's channels after its channel mode, as sums of source channels.
Mix mode_channels(int mode, int source_channels) {
  // Mode 1 swaps the first two channels, keeping the rest, when there are at least two; a mono
  // source falls through to pass-through. Mode 2 averages all channels into one. Modes 3 to 66
  // pick source channel mode−3, and 67 and up pick the pair starting at mode−67. A pick past the
  // source's channels is silent. For stereo, mode 4 gives {channel 1} and mode 68 gives {channel
  // 1, silence}.
  const auto single = [&](int c) { return c < source_channels ? std::vector<Term>{{static_cast<size_t>(c), 1.0f}} : std::vector<Term>{}; };
  Mix mix;
  if (mode == 1 && source_channels >= 2) {
    mix = {single(1), single(0)};
    for (int c = 2; c < source_channels; ++c) mix.push_back(single(c));
  } else if (mode == 2) {
    std::vector<Term> sum;
    for (int c = 0; c < source_channels; ++c) sum.push_back({static_cast<size_t>(c), 1.0f / static_cast<float>(source_channels)});
    mix = {sum};
  } else if (mode >= 3 && mode <= 66) {
    mix = {single(mode - 3)};
  } else if (mode >= 67) {
    mix = {single(mode - 67), single(mode - 66)};
  } else {
    for (int c = 0; c < source_channels; ++c) mix.push_back(single(c));
  }
  return mix;
}

// The take's channels delivered as `wanted` channels: a mono take goes to every
// channel, a wider one folds down to one channel as an average or keeps its first
// channels; channels the take lacks are silent.
Mix output_channels(const Mix& take, int wanted) {
  // Negative `wanted` yields no outputs, and a take with no channels yields silent ones. A stereo
  // take at wanted 1 gives one output with each weight halved, the average of both channels. At
  // wanted 4, outputs 0 and 1 get the two channels and 2 and 3 stay silent.
  Mix out(static_cast<size_t>(std::max(wanted, 0)));
  if (take.empty()) return out;
  for (size_t r = 0; r < out.size(); ++r) {
    if (take.size() == 1) {
      out[r] = take[0];
    } else if (wanted == 1) {
      for (const auto& channel : take)
        for (Term t : channel) out[r].push_back({t.channel, t.weight / static_cast<float>(take.size())});
    } else if (r < take.size()) {
      out[r] = take[r];
    }
  }
  return out;
}

// Sums weight × sample over the terms; an empty term list gives 0, which is silence.
inline float mixed(const std::vector<Term>& terms, const float* frame) {
  float v = 0;
  for (Term t : terms) v += t.weight * frame[t.channel];
  return v;
}

// Where a take's time lands in its source.
struct TakeView {
  // `frames` counts source frames, `offset` and `length` are seconds, `rate` is the take's play
  // rate, and `mix` holds one term list per output channel.
  const SourceAudio* audio = nullptr;
  size_t frames = 0;
  double offset = 0, rate = 1, length = 0;
  Mix mix;
  bool ok() const { return audio && audio->channels > 0 && audio->sample_rate > 0; }
};

TakeView view_of(const MediaItem_Take* take, int channels) {
  TakeView v;
  // Returns a view that is not ok for a missing take, a take without an item or source, or a
  // source the session no longer holds live, so freed source memory is not read. Sources of other
  // kinds fail at ok() below.
  if (!take || !take->item || !take->source || !Host::get().session().is_live(take->source, "PCM_source*")) return v;
  v.audio = audio_of(take->source);
  if (!v.ok()) return v;
  v.frames = v.audio->frames.size() / static_cast<size_t>(v.audio->channels);
  // A non-finite offset, rate or length, and a non-positive rate, fall back to 0, 1 and 0 so the
  // arithmetic below stays finite; a negative length counts as 0.
  v.offset = std::isfinite(take->start_offset) ? take->start_offset : 0.0;
  v.rate = std::isfinite(take->play_rate) && take->play_rate > 0 ? take->play_rate : 1.0;
  v.length = std::isfinite(take->item->length) ? std::max(take->item->length, 0.0) : 0.0;
  v.mix = output_channels(mode_channels(take->chan_mode, v.audio->channels), channels);
  return v;
}

}  // namespace

// The channel mode's own width, independent of any output count (mode 2 gives 1); 0 when the take
// has no readable audio.
int take_channels(const MediaItem_Take* take) {
  const TakeView v = view_of(take, 0);
  return v.ok() ? static_cast<int>(mode_channels(take->chan_mode, v.audio->channels).size()) : 0;
}

std::vector<float> take_audio(const MediaItem_Take* take, double start, size_t count, int rate, int channels) {
  // Output is zeroed first, so every early return and every skipped sample reads as silence;
  // samples are interleaved, count × channels.
  std::vector<float> out(count * static_cast<size_t>(std::max(channels, 0)), 0.0f);
  const TakeView v = view_of(take, channels);
  if (!v.ok() || rate <= 0 || channels <= 0 || !std::isfinite(start)) return out;
  const size_t nch = static_cast<size_t>(v.audio->channels);
  const float* data = v.audio->frames.data();
  const double sr = v.audio->sample_rate;
  for (size_t i = 0; i < count; ++i) {
    // t is seconds from the item start; times outside [0, length) stay silent.
    const double t = start + static_cast<double>(i) / rate;
    if (t < 0 || t >= v.length) continue;
    // Source position in frames: offset 0.5 s, rate 2, t 0.25 s and 44100 Hz give (0.5 + 0.5) ×
    // 44100 = 44100.
    double pos = (v.offset + t * v.rate) * sr;
    const double nearest = std::round(pos);
    // A position within 1e-6 of a whole frame is snapped to it, so float error does not cause an
    // interpolation with a tiny fraction.
    if (std::fabs(pos - nearest) < 1e-6) pos = nearest;
    if (pos < 0 || pos > static_cast<double>(v.frames - 1) || v.frames == 0) continue;
    const size_t f = static_cast<size_t>(pos);
    const float frac = static_cast<float>(pos - static_cast<double>(f));
    const float* a = data + f * nch;
    // At the last frame, `b` is the same frame, so interpolation holds that frame's value.
    const float* b = f + 1 < v.frames ? a + nch : a;
    for (size_t c = 0; c < v.mix.size(); ++c) {
      const float x = mixed(v.mix[c], a);
      // Linear interpolation between the mixed frames f and f+1; a fraction of 0 skips mixing the
      // second frame.
      out[i * static_cast<size_t>(channels) + c] = frac == 0.0f ? x : x + frac * (mixed(v.mix[c], b) - x);
    }
  }
  return out;
}

// Returns -1 without readable audio, 0 for bad arguments, and otherwise `count`. Block j, channel
// c is at index j × channels + c in each array.
int take_peaks(const MediaItem_Take* take, double peakrate, double start, int channels, int count, double* maxima,
               double* minima, double* spectral) {
  const TakeView v = view_of(take, channels);
  if (!v.ok()) return -1;
  if (channels <= 0 || count <= 0 || !maxima || !minima || !(peakrate > 0) || !std::isfinite(peakrate) ||
      !std::isfinite(start))
    return 0;
  const size_t nch = static_cast<size_t>(v.audio->channels);
  const size_t outch = static_cast<size_t>(channels);
  const float* data = v.audio->frames.data();
  const double sr = v.audio->sample_rate;
  // The source frames the item shows: from the offset for the item's length.
  const double first_shown = std::max(0.0, std::ceil(v.offset * sr - 1e-6));
  const double end_shown = std::min(static_cast<double>(v.frames), std::ceil((v.offset + v.length * v.rate) * sr - 1e-6));
  // Window j covers frames [frame_at(t0), frame_at(t1)) within the shown range: at peakrate 100,
  // 1000 Hz, offset 0 and rate 1, window 0 covers frames 0 to 9.
  const auto frame_at = [&](double t) { return std::ceil((v.offset + t * v.rate) * sr - 1e-6); };
  for (int j = 0; j < count; ++j) {
    const double t0 = start + j / peakrate, t1 = start + (j + 1) / peakrate;
    double a = std::max(frame_at(t0), first_shown);
    double b = std::min(frame_at(t1), end_shown);
    // A window narrower than a sample shows the sample it falls on.
    if (b <= a && t0 >= 0 && t0 < v.length) {
      a = std::floor((v.offset + t0 * v.rate) * sr + 1e-6);
      b = a + 1;
      if (a < first_shown || a >= end_shown) b = a;
    }
    double* mx = maxima + static_cast<size_t>(j) * outch;
    double* mn = minima + static_cast<size_t>(j) * outch;
    int crossings = 0;
    // An empty window reports 0 as both maximum and minimum on every channel.
    if (b <= a) {
      std::fill(mx, mx + outch, 0.0);
      std::fill(mn, mn + outch, 0.0);
    } else {
      const size_t fa = static_cast<size_t>(a), fb = static_cast<size_t>(b);
      for (size_t c = 0; c < outch; ++c) {
        // A non-empty window has at least one frame, so the infinities are always replaced.
        // Crossings are counted on output channel 0 only, between consecutive frames in the
        // window, as a change between negative and non-negative.
        float hi = -INFINITY, lo = INFINITY, previous = 0;
        for (size_t f = fa; f < fb; ++f) {
          const float x = mixed(v.mix[c], data + f * nch);
          hi = std::max(hi, x);
          lo = std::min(lo, x);
          if (c == 0 && f > fa && ((previous < 0) != (x < 0))) ++crossings;
          previous = x;
        }
        mx[c] = hi;
        mn[c] = lo;
      }
    }
    if (spectral) {
      // A frequency estimate from the first channel's zero crossings; no tonality measure.
      const double seconds = b > a ? (b - a) / sr : 0.0;
      // Each cycle crosses zero twice: 20 crossings in 0.01 s give 1000 Hz. The estimate is capped
      // at 32767 and stored as a whole number in every channel's slot of the block.
      const double hz = seconds > 0 ? crossings / (2.0 * seconds) : 0.0;
      const int word = static_cast<int>(std::min(hz, 32767.0));
      for (size_t c = 0; c < outch; ++c) spectral[static_cast<size_t>(j) * outch + c] = word;
    }
  }
  return count;
}

std::vector<float> sine_frames(double hz, double amplitude, double seconds, int rate, int channels) {
  // Seconds × rate is rounded: 0.5 s at 44101 Hz gives 22051 frames. Non-finite or non-positive
  // seconds, or a non-positive rate, give no frames. Each channel gets the same sample.
  const size_t frames = seconds > 0 && rate > 0 && std::isfinite(seconds) ? static_cast<size_t>(std::llround(seconds * rate)) : 0;
  const size_t nch = channels > 0 ? static_cast<size_t>(channels) : 0;
  std::vector<float> out(frames * nch);
  for (size_t i = 0; i < frames; ++i) {
    const float v = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
    for (size_t c = 0; c < nch; ++c) out[i * nch + c] = v;
  }
  return out;
}

std::string write_audio_file(const std::string& path, const std::vector<float>& interleaved, int channels, int rate,
                             int sndfile_format) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = sndfile_format;
  // An empty string means success; anything else is the message. sf_format_check turns away
  // container and encoding pairs libsndfile cannot write, and the channel check comes before the
  // division below.
  if (channels <= 0 || rate <= 0 || !sf_format_check(&info)) return "unsupported audio format for " + path;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return "cannot write " + path + ": " + sf_strerror(nullptr);
  // Full-scale floats stay at full scale in integer files rather than wrapping.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  // Only whole frames are written; a trailing partial frame in `interleaved` is dropped.
  const sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / static_cast<size_t>(channels));
  const sf_count_t written = sf_writef_float(file, interleaved.data(), frames);
  const int closed = sf_close(file);
  // Success needs every frame written and a clean close.
  return written == frames && closed == 0 ? std::string() : "short write to " + path;
}

ToneWritten write_tone_file(const char* path, double hz, double amplitude, double seconds, long long rate,
                            long long channels, int bits) {
  // The container comes from the extension, ignoring case: flac gives FLAC, aif or aiff give AIFF,
  // and anything else, including no extension, gives WAV. A bits value of 0 selects float samples.
  const char* dot = std::strrchr(path, '.');
  std::string ext = dot ? dot + 1 : "";
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const int container = ext == "flac" ? SF_FORMAT_FLAC : ext == "aif" || ext == "aiff" ? SF_FORMAT_AIFF : SF_FORMAT_WAV;
  // WAV keeps 8-bit samples unsigned.
  const int encoding = bits == 0    ? SF_FORMAT_FLOAT
                       : bits == 8  ? (container == SF_FORMAT_WAV ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_S8)
                       : bits == 16 ? SF_FORMAT_PCM_16
                       : bits == 24 ? SF_FORMAT_PCM_24
                       : bits == 32 ? SF_FORMAT_PCM_32
                                    : 0;
  if (!encoding) return {ToneWritten::bad_argument, "write_tone: bits must be 8, 16, 24, 32 or \"float\""};
  // Checked after the encoding, so a bad width is reported before a bad rate. `!(seconds >= 0)`
  // also turns away NaN.
  if (rate < 1 || rate > 768000 || channels < 1 || channels > 64 || !(seconds >= 0) || seconds > 10800)
    return {ToneWritten::bad_argument, "write_tone: rate 1..768000, channels 1..64, seconds 0..10800"};
  // The bounds just checked keep both values within int.
  const int r = static_cast<int>(rate), n = static_cast<int>(channels);
  std::string error = write_audio_file(path, sine_frames(hz, amplitude, seconds, r, n), n, r, container | encoding);
  if (error.empty()) return {ToneWritten::ok, {}};
  return {ToneWritten::not_written, std::move(error)};
}

// An unreadable file yields a default-constructed SourceAudio.
SourceAudio read_audio_file(const std::string& path) {
  Loaded loaded;
  return load(path, loaded) ? *loaded.audio : SourceAudio{};
}

bool speak_to_file(const std::string& path, const std::string& text, const std::string& voice, int amplitude) {
  const std::string amp = std::to_string(amplitude);
  // The child runs espeak-ng, found on PATH, writing the speech to `path`; "--" ends the options,
  // so text beginning with '-' is spoken. A failed exec exits 127, which the parent's status check
  // counts as failure. Success needs exit status 0 and a written file that loads with at least one
  // channel.
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    execlp("espeak-ng", "espeak-ng", "-v", voice.c_str(), "-a", amp.c_str(), "-w", path.c_str(), "--",
           text.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  return read_audio_file(path).channels > 0;
}

}  // namespace sim
