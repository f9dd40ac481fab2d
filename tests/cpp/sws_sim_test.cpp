// The SWS extension stand-in as the plug-in meets it: every function found through the
// host's lookup by name and called there, or through its script adapter; the session
// it works on is built in the simulated host's model.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "definitions.h"
#include "harness.h"
#include "simhost/model/source.h"
#include "tests/support/audio_fixture.h"

// Opaque handle type: declared but never defined here, so the tests only pass its pointers between
// the envelope functions and compare them with null.
struct BR_Envelope;

namespace mxtest {
namespace {

// Sample rate for every file written and for turning frame counts into seconds in take_of: 57600
// mono samples are 1.2 s.
constexpr int RATE = 48000;
// Level the analysis reports when there is nothing to measure, such as silence or no whole block.
// Tests compare against it with EXPECT_EQ, so it must match exactly.
constexpr double FLOOR = -150.0;

using Analyze = bool (*)(MediaItem_Take*, bool, double*, double*, double*, double*, double*, double*, double*,
                         double*);
using EnvAlloc = BR_Envelope* (*)(TrackEnvelope*, bool);
using EnvFree = bool (*)(BR_Envelope*, bool);
using EnvGetProperties = void (*)(BR_Envelope*, bool*, bool*, bool*, bool*, int*, int*, double*, double*, double*,
                                  int*, bool*, int*);
using EnvSetProperties = void (*)(BR_Envelope*, bool, bool, bool, bool, int, int, bool, int*);
using EnvSortPoints = void (*)(BR_Envelope*);
using EnvCountPoints = int (*)(BR_Envelope*);
using EnvGetPoint = bool (*)(BR_Envelope*, int, double*, double*, int*, bool*, double*);
using EnvSetPoint = bool (*)(BR_Envelope*, int, double, double, int, bool, double);
using EnvDeletePoint = bool (*)(BR_Envelope*, int);

// Amplitude factor to decibels, used for expected gains: db(2.0) is about 6.02 and db(0.2) about
// -13.98.
double db(double factor) { return 20.0 * std::log10(factor); }

// Collects one analysis call's eight outputs and its return value. Every field starts at zero, so
// an output the call leaves unwritten reads as 0.
struct Loudness {
  // The bool the analysis function returns.
  bool ok = false;
  // The *_pos fields come back in project seconds for the maxima: the tests expect the item
  // position plus an offset within the take.
  double integrated = 0, range = 0, true_peak = 0, true_peak_pos = 0, short_term = 0, momentary = 0,
         short_term_pos = 0, momentary_pos = 0;
};

// Tone segments laid end to end: (seconds, amplitude) of a 1 kHz sine.
using Segments = std::vector<std::pair<double, double>>;

// Fixture that writes generated sine audio to files, builds items, takes and take envelopes in the
// simulated session, and calls the extension functions looked up by name through api<>.
class SwsTest : public HostTest {
 public:  // case tables call these through the fixture
  // Appends one audio::sine block per segment, in order. For example, {{2.0, 0.01}, {0.8, 0.1}}
  // gives 2 s quiet, then 0.8 s at ten times that amplitude.
  std::vector<float> tone(const Segments& segments, int channels = 1) {
    std::vector<float> out;
    for (const auto& [seconds, amplitude] : segments) {
      const auto part = audio::sine(1000.0, amplitude, seconds, RATE, channels);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }

  // An item at `position` as long as the audio (or `length`), one take holding it.
  MediaItem_Take* take_of(const std::vector<float>& frames, int channels, double position = 0.0,
                          double length = -1.0) {
    // The per-fixture counter gives each file its own name, so two takes in one test never write
    // to the same path.
    const std::string path = scratch_folder("sws-audio") + "/take" + std::to_string(files_++) + ".wav";
    // WAV with float samples at RATE, so the amplitudes written are what the analysis reads.
    audio::write(path, frames, channels, RATE, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    MediaItem* item = session().add_item(add_track());
    item->position = position;
    // Frames per channel divided by RATE gives seconds: 115200 stereo samples are 57600 frames, or
    // 1.2 s. A length of 0 or more overrides this, so an item can show less than its audio, as the
    // envelope tests do with 4 s of audio in a 2 s item.
    item->length = length >= 0 ? length : static_cast<double>(frames.size() / static_cast<size_t>(channels)) / RATE;
    MediaItem_Take* take = session().add_take(item);
    take->source = sim::open_file_source(path);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void. A failed open still returns the take.
    EXPECT_NE(take->source, nullptr) << path;
    return take;
  }

  // Looks the function up by name on each call and passes the address of each field in the
  // declared order: integrated, range, true peak and its position, then short-term max, momentary
  // max, and the two max positions.
  Loudness analyze(MediaItem_Take* take, bool true_peak = false) {
    Loudness l;
    l.ok = api<Analyze>("NF_AnalyzeTakeLoudness2")(take, true_peak, &l.integrated, &l.range, &l.true_peak,
                                                   &l.true_peak_pos, &l.short_term, &l.momentary, &l.short_term_pos,
                                                   &l.momentary_pos);
    return l;
  }

  // Raw envelope values as the host stores them for an amplitude.
  double raw(bool fader, double amplitude) {
    // Fader-scaled envelopes store values through the host's ScaleToEnvelopeMode with mode 1;
    // other envelopes store the amplitude itself. Tests compare stored values with raw(), so they
    // never depend on the scaling curve.
    return fader ? api<double (*)(int, double)>("ScaleToEnvelopeMode")(1, amplitude) : amplitude;
  }

  TrackEnvelope* volume_envelope(MediaItem_Take* take, bool fader, const std::vector<std::pair<double, double>>& points,
                                 int shape = 1) {
    // Adds a "Volume" envelope to the take. Point times are taken as given, in take time, and
    // values are stored in raw form for the chosen scaling.
    TrackEnvelope* env = session().add_envelope(take, "Volume");
    env->fader_scaling = fader;
    for (const auto& [time, amplitude] : points) env->points.push_back({time, raw(fader, amplitude), shape, 0, false});
    return env;
  }

 private:
  // Number of files this fixture has written; it only grows.
  int files_ = 0;
};

// ---- loudness -------------------------------------------------------------------------

TEST_F(SwsTest, SineAtMinus20DbfsIsAboutMinus23Lufs) {
  // An item at 3 s holding 2 s of a 0.1-amplitude sine, analysed with true peak on.
  MediaItem_Take* take = take_of(tone({{2.0, 0.1}}), 1, 3.0);
  const Loudness l = analyze(take, true);
  ASSERT_TRUE(l.ok);
  // A 1 kHz sine at amplitude 0.1 measures about -23 LUFS in both momentary and integrated terms.
  EXPECT_NEAR(l.momentary, -23.0, 0.2);
  EXPECT_NEAR(l.integrated, -23.0, 0.2);
  // The true peak of amplitude 0.1 is 20·log10(0.1), or -20 dB.
  EXPECT_NEAR(l.true_peak, -20.0, 0.2);
  // The bounds 0 to 2 are the take's own span, not the item's project span of 3 to 5 s.
  EXPECT_GE(l.true_peak_pos, 0.0);
  EXPECT_LE(l.true_peak_pos, 2.0);
  // A steady tone has no spread of loudness, so the range is near 0 LU.
  EXPECT_NEAR(l.range, 0.0, 0.5);
  EXPECT_EQ(l.short_term, FLOOR) << "no short-term window under 3 s";
  // With no short-term block measured, the position is the item start, 3.0 s.
  EXPECT_EQ(l.short_term_pos, 3.0);
}

TEST_F(SwsTest, StereoCountsBothChannelsAndMonoStaysMono) {
  // The same 1.2 s tone, once as one channel and once copied on two channels.
  const Loudness mono = analyze(take_of(tone({{1.2, 0.1}}, 1), 1));
  const Loudness stereo = analyze(take_of(tone({{1.2, 0.1}}, 2), 2));
  ASSERT_TRUE(mono.ok && stereo.ok);
  // Stereo sums the power of both equal channels, so it is about 10·log10(2) ≈ 3.01 LU louder.
  EXPECT_NEAR(stereo.momentary - mono.momentary, 10.0 * std::log10(2.0), 0.05);
}

TEST_F(SwsTest, MaximaAreFoundInTheirBlocksAndPlacedInProjectTime) {
  // A loud block from 2.8 s inside a louder stretch from 2.0 to 5.0 s of a 6 s take.
  const auto frames = tone({{2.0, 0.01}, {0.8, 0.1}, {0.4, 0.2}, {1.8, 0.1}, {1.0, 0.01}});
  const Loudness l = analyze(take_of(frames, 1, 10.0));
  ASSERT_TRUE(l.ok);
  // The loudest momentary block holds only amplitude 0.2, twice 0.1, so it reads -23 + 6.02 LUFS.
  EXPECT_NEAR(l.momentary, -23.0 + db(2.0), 0.2);
  // 2.8 s is exactly seven 0.4 s blocks from the take start, so one whole block covers the 0.2
  // stretch. Adding the item position 10 gives 12.8, and the 1e-9 tolerance requires exact block
  // placement.
  EXPECT_NEAR(l.momentary_pos, 10.0 + 2.8, 1e-9);
  // Short-term blocks do not overlap: 0 to 3 s holds 0.2 s at 0.2 and 0.8 s at 0.1, the
  // block from 3 s holds as much at 0.2 and 1.8 s at 0.1, and wins.
  EXPECT_NEAR(l.short_term_pos, 10.0 + 3.0, 1e-9);
  // Over the block from 3 to 6 s: 0.2 s at 0.2, 1.8 s at 0.1 and 1 s at 0.01 give 0.008 + 0.018 +
  // 0.0001 = 0.0261.
  const double power = 0.2 * 0.2 * 0.2 + 1.8 * 0.1 * 0.1 + 1.0 * 0.01 * 0.01;  // amplitude² × seconds
  // The mean power 0.0261 / 3 = 0.0087 is 0.87 of the 0.1² reference that reads -23, so the
  // expected level is about -23.6 LUFS.
  EXPECT_NEAR(l.short_term, -23.0 + 10.0 * std::log10(power / 3.0 / (0.1 * 0.1)), 0.2);
}

// Whole 3 s blocks from the take start, none overlapping and none shorter: a loud second
// that straddles a block boundary is split between two blocks, and the 2 s after the last
// whole block count for nothing.
TEST_F(SwsTest, ShortTermBlocksAreWholeAndDoNotOverlap) {
  // Each case gives the audio, the expected short-term maximum and its block start. In the first
  // case the loud second spans 2.4 to 3.4 s: the first block gets 0.6 s of it and wins over the
  // second block's 0.4 s. In the last case, 0.02 is 0.2 × 0.1, so the first block reads -23 +
  // db(0.2) ≈ -37 LUFS. The loud 2 s from 6 s on lie outside any whole block.
  struct Case {
    const char* what;
    Segments audio;
    double level;     // of the loudest block, LUFS
    double position;  // its start, seconds from the item start
  } cases[] = {
      {"loud across the boundary at 3 s", {{2.4, 0.01}, {1.0, 0.1}, {2.6, 0.01}},
       -23.0 + 10 * std::log10(0.6 / 3 + 2.4 / 3 * 0.01), 0.0},
      {"loud in the second block", {{3.5, 0.01}, {1.0, 0.1}, {1.5, 0.01}},
       -23.0 + 10 * std::log10(1.0 / 3 + 2.0 / 3 * 0.01), 3.0},
      {"loud only after the last whole block", {{3.0, 0.02}, {3.0, 0.01}, {2.0, 0.1}}, -23.0 + db(0.2), 0.0},
  };
  // Every case is placed at 4 s, so expected positions are 4 plus the block start.
  for (const Case& c : cases) {
    const Loudness l = analyze(take_of(tone(c.audio), 1, 4.0));
    ASSERT_TRUE(l.ok) << c.what;
    EXPECT_NEAR(l.short_term, c.level, 0.2) << c.what;
    EXPECT_NEAR(l.short_term_pos, 4.0 + c.position, 1e-9) << c.what;
  }
}

// The user's dual-mono option counts a mono take twice, about 3 LU louder; it is read
// at every analysis, and stereo takes are as they were.
TEST_F(SwsTest, DualMonoCountsAMonoTakeAsTwoChannels) {
  // The same 1.2 s tone as a mono file, as a stereo file, and as a stereo file read through one
  // channel.
  MediaItem_Take* mono = take_of(tone({{1.2, 0.1}}, 1), 1);
  MediaItem_Take* stereo = take_of(tone({{1.2, 0.1}}, 2), 2);
  MediaItem_Take* left_only = take_of(tone({{1.2, 0.1}}, 2), 2);
  left_only->chan_mode = 3;  // the left channel alone: a mono take of a stereo source
  // Reference readings with dual mono still off.
  const Loudness mono_off = analyze(mono), stereo_off = analyze(stereo), left_off = analyze(left_only);
  // Turned on after the takes exist; the later readings change, so the option is read per analysis
  // and not fixed when a take is made.
  host().sws_dual_mono(true);
  const Loudness mono_on = analyze(mono), stereo_on = analyze(stereo), left_on = analyze(left_only);
  EXPECT_NEAR(mono_on.momentary - mono_off.momentary, 10.0 * std::log10(2.0), 0.01);
  EXPECT_NEAR(mono_on.integrated - mono_off.integrated, 10.0 * std::log10(2.0), 0.01);
  EXPECT_NEAR(left_on.momentary - left_off.momentary, 10.0 * std::log10(2.0), 0.01);
  // Exact equality: stereo results are untouched.
  EXPECT_EQ(stereo_on.momentary, stereo_off.momentary);
  // A doubled mono line matches the same line on two channels, because both now sum two equal
  // powers.
  EXPECT_NEAR(mono_on.momentary, stereo_on.momentary, 0.01) << "a mono line as loud as the same line in stereo";
  host().sws_dual_mono(false);
  // Turning it off gives back the first reading exactly.
  EXPECT_EQ(analyze(mono).momentary, mono_off.momentary);
  host().sws_dual_mono(true);
  // Left on before the reset; the reset itself must turn it off.
  host().reset_session();
  // A fresh take of the same audio in the new session measures exactly like the first mono
  // reading.
  EXPECT_EQ(analyze(take_of(tone({{1.2, 0.1}}, 1), 1)).momentary, mono_off.momentary) << "off after a reset";
}

TEST_F(SwsTest, SilenceAndTakesWithoutWholeBlocks) {
  // Each case says whether the momentary and short-term maxima should come back as FLOOR. 0.39 s
  // is just under one 0.4 s momentary block, and 2.9 s is just under one 3 s short-term window.
  // Exactly 3.0 s yields one whole short-term block.
  struct Case {
    const char* what;
    Segments audio;
    bool momentary_floor, short_term_floor;
  } cases[] = {
      {"digital silence", {{3.6, 0.0}}, true, true},
      {"shorter than one momentary block", {{0.39, 0.1}}, true, true},
      {"shorter than a short-term window", {{2.9, 0.1}}, false, true},
      {"one short-term window", {{3.0, 0.1}}, false, false},
  };
  for (const Case& c : cases) {
    // Items are placed at 7 s, so a floor position must be the item start, 7.0.
    const Loudness l = analyze(take_of(tone(c.audio), 1, 7.0));
    ASSERT_TRUE(l.ok) << c.what;
    EXPECT_EQ(l.momentary == FLOOR, c.momentary_floor) << c.what << ": " << l.momentary;
    EXPECT_EQ(l.short_term == FLOOR, c.short_term_floor) << c.what << ": " << l.short_term;
    if (c.momentary_floor) {
      EXPECT_EQ(l.momentary_pos, 7.0) << c.what;
    }
    if (c.short_term_floor) {
      EXPECT_EQ(l.short_term_pos, 7.0) << c.what;
    }
  }
  // One second of zeros, analysed with true peak on.
  const Loudness silent = analyze(take_of(tone({{1.0, 0.0}}), 1), true);
  // Both integrated loudness and true peak of digital silence read FLOOR, not minus infinity.
  EXPECT_EQ(silent.integrated, FLOOR);
  EXPECT_EQ(silent.true_peak, FLOOR);
}

// A null take is refused; a take without a source, or a dead one, is read unchecked by
// the real extension and would bring the host down: here a violation that fails a test.
TEST_F(SwsTest, NoAudioNoMeasurement) {
  // A null take returns false without recording a violation.
  EXPECT_FALSE(analyze(nullptr).ok);
  EXPECT_TRUE(host().take_violations().empty());
  // A take on an item that never had a source.
  MediaItem_Take* empty = session().add_take(session().add_item(add_track()));
  // A take whose item is deleted next; the test keeps the now-dead pointer.
  MediaItem_Take* dead = take_of(tone({{1.0, 0.1}}), 1);
  session().delete_item(dead->item);
  // Each bad take must fail the call and leave one violation naming the analysis function.
  for (MediaItem_Take* take : {empty, dead}) {
    EXPECT_FALSE(analyze(take).ok);
    const auto violations = host().take_violations();
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_NE(violations[0].find("NF_AnalyzeTakeLoudness2"), std::string::npos) << violations[0];
  }
  // Every output may be left out.
  MediaItem_Take* good = take_of(tone({{0.8, 0.1}}), 1);
  // With true peak on and all eight outputs null, the call still succeeds.
  EXPECT_TRUE(api<Analyze>("NF_AnalyzeTakeLoudness2")(good, true, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                       nullptr, nullptr));
}

TEST_F(SwsTest, TakeAndItemVolumeAndTakePanScaleTheAudio) {
  // A channel count, take and item volumes, take pan, and the gain expected on each channel.
  struct Case {
    int channels;
    double take_volume, item_volume, pan;
    // The cases show the rules. A mono take ignores pan. A volume of -1 measures like 1, since
    // power is unchanged. Pan scales only the opposite channel by 1 - |pan|: pan 1 silences the
    // left, pan -0.5 halves the right, and volume 2 with pan 0.25 gives 1.5 on the left and 2 on
    // the right.
    double left, right;  // the gains the take applies to each channel
  } cases[] = {
      {1, 0.5, 1.0, 0.0, 0.5, 0.5},   {1, 0.5, 0.5, 0.0, 0.25, 0.25}, {1, -1.0, 1.0, 0.0, 1.0, 1.0},
      {1, 1.0, 1.0, 1.0, 1.0, 1.0},   {2, 1.0, 1.0, 1.0, 0.0, 1.0},   {2, 1.0, 1.0, -0.5, 1.0, 0.5},
      {2, 2.0, 1.0, 0.25, 1.5, 2.0},
  };
  for (const Case& c : cases) {
    MediaItem_Take* take = take_of(tone({{1.2, 0.1}}, c.channels), c.channels);
    // The same take is measured before and after, so only the volume and pan settings differ.
    const Loudness before = analyze(take);
    take->volume = c.take_volume;
    take->pan = c.pan;
    take->item->volume = c.item_volume;
    const Loudness after = analyze(take);
    ASSERT_TRUE(before.ok && after.ok);
    // Mono power is the gain squared. Stereo averages both channels' power because they carry
    // equal tones: for the last case, (2.25 + 4) / 2 = 3.125, or about +4.95 dB.
    const double power = c.channels == 1 ? c.left * c.left : (c.left * c.left + c.right * c.right) / 2.0;
    EXPECT_NEAR(after.momentary - before.momentary, 10.0 * std::log10(power), 0.02)
        << c.channels << " channels, volume " << c.take_volume << " x " << c.item_volume << ", pan " << c.pan;
  }
}

TEST_F(SwsTest, ActiveVolumeEnvelopeWithPointsShapesTheLoudness) {
  // Runs every combination of scaled or unscaled storage and play rate 1 or 2.
  for (const bool fader : {true, false}) {
    for (const double play_rate : {1.0, 2.0}) {
      // Twice the amplitude over 0.8 to 1.2 s of item time, in take time.
      MediaItem_Take* take = take_of(tone({{4.0, 0.1}}), 1, 1.0, 2.0);
      take->play_rate = play_rate;
      const Loudness plain = analyze(take);
      TrackEnvelope* env =
          volume_envelope(take, fader, {{0.0, 1.0}, {0.8 * play_rate, 2.0}, {1.2 * play_rate, 1.0}});
      const Loudness shaped = analyze(take);
      ASSERT_TRUE(plain.ok && shaped.ok);
      // The doubled stretch adds db(2) to the loudest momentary block.
      EXPECT_NEAR(shaped.momentary - plain.momentary, db(2.0), 0.05) << "fader " << fader << " rate " << play_rate;
      // The maximum lands at item start 1.0 plus 0.8 item seconds, whatever the play rate.
      EXPECT_NEAR(shaped.momentary_pos, 1.0 + 0.8, 1e-9) << "fader " << fader << " rate " << play_rate;

      // Both checks expect the exact unshaped reading.
      env->active = false;
      EXPECT_NEAR(analyze(take).momentary, plain.momentary, 1e-9) << "an inactive envelope counts for nothing";
      env->active = true;
      env->points.clear();
      EXPECT_NEAR(analyze(take).momentary, plain.momentary, 1e-9) << "nor does one without points";
    }
  }
}

// ---- envelope handles -----------------------------------------------------------------

class SwsEnvelopeTest : public SwsTest {
 public:
  // A take at 5 s with play rate 2 and a fader-scaled volume envelope with three points.
  void SetUp() override {
    // Rebuilds the take and envelope. Some tests call SetUp again to start over in the same test,
    // which replaces take and env.
    SwsTest::SetUp();
    take = take_of(tone({{4.0, 0.1}}), 1, 5.0, 2.0);
    take->play_rate = 2.0;
    // Take-time points 0, 1 and 3 at rate 2 are 0, 0.5 and 1.5 item seconds, all with shape 0,
    // stored fader-scaled.
    env = volume_envelope(take, true, {{0.0, 1.0}, {1.0, 0.5}, {3.0, 2.0}}, 0);
    env->points[1].selected = true;
    // The last point gets shape 5 with tension 0.25, which the handle reports as its bezier.
    env->points[2].shape = 5;
    env->points[2].tension = 0.25;
  }

  // Positions come back in item seconds, or in project seconds when project_time is true.
  BR_Envelope* alloc(bool project_time = false) { return api<EnvAlloc>("BR_EnvAlloc")(env, project_time); }
  // Returns true only when a commit actually wrote to the envelope; see
  // WritesOnlyWhenSomethingChanged.
  bool free(BR_Envelope* h, bool commit) { return api<EnvFree>("BR_EnvFree")(h, commit); }
  int count(BR_Envelope* h) { return api<EnvCountPoints>("BR_EnvCountPoints")(h); }
  // id -1 appends a point; any other id must name an existing point.
  bool set(BR_Envelope* h, int id, double position, double value, int shape = 0, bool selected = false,
           double bezier = 0.0) {
    return api<EnvSetPoint>("BR_EnvSetPoint")(h, id, position, value, shape, selected, bezier);
  }
  struct Point {
    bool ok;
    double position, value;
    int shape;
    bool selected;
    double bezier;
  };
  Point get(BR_Envelope* h, int id) {
    // Filled with values the function would not write itself, so the tests can see which outputs
    // it wrote.
    Point p{false, -1, -1, -1, true, -1};
    p.ok = api<EnvGetPoint>("BR_EnvGetPoint")(h, id, &p.position, &p.value, &p.shape, &p.selected, &p.bezier);
    return p;
  }
  std::vector<double> positions(BR_Envelope* h) {
    std::vector<double> out;
    // count(h) is re-read on each pass through the host function.
    for (int i = 0; i < count(h); ++i) out.push_back(get(h, i).position);
    return out;
  }

  // Both are set by SetUp and replaced each time it runs again.
  MediaItem_Take* take = nullptr;
  TrackEnvelope* env = nullptr;
};

TEST_F(SwsEnvelopeTest, PointsReadInSecondsFromTheItemAndAsAmplitudes) {
  for (const bool project_time : {false, true}) {
    BR_Envelope* h = alloc(project_time);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(count(h), 3);
    // Project time adds the item position, 5 s.
    const double offset = project_time ? 5.0 : 0.0;
    const double expected[][2] = {{0.0, 1.0}, {0.5, 0.5}, {1.5, 2.0}};
    for (int i = 0; i < 3; ++i) {
      const Point p = get(h, i);
      EXPECT_TRUE(p.ok);
      EXPECT_NEAR(p.position, offset + expected[i][0], 1e-12) << i;
      EXPECT_NEAR(p.value, expected[i][1], 1e-9) << i;
    }
    EXPECT_TRUE(get(h, 1).selected);
    EXPECT_EQ(get(h, 2).shape, 5);
    EXPECT_DOUBLE_EQ(get(h, 2).bezier, 0.25);
    // A commit with nothing changed returns false.
    EXPECT_FALSE(free(h, true));
  }
}

TEST_F(SwsEnvelopeTest, EditsReachTheEnvelopeOnCommitAndUntouchedPointsStayExact) {
  // Project time at a rate whose conversion does not round-trip exactly.
  take->item->position = 5.3;
  take->play_rate = 1.3;
  env->points[2].time = 2.9;
  // Copies of the stored points to compare against after the commit.
  const EnvelopePoint first = env->points[0], far = env->points[2];
  BR_Envelope* h = alloc(true);
  // Project 6.05 s is item 0.75 s, which is take time 0.975; the value 0.25 is an amplitude.
  ASSERT_TRUE(set(h, 1, 5.3 + 0.75, 0.25, 1, false, 0.0));
  // Appended at item 1.9 s, or take time 2.47, which is before the far point at 2.9.
  ASSERT_TRUE(set(h, -1, 5.3 + 1.9, 1.5));
  EXPECT_TRUE(free(h, true));
  ASSERT_EQ(env->points.size(), 4u);
  // An untouched point keeps its exact stored time and value.
  EXPECT_EQ(env->points[0].time, first.time);
  EXPECT_EQ(env->points[0].value, first.value);
  EXPECT_NEAR(env->points[1].time, 0.75 * 1.3, 1e-12) << "item time times the play rate";
  EXPECT_NEAR(env->points[1].value, raw(true, 0.25), 1e-12);
  EXPECT_EQ(env->points[1].shape, 1);
  EXPECT_FALSE(env->points[1].selected);
  // After the commit the appended point sits in time order, between the edited one and the far
  // one.
  EXPECT_NEAR(env->points[2].time, 1.9 * 1.3, 1e-12) << "sorted into place";
  EXPECT_NEAR(env->points[2].value, raw(true, 1.5), 1e-12);
  // Exact equality: the far point is written back from what was read, not converted there and
  // back.
  EXPECT_EQ(env->points[3].time, far.time) << "untouched: exactly as read";
  EXPECT_EQ(env->points[3].value, far.value);
  EXPECT_EQ(env->points[3].shape, 5);
  EXPECT_EQ(env->points[3].tension, 0.25);

  BR_Envelope* again = alloc();
  // A fresh handle reads the stored raw value back as the amplitude 0.25. It is freed without a
  // commit.
  EXPECT_NEAR(get(again, 1).value, 0.25, 1e-9) << "read back through the host";
  free(again, false);
}

TEST_F(SwsEnvelopeTest, WritesOnlyWhenSomethingChanged) {
  // Each case applies an edit through the handle, commits or not, and says whether the host
  // envelope should change.
  struct Case {
    const char* what;
    bool (*edit)(SwsEnvelopeTest&, BR_Envelope*);
    bool commit, writes;
  } cases[] = {
      {"nothing", [](SwsEnvelopeTest&, BR_Envelope*) { return true; }, true, false},
      {"a point set to what it was",
       [](SwsEnvelopeTest& t, BR_Envelope* h) {
         const Point p = t.get(h, 1);
         return t.set(h, 1, p.position, p.value, p.shape, p.selected, p.bezier);
       },
       true, false},
      {"sorting sorted points",
       [](SwsEnvelopeTest& t, BR_Envelope* h) {
         t.api<EnvSortPoints>("BR_EnvSortPoints")(h);
         return true;
       },
       true, false},
      {"properties set as they were",
       [](SwsEnvelopeTest& t, BR_Envelope* h) {
         // These arguments match the envelope that SetUp builds: active, visible, unarmed, not in
         // a lane, height 0, default shape 0, fader-scaled.
         t.api<EnvSetProperties>("BR_EnvSetProperties")(h, true, true, false, false, 0, 0, true, nullptr);
         return true;
       },
       true, false},
      {"a moved point", [](SwsEnvelopeTest& t, BR_Envelope* h) { return t.set(h, 1, 0.6, 0.5, 0, true, 0.0); }, true,
       true},
      {"a moved point, not committed",
       [](SwsEnvelopeTest& t, BR_Envelope* h) { return t.set(h, 1, 0.6, 0.5, 0, true, 0.0); }, false, false},
      {"a deleted point",
       [](SwsEnvelopeTest& t, BR_Envelope* h) { return t.api<EnvDeletePoint>("BR_EnvDeletePoint")(h, 0); }, true,
       true},
      {"armed",
       [](SwsEnvelopeTest& t, BR_Envelope* h) {
         // Differs from the state above only in arming, which alone makes a write.
         t.api<EnvSetProperties>("BR_EnvSetProperties")(h, true, true, true, false, 0, 0, true, nullptr);
         return true;
       },
       true, true},
  };
  for (const Case& c : cases) {
    // A fresh take and envelope for each case, so the cases do not affect one another.
    SetUp();
    const auto points_before = env->points.size();
    const double time_before = env->points[1].time;
    const bool armed_before = env->armed;
    // The counter of arrange redraws: a write must request a redraw, and a commit that writes
    // nothing must not.
    const int redraws = session().update_arrange_count;
    BR_Envelope* h = alloc();
    ASSERT_TRUE(c.edit(*this, h)) << c.what;
    EXPECT_EQ(free(h, c.commit), c.writes) << c.what;
    EXPECT_EQ(session().update_arrange_count > redraws, c.writes) << c.what << ": redrawn after writing";
    const bool host_changed =
        env->points.size() != points_before || env->points[1].time != time_before || env->armed != armed_before;
    EXPECT_EQ(host_changed, c.writes) << c.what;
    // A freed handle is unknown afterwards, whether or not it was committed, so a second free
    // returns false.
    EXPECT_FALSE(free(h, true)) << c.what << ": the handle is gone after freeing";
  }
}

// With the user's lock on take envelopes, a commit writes nothing and says so; the lock
// is off again after a reset.
TEST_F(SwsEnvelopeTest, ALockedTakeEnvelopeKeepsItsPoints) {
  // Turns on the lock on take envelopes for the session.
  host().lock_take_envelopes(true);
  const std::vector<EnvelopePoint> before = env->points;
  const int redraws = session().update_arrange_count;
  BR_Envelope* h = alloc();
  ASSERT_TRUE(set(h, 1, 0.6, 0.25));
  // Tries to deactivate, hide and arm the envelope as well as move a point.
  api<EnvSetProperties>("BR_EnvSetProperties")(h, false, false, true, false, 0, 0, true, nullptr);
  EXPECT_FALSE(free(h, true));
  ASSERT_EQ(env->points.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(env->points[i].time, before[i].time) << i;
    EXPECT_EQ(env->points[i].value, before[i].value) << i;
  }
  // The envelope keeps its earlier active, visible and unarmed state.
  EXPECT_TRUE(env->active && env->visible && !env->armed);
  // A refused commit causes no redraw.
  EXPECT_EQ(session().update_arrange_count, redraws);

  host().lock_take_envelopes(false);
  h = alloc();
  ASSERT_TRUE(set(h, 1, 0.6, 0.25));
  EXPECT_TRUE(free(h, true)) << "unlocked, the same edit is written";
  host().lock_take_envelopes(true);
  // The lock is left on across the reset; SetUp then builds a new take in the new session.
  host().reset_session();
  SetUp();
  h = alloc();
  ASSERT_TRUE(set(h, 1, 0.6, 0.25));
  EXPECT_TRUE(free(h, true)) << "a reset unlocks";
}

TEST_F(SwsEnvelopeTest, IdsAfterDeletingAndAppending) {
  BR_Envelope* h = alloc();
  // Deleting point 1 leaves the points at 0.0 and 1.5.
  EXPECT_TRUE(api<EnvDeletePoint>("BR_EnvDeletePoint")(h, 1));
  EXPECT_EQ(count(h), 2);
  EXPECT_NEAR(get(h, 1).position, 1.5, 1e-12) << "the later point moved down";
  // -1, the count 2, and 100 are all out of range for deletion.
  for (int bad : {-1, 2, 100}) EXPECT_FALSE(api<EnvDeletePoint>("BR_EnvDeletePoint")(h, bad)) << bad;
  // An id equal to the count does not append, and neither does any negative id except -1.
  EXPECT_FALSE(set(h, 2, 1.0, 1.0)) << "only -1 appends";
  EXPECT_FALSE(set(h, -2, 1.0, 1.0));
  EXPECT_TRUE(set(h, -1, 0.2, 1.0));
  // An appended point stays at the end of the handle until it is sorted.
  EXPECT_EQ(positions(h), (std::vector<double>{0.0, 1.5, 0.2})) << "appended unsorted";
  // With only three points, id 3 is out of range. Every output is zeroed, overwriting the sentinel
  // values set in get.
  const Point missing = get(h, 3);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.position, 0.0);
  EXPECT_EQ(missing.value, 0.0);
  EXPECT_EQ(missing.shape, 0);
  EXPECT_FALSE(missing.selected);
  EXPECT_EQ(missing.bezier, 0.0);
  free(h, false);
}

TEST_F(SwsEnvelopeTest, SortingIsStableByPosition) {
  BR_Envelope* h = alloc();
  // Equal positions told apart by value; their order must survive the sort.
  ASSERT_TRUE(set(h, -1, 0.25, 0.1));
  ASSERT_TRUE(set(h, -1, 0.1, 0.2));
  ASSERT_TRUE(set(h, -1, 0.25, 0.3));
  ASSERT_TRUE(set(h, 0, 0.25, 0.4));
  api<EnvSortPoints>("BR_EnvSortPoints")(h);
  EXPECT_EQ(positions(h), (std::vector<double>{0.1, 0.25, 0.25, 0.25, 0.5, 1.5}));
  std::vector<double> values;
  for (int i = 0; i < count(h); ++i) values.push_back(get(h, i).value);
  EXPECT_NEAR(values[1], 0.4, 1e-9);
  EXPECT_NEAR(values[2], 0.1, 1e-9);
  EXPECT_NEAR(values[3], 0.3, 1e-9);
  EXPECT_TRUE(free(h, true));
  // The commit writes them in the sorted order, stored fader-scaled.
  ASSERT_EQ(env->points.size(), 6u);
  EXPECT_NEAR(env->points[1].value, raw(true, 0.4), 1e-12);
  EXPECT_NEAR(env->points[2].value, raw(true, 0.1), 1e-12);
  EXPECT_NEAR(env->points[3].value, raw(true, 0.3), 1e-12);

  // Enough equal positions for a sort that is not stable to show it.
  h = alloc();
  while (count(h) > 0) api<EnvDeletePoint>("BR_EnvDeletePoint")(h, 0);
  // 60 points cycling through positions 0.07, 0.17 and 0.27, with values rising as i rises, so
  // within each position a stable sort leaves the values increasing.
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(set(h, -1, 0.07 + 0.1 * (i % 3), 0.01 * i));
  api<EnvSortPoints>("BR_EnvSortPoints")(h);
  double last_position = -1, last_value = -1;
  for (int i = 0; i < count(h); ++i) {
    const Point p = get(h, i);
    // Points at equal positions must keep rising values; positions must never fall.
    if (p.position == last_position) {
      EXPECT_GT(p.value, last_value) << "point " << i;
    }
    EXPECT_GE(p.position, last_position) << "point " << i;
    last_position = p.position, last_value = p.value;
  }
  free(h, false);
}

TEST_F(SwsEnvelopeTest, PointShapesAndBezier) {
  // The envelope's default shape, which new points fall back on.
  env->default_shape = 2;
  BR_Envelope* h = alloc();
  // Appended as point 3 with shape 9 and a bezier of 0.5.
  ASSERT_TRUE(set(h, -1, 1.0, 1.0, 9, false, 0.5));
  EXPECT_EQ(get(h, 3).shape, 2) << "a new point with an unknown shape gets the default shape";
  // Since the shape became 2, not 5, the bezier is dropped.
  EXPECT_EQ(get(h, 3).bezier, 0.0) << "bezier only for shape 5";
  // Point 2 already has shape 5; the unknown shape 7 leaves it at 5, but the bezier -0.5 is taken.
  ASSERT_TRUE(set(h, 2, 1.5, 2.0, 7, false, -0.5));
  EXPECT_EQ(get(h, 2).shape, 5) << "an existing point keeps its shape for an unknown one";
  EXPECT_EQ(get(h, 2).bezier, -0.5);
  // Shape 0 clears the bezier.
  ASSERT_TRUE(set(h, 2, 1.5, 2.0, 0, false, -0.5));
  EXPECT_EQ(get(h, 2).bezier, 0.0);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // A NaN position and an infinite value are both refused, so the count stays at 4.
  EXPECT_FALSE(set(h, 1, nan, 1.0));
  EXPECT_FALSE(set(h, -1, 1.0, inf));
  EXPECT_EQ(count(h), 4);
  free(h, false);
}

// Every output starts at -7 or false, so a value the call left unwritten stands out.
struct Properties {
  bool active = false, visible = false, armed = false, in_lane = false;
  int lane_height = -7, default_shape = -7;
  double min = -7, max = -7, center = -7;
  int type = -7;
  bool fader = false;
  int ai = -7;
};

TEST_F(SwsEnvelopeTest, PropertiesReadAndSet) {
  // Every property is set away from SetUp's values, so the reads prove they come from the
  // envelope.
  env->active = false;
  env->armed = true;
  env->in_lane = true;
  env->lane_height = 40;
  env->default_shape = 3;
  env->ai_options = 2;
  auto read = [this](BR_Envelope* h) {
    Properties p;
    api<EnvGetProperties>("BR_EnvGetProperties")(h, &p.active, &p.visible, &p.armed, &p.in_lane, &p.lane_height,
                                                  &p.default_shape, &p.min, &p.max, &p.center, &p.type, &p.fader,
                                                  &p.ai);
    return p;
  };
  BR_Envelope* h = alloc();
  Properties p = read(h);
  EXPECT_FALSE(p.active);
  EXPECT_TRUE(p.visible);
  EXPECT_TRUE(p.armed);
  EXPECT_TRUE(p.in_lane);
  EXPECT_EQ(p.lane_height, 40);
  EXPECT_EQ(p.default_shape, 3);
  // A volume envelope reports range 0 to 2, center 1 and type 0.
  EXPECT_EQ(p.min, 0.0);
  EXPECT_EQ(p.max, 2.0);
  EXPECT_EQ(p.center, 1.0);
  EXPECT_EQ(p.type, 0);
  EXPECT_TRUE(p.fader);
  EXPECT_EQ(p.ai, 2);
  // Outputs may be null.
  api<EnvGetProperties>("BR_EnvGetProperties")(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, nullptr, nullptr, nullptr, nullptr);

  auto set_properties = api<EnvSetProperties>("BR_EnvSetProperties");
  // The default shape 6 is also out of range, so only active, visible and lane height change.
  int options = 7;  // outside -1..6: ignored
  set_properties(h, true, false, false, false, 10, 6, true, &options);
  p = read(h);
  EXPECT_TRUE(p.active);
  EXPECT_FALSE(p.visible);
  EXPECT_EQ(p.lane_height, 10);
  EXPECT_EQ(p.default_shape, 3) << "a shape outside 0..5 is ignored";
  EXPECT_EQ(p.ai, 2);
  options = 4;
  // In-range shape 5 and options 4 are both taken.
  set_properties(h, true, false, false, false, 10, 5, true, &options);
  EXPECT_EQ(read(h).ai, 4);
  EXPECT_EQ(read(h).default_shape, 5);
  // The same call with a null options pointer.
  set_properties(h, true, false, false, false, 10, 5, true, nullptr);
  EXPECT_EQ(read(h).ai, 4) << "no options pointer, no change";
  // The commit writes every changed property; fader scaling was passed as true and stays on.
  EXPECT_TRUE(free(h, true));
  EXPECT_TRUE(env->active);
  EXPECT_FALSE(env->visible);
  EXPECT_FALSE(env->armed);
  EXPECT_EQ(env->lane_height, 10);
  EXPECT_EQ(env->default_shape, 5);
  EXPECT_EQ(env->ai_options, 4);
  EXPECT_TRUE(env->fader_scaling);
}

TEST_F(SwsEnvelopeTest, FaderScalingIsForVolumeOnlyAndValuesFollowIt) {
  TrackEnvelope* pan = session().add_envelope(take, "Pan");
  pan->points.push_back({0.0, -0.5, 0, 0, false});
  // A handle on the pan envelope, in item time.
  BR_Envelope* h = api<EnvAlloc>("BR_EnvAlloc")(pan, false);
  // Asks for fader scaling, which a pan envelope does not take.
  api<EnvSetProperties>("BR_EnvSetProperties")(h, true, true, false, false, 0, 0, true, nullptr);
  Properties p;
  api<EnvGetProperties>("BR_EnvGetProperties")(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &p.min,
                                                &p.max, &p.center, &p.type, &p.fader, nullptr);
  EXPECT_FALSE(p.fader);
  // A pan envelope reports type 2 and range -1 to 1.
  EXPECT_EQ(p.type, 2);
  EXPECT_EQ(p.min, -1.0);
  EXPECT_EQ(p.max, 1.0);
  EXPECT_EQ(get(h, 0).value, -0.5) << "pan values are not scaled";
  free(h, true);
  // After the commit the pan envelope is still unscaled.
  EXPECT_FALSE(pan->fader_scaling);

  // Turning fader scaling off stores the same amplitudes unscaled.
  h = alloc();
  // Turns off fader scaling on the volume envelope; every other property matches its current
  // state.
  api<EnvSetProperties>("BR_EnvSetProperties")(h, true, true, false, false, 0, 0, false, nullptr);
  EXPECT_TRUE(free(h, true));
  EXPECT_FALSE(env->fader_scaling);
  // The points keep their amplitudes, 0.5 and 2, now stored as plain values.
  EXPECT_NEAR(env->points[1].value, 0.5, 1e-9);
  EXPECT_NEAR(env->points[2].value, 2.0, 1e-9);
}

TEST_F(SwsEnvelopeTest, UnknownHandlesAnswerFalseZeroAndMinusOne) {
  // A handle that was allocated and then freed.
  BR_Envelope* freed = alloc();
  free(freed, false);
  int stack_object = 0;
  // A null handle, a freed one, and the address of a local int that was never allocated as a
  // handle.
  for (BR_Envelope* h : {static_cast<BR_Envelope*>(nullptr), freed, reinterpret_cast<BR_Envelope*>(&stack_object)}) {
    Properties p;
    // These are set to true first, so the check shows the call wrote false.
    p.active = p.visible = p.armed = p.in_lane = p.fader = true;
    api<EnvGetProperties>("BR_EnvGetProperties")(h, &p.active, &p.visible, &p.armed, &p.in_lane, &p.lane_height,
                                                  &p.default_shape, &p.min, &p.max, &p.center, &p.type, &p.fader,
                                                  &p.ai);
    EXPECT_FALSE(p.active || p.visible || p.armed || p.in_lane || p.fader);
    EXPECT_EQ(p.lane_height, 0);
    EXPECT_EQ(p.default_shape, 0);
    EXPECT_EQ(p.min, 0.0);
    EXPECT_EQ(p.type, -1);
    EXPECT_EQ(p.ai, -1);
    EXPECT_EQ(count(h), 0);
    EXPECT_FALSE(get(h, 0).ok);
    EXPECT_FALSE(set(h, -1, 0.0, 1.0));
    EXPECT_FALSE(api<EnvDeletePoint>("BR_EnvDeletePoint")(h, 0));
    api<EnvSortPoints>("BR_EnvSortPoints")(h);
    api<EnvSetProperties>("BR_EnvSetProperties")(h, true, true, true, true, 1, 1, true, nullptr);
    EXPECT_FALSE(free(h, true));
  }
  // None of the calls wrote through the local's address.
  EXPECT_EQ(stack_object, 0);
  // A null envelope gives no handle.
  EXPECT_EQ(api<EnvAlloc>("BR_EnvAlloc")(nullptr, false), nullptr);
  session().delete_item(take->item);
  // Deleting the item takes its envelopes with it.
  EXPECT_EQ(alloc(), nullptr) << "an envelope of a deleted item";
}

TEST_F(SwsEnvelopeTest, CommitToAnEnvelopeDeletedMeanwhileWritesNothing) {
  // Point 0 is edited before the item is deleted.
  BR_Envelope* h = alloc();
  ASSERT_TRUE(set(h, 0, 0.1, 0.9));
  session().delete_item(take->item);
  EXPECT_FALSE(free(h, true));
  // The handle is released even though the commit wrote nothing.
  EXPECT_EQ(count(h), 0) << "freed all the same";
}

// ---- registration -----------------------------------------------------------------------

const char* const SWS_FUNCTIONS[] = {
    "NF_AnalyzeTakeLoudness2", "BR_EnvAlloc",       "BR_EnvFree",       "BR_EnvGetProperties", "BR_EnvSetProperties",
    "BR_EnvSortPoints",        "BR_EnvCountPoints", "BR_EnvGetPoint",   "BR_EnvSetPoint",      "BR_EnvDeletePoint",
};

// Joins the return type, parameter types and names with NUL separators. Adding '\0' to a
// std::string keeps it, so the result holds all three parts.
std::string def(const char* result, const char* types, const char* names) {
  return std::string(result) + '\0' + types + '\0' + names;
}

TEST_F(SwsTest, DefinitionsDeclareTheExtensionsSignatures) {
  // Expected definitions for all ten functions, in the same order as SWS_FUNCTIONS.
  const std::vector<std::pair<const char*, std::string>> expected{
      {"NF_AnalyzeTakeLoudness2",
       def("bool", "MediaItem_Take*,bool,double*,double*,double*,double*,double*,double*,double*,double*",
           "take,analyzeTruePeak,lufsIntegratedOut,rangeOut,truePeakOut,truePeakPosOut,shortTermMaxOut,"
           "momentaryMaxOut,shortTermMaxPosOut,momentaryMaxPosOut")},
      {"BR_EnvAlloc", def("BR_Envelope*", "TrackEnvelope*,bool", "envelope,takeEnvelopesUseProjectTime")},
      {"BR_EnvFree", def("bool", "BR_Envelope*,bool", "envelope,commit")},
      {"BR_EnvGetProperties",
       def("void", "BR_Envelope*,bool*,bool*,bool*,bool*,int*,int*,double*,double*,double*,int*,bool*,int*",
           "envelope,activeOut,visibleOut,armedOut,inLaneOut,laneHeightOut,defaultShapeOut,minValueOut,maxValueOut,"
           "centerValueOut,typeOut,faderScalingOut,automationItemsOptionsOutOptional")},
      {"BR_EnvSetProperties", def("void", "BR_Envelope*,bool,bool,bool,bool,int,int,bool,int*",
                                  "envelope,active,visible,armed,inLane,laneHeight,defaultShape,faderScaling,"
                                  "automationItemsOptionsInOptional")},
      {"BR_EnvSortPoints", def("void", "BR_Envelope*", "envelope")},
      {"BR_EnvCountPoints", def("int", "BR_Envelope*", "envelope")},
      {"BR_EnvGetPoint", def("bool", "BR_Envelope*,int,double*,double*,int*,bool*,double*",
                             "envelope,id,positionOut,valueOut,shapeOut,selectedOut,bezierOut")},
      {"BR_EnvSetPoint", def("bool", "BR_Envelope*,int,double,double,int,bool,double",
                             "envelope,id,position,value,shape,selected,bezier")},
      {"BR_EnvDeletePoint", def("bool", "BR_Envelope*,int", "envelope,id")},
  };
  expect_definitions(expected);
}

TEST_F(SwsTest, ScriptAdaptersCallTheFunctions) {
  // An item at 2 s with 0.8 s at 0.1, then 0.4 s at 0.2.
  MediaItem_Take* take = take_of(tone({{0.8, 0.1}, {0.4, 0.2}}), 1, 2.0);
  auto vararg = [this](const char* name) {
    // The script adapter is registered as "APIvararg_" plus the name and takes an array of slots
    // and its length.
    auto f = reinterpret_cast<void* (*)(void**, int)>(host().registered(std::string("APIvararg_") + name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  };
  double out[8] = {};
  // Slots hold the take, true peak off, then the addresses of the eight outputs.
  void* slots[10] = {take, slot(false)};
  for (int i = 0; i < 8; ++i) slots[2 + i] = &out[i];
  EXPECT_EQ(vararg("NF_AnalyzeTakeLoudness2")(slots, 10), slot(true));
  const Loudness direct = analyze(take);
  // out[5] is the sixth output, the momentary max, and out[7] is its position; both must equal a
  // direct call.
  EXPECT_EQ(out[5], direct.momentary);
  EXPECT_EQ(out[7], direct.momentary_pos);
  // The item position 2.0 plus the 0.8 s where the 0.2 block starts.
  EXPECT_NEAR(out[7], 2.8, 1e-9);

  // Two points on the same take, read in item time because of the false slot below.
  TrackEnvelope* env = volume_envelope(take, true, {{0.0, 1.0}, {0.5, 0.5}});
  void* alloc_slots[2] = {env, slot(false)};
  void* h = vararg("BR_EnvAlloc")(alloc_slots, 2);
  ASSERT_NE(h, nullptr);
  void* count_slots[1] = {h};
  EXPECT_EQ(vararg("BR_EnvCountPoints")(count_slots, 1), slot(2));
  double position = 0.75, value = 0.25;
  // Doubles go by address; id, shape and selected go as slot values; a null bezier slot.
  void* set_slots[7] = {h, slot(-1), &position, &value, slot(0), slot(true), nullptr};
  // Appends a third point.
  EXPECT_EQ(vararg("BR_EnvSetPoint")(set_slots, 7), slot(true));
  // Fewer slots than parameters read as empty: a null bezier address is 0.
  EXPECT_EQ(vararg("BR_EnvSetPoint")(set_slots, 4), slot(true));
  void* free_slots[2] = {h, slot(true)};
  // The commit writes both appended points, so it returns true.
  EXPECT_EQ(vararg("BR_EnvFree")(free_slots, 2), slot(true));
  ASSERT_EQ(env->points.size(), 4u);
}

TEST_F(SwsTest, FunctionsCanBeWithdrawnAndComeBackWithTheSession) {
  // All ten functions are present before anything is withdrawn.
  for (const char* name : SWS_FUNCTIONS) EXPECT_NE(host().get_func(name), nullptr) << name;
  // Withdrawing removes the name from lookup, along with its APIdef_ and APIvararg_ registrations.
  EXPECT_TRUE(host().withdraw("BR_EnvAlloc"));
  EXPECT_EQ(host().get_func("BR_EnvAlloc"), nullptr);
  EXPECT_EQ(host().registered("APIdef_BR_EnvAlloc"), nullptr);
  EXPECT_EQ(host().registered("APIvararg_BR_EnvAlloc"), nullptr);
  EXPECT_NE(host().get_func("BR_EnvFree"), nullptr) << "only the one named";
  EXPECT_FALSE(host().withdraw("BR_EnvAlloc")) << "already withdrawn";
  EXPECT_FALSE(host().withdraw("NoSuchFunction"));

  // Removes every function in SWS_FUNCTIONS at once.
  host().remove_sws();
  for (const char* name : SWS_FUNCTIONS) EXPECT_EQ(host().get_func(name), nullptr) << name;
  EXPECT_NE(host().get_func("ValidatePtr"), nullptr) << "the host's own functions stay";
  EXPECT_NE(host().registered("APIvararg_GetErrorCode"), nullptr) << "another extension's functions stay";

  // A new session brings back each function along with its script adapter.
  host().reset_session();
  for (const char* name : SWS_FUNCTIONS) {
    EXPECT_NE(host().get_func(name), nullptr) << name;
    EXPECT_NE(host().registered(std::string("APIvararg_") + name), nullptr) << name;
  }
}

}  // namespace
}  // namespace mxtest
