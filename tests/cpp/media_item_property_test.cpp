// The native media item library's properties: each conversion on the item form, the
// four index forms with their checks and their order, the lookups and the counters.
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "media_fixture.h"

namespace {

using mxtest::MediaTest;

class MediaProperties : public MediaTest {};

TEST_F(MediaProperties, ReadsConvertLevelsFadesAndFramesAsTheHostStoresThem) {
  MediaTrack* track = add_track("A");
  MediaItem* item = item_on(track, 0, 1);
  struct Case {
    double vol;
    double expected_dB;
  };
  auto volume = MX_NATIVE(GetMediaItemVolume);
  // EXPECT_EQ compares exactly, so the getter must round decibels to hundredths. For example,
  // 20·log10(0.5) is -6.0206, which is reported as -6.02. A zero volume yields negative infinity
  // and the call still succeeds.
  for (const Case& c : {Case{0.5, -6.02}, Case{1.0, 0.0}, Case{2.0, 6.02}, Case{0.0, -HUGE_VAL}}) {
    item->volume = c.vol;
    // The value starts at 123 so that a getter which returns true without writing its output fails
    // the comparison.
    double dB = 123;
    ASSERT_TRUE(volume(item, &dB)) << c.vol;
    EXPECT_EQ(dB, c.expected_dB) << c.vol;
  }

  item->fade_in_len = 0.126;
  item->fade_out_len = 1.004;
  item->fade_in_shape = 3;
  item->fade_out_shape = 5;
  int in_shape = -1, out_shape = -1;
  double in_len = -1, out_len = -1;
  ASSERT_TRUE(MX_NATIVE(GetMediaItemFade)(item, &in_shape, &in_len, &out_shape, &out_len));
  EXPECT_EQ(in_shape, 3);
  EXPECT_EQ(out_shape, 5);
  // 0.126 comes back as 0.13 and 1.004 as 1.0, so fade lengths are rounded to hundredths while the
  // shapes pass through unchanged.
  EXPECT_DOUBLE_EQ(in_len, 0.13);
  EXPECT_DOUBLE_EQ(out_len, 1.0);

  // Frames truncate toward zero, and a time exactly on a frame boundary is that frame
  // even where the floating-point product lands a hair below it.
  struct Frames {
    double fps, seconds;
    int frame;
  };
  auto start_frame = MX_NATIVE(GetMediaItemStartTimeFrame);
  // Traced cases: 30 × 0.999 = 29.97 truncates to 29, and 29.97 × 10 = 299.7 gives 299. The
  // product 25 × 1.16 can evaluate just below 29, yet frame 29 is expected. The 3600 s case checks
  // that 108000 is returned whole.
  for (const Frames& c : {Frames{30, 0.999, 29}, Frames{25, 0.999, 24}, Frames{25, 1.16, 29}, Frames{25, 2.76, 69},
                          Frames{29.97, 10.0, 299}, Frames{24, 0.0, 0}, Frames{30, 3600.0, 108000}}) {
    project()->frame_rate = c.fps;
    item->position = c.seconds;
    int frame = -1;
    ASSERT_TRUE(start_frame(item, &frame));
    EXPECT_EQ(frame, c.frame) << c.seconds << " s at " << c.fps;
  }
  // The end is position plus length, 1.5 + 1.26 = 2.76 s, and at 25 fps that is frame 69, the same
  // boundary case as in the table above.
  project()->frame_rate = 25;
  item->position = 1.5;
  item->length = 1.26;
  int end_frame = -1;
  double end = -1;
  ASSERT_TRUE(MX_NATIVE(GetMediaItemEndTimeFrame)(item, &end_frame));
  ASSERT_TRUE(MX_NATIVE(GetMediaItemEndTime)(item, &end));
  EXPECT_EQ(end_frame, 69);
  EXPECT_DOUBLE_EQ(end, 2.76);
}

TEST_F(MediaProperties, ChannelCountFollowsTheChannelModeOfTheActiveTake) {
  MediaTrack* track = add_track();
  MediaItem* mono = item_on(track, 0, 1);
  MediaItem* stereo = item_on(track, 1, 1);
  MediaItem_Take* mono_take = take_of(mono, "m", tone("mono.wav", 0.1, 1));
  MediaItem_Take* stereo_take = take_of(stereo, "s", tone("stereo.wav", 0.1, 2));
  struct Case {
    MediaItem_Take* take;
    int mode, channels;
  };
  auto count = MX_NATIVE(GetMediaItemNumChannels);
  // The table fixes the count per mode. A mono source stays at one channel under both modes tried.
  // A stereo source reports two under modes 0, 1 and 67 and one under 2, 3 and 66.
  for (const Case& c : {Case{mono_take, 0, 1}, Case{mono_take, 67, 1}, Case{stereo_take, 0, 2},
                        Case{stereo_take, 1, 2}, Case{stereo_take, 2, 1}, Case{stereo_take, 3, 1},
                        Case{stereo_take, 66, 1}, Case{stereo_take, 67, 2}}) {
    c.take->chan_mode = c.mode;
    int channels = -1;
    // The query is made through c.take->item, so each take must point back to the item it was
    // added to.
    ASSERT_TRUE(count(c.take->item, &channels));
    EXPECT_EQ(channels, c.channels) << "mode " << c.mode;
  }
  int rate = 0, bits = 0;
  ASSERT_TRUE(MX_NATIVE(GetMediaItemSampleRate)(stereo, &rate));
  ASSERT_TRUE(MX_NATIVE(GetMediaItemBitRate)(stereo, &bits));
  // Both expectations are the rate and sample width that the tone helper wrote into stereo.wav.
  EXPECT_EQ(rate, 8000);
  EXPECT_EQ(bits, 16);
}

TEST_F(MediaProperties, SourceQueriesCheckItemTakeAndSourceInThatOrder) {
  MediaTrack* track = add_track();
  MediaItem* without_take = item_on(track, 0, 1);
  MediaItem* without_source = item_on(track, 1, 1);
  take_of(without_source);
  MediaItem* dead = item_on(track, 2, 1);
  // After deletion, `dead` is a stale pointer that must be refused like null.
  session().delete_item(dead);
  struct Case {
    MediaItem* item;
    int code;
  };
  for (const auto& query : {MX_NATIVE(GetMediaItemBitRate), MX_NATIVE(GetMediaItemSampleRate),
                            MX_NATIVE(GetMediaItemNumChannels)}) {
    // A deleted item, a null pointer and a live track passed as an item all fail at the first
    // check with 11. An item with no take fails with 12, and a take without a source fails with
    // 13, so the checks run item, then take, then source.
    for (const Case& c : {Case{dead, 11}, Case{nullptr, 11}, Case{reinterpret_cast<MediaItem*>(track), 11},
                          Case{without_take, 12}, Case{without_source, 13}}) {
      int out = 77;
      EXPECT_FALSE(query(c.item, &out));
      EXPECT_EQ(error_code(), c.code);
      // 77 stays in place on every failure, for all three queries.
      EXPECT_EQ(out, 77) << "an output is written only on success";
    }
  }
}

TEST_F(MediaProperties, TakeNamesLoseTheirExtensionFromTheFirstDotAndFitTheBuffer) {
  MediaItem* item = item_on(add_track(), 0, 1);
  MediaItem_Take* take = take_of(item);
  struct Case {
    const char* name;
    int size;
    std::string expected;
  };
  auto get = MX_NATIVE(GetMediaItemName);
  // The name is cut at its first dot, so "a.b.c" becomes "a" and ".hidden" becomes empty. A
  // trailing dot with nothing after it is kept ("ends."). Each line of a multi-line name is cut on
  // its own. A size of 4 leaves three characters plus the terminator, and a size of 1 leaves only
  // the terminator.
  for (const Case& c : {Case{"line_01.take.wav", 64, "line_01"}, Case{"line_01.take.wav", 4, "lin"},
                        Case{"take.wav", 64, "take"}, Case{"a.b.c", 64, "a"}, Case{"ends.", 64, "ends."},
                        Case{"a..", 64, "a"}, Case{".hidden", 64, ""}, Case{"one.x\ntwo.y", 64, "one\ntwo"},
                        Case{"plain", 1, ""}}) {
    take->name = c.name;
    char buffer[64];
    // The buffer is pre-filled with 'x' so that any byte the getter fails to write, including a
    // missing terminator, shows up in the compared string.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    ASSERT_TRUE(get(item, buffer, c.size)) << c.name;
    EXPECT_EQ(std::string(buffer), c.expected) << c.name << " in " << c.size;
  }
  char untouched[4] = {'x', 'x', 'x', 'x'};
  // A zero size still succeeds but writes nothing, not even a terminator.
  EXPECT_TRUE(get(item, untouched, 0));
  EXPECT_EQ(untouched[0], 'x');

  // Names are cut to 1023 bytes when stored.
  const std::string long_name(100 * 1024, 'n');
  // A 100 KiB name is accepted and stored as its first 1023 bytes. A null name succeeds and stores
  // an empty string.
  ASSERT_TRUE(MX_NATIVE(SetMediaItemName)(item, long_name.c_str()));
  EXPECT_EQ(take->name, long_name.substr(0, 1023));
  EXPECT_TRUE(MX_NATIVE(SetMediaItemName)(item, nullptr));
  EXPECT_EQ(take->name, "");
}

TEST_F(MediaProperties, WritesConvertAndRefuseWhatTheItemCannotTake) {
  MediaItem* item = item_on(add_track(), 4, 10);
  MediaItem_Take* take = take_of(item);
  ASSERT_TRUE(MX_NATIVE(SetMediaItemVolume)(item, -6.0));
  // 0.115129254 is ln(10)/20, so exp(dB × that) equals 10^(dB/20); -6 dB stores about 0.501.
  EXPECT_DOUBLE_EQ(item->volume, std::exp(-6.0 * 0.115129254));
  ASSERT_TRUE(MX_NATIVE(SetMediaItemAddVolume)(item, 3.0));
  // The add form converts the current volume to decibels, adds the step and converts back: -6 + 3
  // = -3 dB, about 0.708.
  EXPECT_DOUBLE_EQ(item->volume, std::exp((20 * std::log10(std::exp(-6.0 * 0.115129254)) + 3.0) * 0.115129254));
  item->volume = 0;
  ASSERT_TRUE(MX_NATIVE(SetMediaItemAddVolume)(item, 6.0));
  // A zero volume is negative infinity in decibels, and adding 6 keeps it there, so the stored
  // volume stays exactly 0.
  EXPECT_EQ(item->volume, 0.0);

  take->pitch = 1.5;
  ASSERT_TRUE(MX_NATIVE(SetMediaItemAddPitch)(item, -2.0));
  // Pitch is added, not scaled: 1.5 + (-2.0) = -0.5.
  EXPECT_DOUBLE_EQ(take->pitch, -0.5);
  ASSERT_TRUE(MX_NATIVE(SetMediaItemChannelMode)(item, 3));
  EXPECT_EQ(take->chan_mode, 3);
  ASSERT_TRUE(MX_NATIVE(SetMediaItemMute)(item, true));
  EXPECT_TRUE(item->mute);

  // A negative or undefined start is refused and the item stays; 0 is a start.
  auto set_start = MX_NATIVE(SetMediaItemStartTimeSeconds);
  // Each refusal reports 15 and leaves the position at 4.0.
  for (double bad : {-0.001, -HUGE_VAL, HUGE_VAL, std::nan("")}) {
    EXPECT_FALSE(set_start(item, bad));
    EXPECT_EQ(error_code(), 15);
    EXPECT_EQ(item->position, 4.0);
  }
  EXPECT_TRUE(set_start(item, 0.0));
  EXPECT_EQ(item->position, 0.0);
  // The same check guards other setters too: a NaN volume is refused with the same code.
  EXPECT_FALSE(MX_NATIVE(SetMediaItemVolume)(item, std::nan("")));
  EXPECT_EQ(error_code(), 15);

  // The play rate keeps the played part of the source and the fades in proportion.
  item->length = 10;
  item->fade_in_len = 1;
  item->fade_out_len = 2;
  ASSERT_TRUE(MX_NATIVE(SetMediaItemRate)(item, 2.0));
  // At rate 2, the length and both fades are halved: 10 s becomes 5 s, and fades of 1 and 2 become
  // 0.5 and 1.
  EXPECT_DOUBLE_EQ(item->length, 5.0);
  EXPECT_DOUBLE_EQ(item->fade_in_len, 0.5);
  EXPECT_DOUBLE_EQ(item->fade_out_len, 1.0);
  EXPECT_DOUBLE_EQ(take->play_rate, 2.0);
  // A zero, negative or NaN rate is refused with 15, and the length already set stays at 5.
  for (double bad : {0.0, -1.0, std::nan("")}) {
    EXPECT_FALSE(MX_NATIVE(SetMediaItemRate)(item, bad));
    EXPECT_EQ(error_code(), 15);
    EXPECT_DOUBLE_EQ(item->length, 5.0);
  }
}

TEST_F(MediaProperties, FrameStartUsesTheItemsOwnProjectRate) {
  project()->frame_rate = 30;
  ReaProject* other = session().new_project();
  other->frame_rate = 25;
  MediaTrack* track = session().insert_track(other, 0);
  MediaItem* item = item_on(track, 0, 1);
  // The conversion uses the 25 fps of the item's own project, not the 30 fps of the fixture
  // project, so frame 50 is 50 / 25 = 2.0 s; it reads back as 50.
  ASSERT_TRUE(MX_NATIVE(SetMediaItemStartTimeFrame)(item, 50));
  EXPECT_DOUBLE_EQ(item->position, 2.0);
  int frame = -1;
  ASSERT_TRUE(MX_NATIVE(GetMediaItemStartTimeFrame)(item, &frame));
  EXPECT_EQ(frame, 50);
  // A negative frame is refused with 15 before the position is touched.
  EXPECT_FALSE(MX_NATIVE(SetMediaItemStartTimeFrame)(item, -1));
  EXPECT_EQ(error_code(), 15);
  EXPECT_DOUBLE_EQ(item->position, 2.0);
}

TEST_F(MediaProperties, ARefusedFieldIsReportedAfterTheOthersAreStored) {
  MediaItem* item = item_on(add_track(), 0, 10);
  MediaItem_Take* take = take_of(item);
  session().refuse(item, "D_FADEINLEN");
  // Every field is written even though one is refused. Both shapes and the fade-out length land,
  // the fade-in length stays 0, and only then does the call report false with 14.
  EXPECT_FALSE(MX_NATIVE(SetMediaItemFade)(item, 2, 1.0, 4, 3.0));
  EXPECT_EQ(error_code(), 14);
  EXPECT_EQ(item->fade_in_shape, 2);
  EXPECT_EQ(item->fade_out_shape, 4);
  EXPECT_EQ(item->fade_in_len, 0.0);
  EXPECT_EQ(item->fade_out_len, 3.0);

  session().refuse(item, "D_LENGTH");
  // With the length refused, the rate setter still stores the new play rate and scales the fades
  // (fade-out 3.0 becomes 1.5). The length stays 10 and the call fails with 14.
  EXPECT_FALSE(MX_NATIVE(SetMediaItemRate)(item, 2.0));
  EXPECT_EQ(error_code(), 14);
  EXPECT_EQ(item->length, 10.0);
  EXPECT_DOUBLE_EQ(take->play_rate, 2.0);
  EXPECT_DOUBLE_EQ(item->fade_out_len, 1.5);

  // Single-field setters stop at the refusal and do not redraw.
  session().refuse(item, "B_MUTE");
  // The arrange-update count is captured first so the test can show the failed mute triggered no
  // redraw.
  const int redraws = session().update_arrange_count;
  EXPECT_FALSE(MX_NATIVE(SetMediaItemMute)(item, true));
  EXPECT_EQ(error_code(), 14);
  EXPECT_FALSE(item->mute);
  EXPECT_EQ(session().update_arrange_count, redraws);
}

// Every index form of one family, as calls that read the item's mute.
struct Form {
  const char* name;
  std::function<bool(ReaProject*, int first, int second, bool*)> call;
};

std::vector<Form> mute_forms() {
  // The "all" and "selected" forms take one index, so their lambdas ignore the second int.
  return {{"all", [](ReaProject* p, int a, int, bool* out) { return MX_NATIVE(GetMediaMute)(p, a, out); }},
          {"selected", [](ReaProject* p, int a, int, bool* out) { return MX_NATIVE(GetSelectedMediaMute)(p, a, out); }},
          {"track", [](ReaProject* p, int a, int b, bool* out) { return MX_NATIVE(GetTrackMediaMute)(p, a, b, out); }},
          {"selected track",
           [](ReaProject* p, int a, int b, bool* out) { return MX_NATIVE(GetSelectedTrackMediaMute)(p, a, b, out); }}};
}

TEST_F(MediaProperties, IndexFormsFindTheirItemAndReportTrackBeforeItem) {
  MediaTrack* first = add_track("first");
  MediaTrack* second = add_track("second");
  // Layout: the first track has one item. The second track has the muted target at 5 and a
  // selected item at 9. Only the second track is selected, so every successful case resolves to
  // the target.
  item_on(first, 0, 1);
  MediaItem* target = item_on(second, 5, 1);
  item_on(second, 9, 1)->selected = true;
  target->mute = true;
  target->selected = true;
  second->selected = true;
  const auto forms = mute_forms();
  struct Case {
    size_t form;
    int a, b;
    bool ok;
    int code;
  };
  // "all" counts track by track; "selected" counts the selected items in that order;
  // the track forms name the track first, then the item on it.
  const std::vector<Case> cases = {
      {0, 1, 0, true, 0},        {1, 0, 0, true, 0},        {2, 1, 0, true, 0},         {3, 0, 0, true, 0},
      {0, 3, 0, false, 11},      {0, -1, 0, false, 11},     {0, INT_MIN, 0, false, 11}, {0, INT_MAX, 0, false, 11},
      {1, 2, 0, false, 11},      {2, 2, 0, false, 10},      {2, -1, 0, false, 10},      {2, INT_MAX, INT_MAX, false, 10},
      {2, 1, 2, false, 11},      {2, 1, INT_MIN, false, 11}, {3, 1, 0, false, 10},     {3, 0, 5, false, 11}};
  for (const Case& c : cases) {
    bool out = false;
    // With a null project the forms search the fixture's project, where these tracks were added.
    const bool ok = forms[c.form].call(nullptr, c.a, c.b, &out);
    EXPECT_EQ(ok, c.ok) << forms[c.form].name << " " << c.a << "," << c.b;
    EXPECT_EQ(error_code(), c.code) << forms[c.form].name << " " << c.a << "," << c.b;
    // On success the output is the target's true mute. On failure it must stay at its initial
    // false.
    EXPECT_EQ(out, c.ok) << forms[c.form].name;
  }
  // A project pointer that names no open project never reaches the host.
  for (size_t f = 0; f < forms.size(); ++f) {
    bool out = false;
    // An item pointer passed as the project fails every form with 23.
    EXPECT_FALSE(forms[f].call(reinterpret_cast<ReaProject*>(target), 0, 0, &out)) << forms[f].name;
    EXPECT_EQ(error_code(), 23) << forms[f].name;
  }
}

// The host's one-argument check knows the active project only; an item or track of a
// background project tab is still a valid object for every form.
TEST_F(MediaProperties, ItemsOfABackgroundProjectAreFoundThroughEveryForm) {
  add_track("active");
  ReaProject* background = session().new_project();
  MediaTrack* track = session().insert_track(background, 0);
  item_on(track, 0, 1);
  MediaItem* target = item_on(track, 2, 1);
  target->mute = true;
  target->selected = true;
  track->selected = true;
  // Tracks added through add_track belong to the fixture's project, which stays at one track while
  // the background project receives its own.
  ASSERT_EQ(project()->tracks.size(), 1u) << "the first project stays active";
  const auto validate = api<bool (*)(void*, const char*)>("ValidatePtr");
  const auto validate2 = api<bool (*)(ReaProject*, void*, const char*)>("ValidatePtr2");
  // The one-argument check rejects the background item and track. Only the two-argument check with
  // their project accepts them, so the library's lookups have to succeed where the one-argument
  // check says no.
  EXPECT_FALSE(validate(target, "MediaItem*"));
  EXPECT_FALSE(validate(track, "MediaTrack*"));
  EXPECT_TRUE(validate2(background, target, "MediaItem*"));
  EXPECT_FALSE(validate2(nullptr, target, "MediaItem*"));

  bool out = false;
  EXPECT_TRUE(MX_NATIVE(GetMediaItemMute)(target, &out));
  EXPECT_TRUE(out);
  EXPECT_EQ(error_code(), 0);
  const auto forms = mute_forms();
  // The target is the second item on the background project's only track, hence index 1 for "all"
  // and item 1 for both track forms. It is the only selected item, hence index 0 for "selected".
  const int first[] = {1, 0, 0, 0};  // all, selected, track, selected track
  const int second[] = {0, 0, 1, 1};
  for (size_t f = 0; f < forms.size(); ++f) {
    out = false;
    EXPECT_TRUE(forms[f].call(background, first[f], second[f], &out)) << forms[f].name;
    EXPECT_TRUE(out) << forms[f].name;
    EXPECT_EQ(error_code(), 0) << forms[f].name;
  }
  // Item 0 of track 0 in the background project is the unselected item at 0, which this setter
  // mutes.
  ASSERT_TRUE(MX_NATIVE(SetTrackMediaMute)(background, 0, 0, true));
  EXPECT_TRUE(track->items[0]->mute) << "a setter reaches the background item too";
  // A deleted item of that project is still refused.
  session().delete_item(target);
  EXPECT_FALSE(MX_NATIVE(GetMediaItemMute)(target, &out));
  EXPECT_EQ(error_code(), 11);
  // After deletion, the track form resolves track 0 but refuses the stale item with 11.
  EXPECT_FALSE(forms[2].call(background, 0, 1, &out));
  EXPECT_EQ(error_code(), 11);
}

TEST_F(MediaProperties, AFormClearsTheCodeAndTheItemFormClearsItAgain) {
  MediaTrack* track = add_track();
  item_on(track, 0, 1);
  clear_sink_journal();
  bool out = false;
  EXPECT_FALSE(MX_NATIVE(GetMediaMute)(nullptr, 7, &out));
  // An all-items form that fails at the item step writes -1 twice before its 11. The track form
  // that fails at the track writes -1 once and then 10. A successful track form writes -1 twice.
  EXPECT_EQ(sink_journal(), (std::vector<int>{-1, -1, 11}));
  clear_sink_journal();
  EXPECT_FALSE(MX_NATIVE(GetTrackMediaMute)(nullptr, 7, 0, &out));
  EXPECT_EQ(sink_journal(), (std::vector<int>{-1, 10}));
  clear_sink_journal();
  EXPECT_TRUE(MX_NATIVE(GetTrackMediaMute)(nullptr, 0, 0, &out));
  EXPECT_EQ(sink_journal(), (std::vector<int>{-1, -1}));
}

TEST_F(MediaProperties, SettersOfEveryFormChangeOnlyTheItemTheyName) {
  MediaTrack* track = add_track();
  MediaItem* a = item_on(track, 0, 1);
  MediaItem* b = item_on(track, 2, 1);
  take_of(a);
  MediaItem_Take* tb = take_of(b);
  b->selected = true;
  track->selected = true;
  // Each call resolves to b: index 1 of all items, selected item 0, and item 1 on track 0 (plain
  // and as the selected track). So b's pitch is 2 + 1 + 0.5 + 0.25 = 3.75 while a stays at 0.
  ASSERT_TRUE(MX_NATIVE(SetMediaPitch)(nullptr, 1, 2.0));
  ASSERT_TRUE(MX_NATIVE(SetSelectedMediaAddPitch)(nullptr, 0, 1.0));
  ASSERT_TRUE(MX_NATIVE(SetTrackMediaAddPitch)(nullptr, 0, 1, 0.5));
  ASSERT_TRUE(MX_NATIVE(SetSelectedTrackMediaAddPitch)(nullptr, 0, 1, 0.25));
  EXPECT_DOUBLE_EQ(tb->pitch, 3.75);
  EXPECT_EQ(a->takes[0]->pitch, 0.0);
  char name[16];
  ASSERT_TRUE(MX_NATIVE(SetSelectedTrackMediaName)(nullptr, 0, 1, "b.wav"));
  // The name set as "b.wav" reads back as "b". Meanwhile a keeps the take name it had from
  // take_of.
  ASSERT_TRUE(MX_NATIVE(GetTrackMediaName)(nullptr, 0, 1, name, sizeof name));
  EXPECT_EQ(std::string(name), "b");
  EXPECT_EQ(a->takes[0]->name, "take");
}

TEST_F(MediaProperties, LookupsCheckTheSelectionTypeBeforeAskingTheHost) {
  MediaTrack* track = add_track();
  MediaItem* a = item_on(track, 0, 1);
  MediaItem* b = item_on(track, 1, 1);
  b->selected = true;
  track->selected = true;
  auto select = MX_NATIVE(GetMediaItemSelect);
  auto on_track = MX_NATIVE(GetMediaTrackItemSelect);
  // The last argument picks the set: 0 counts all items (a, then b) and 1 counts selected ones
  // (only b). In the track lookup, item 1 of track 0 is b either way, since that track is
  // selected.
  EXPECT_EQ(select(nullptr, 0, 0), a);
  EXPECT_EQ(select(nullptr, 0, 1), b);
  EXPECT_EQ(on_track(nullptr, 0, 1, 0), b);
  EXPECT_EQ(on_track(nullptr, 0, 1, 1), b);
  struct Case {
    std::function<MediaItem*()> lookup;
    int code;
  };
  // A selection type of 2 or -1 fails with 19 even when the indices are valid, so the type is
  // checked first. Bad item or track indices fail with 11 in these lookups.
  const std::vector<Case> failing = {
      {[&] { return select(nullptr, 0, 2); }, 19},         {[&] { return select(nullptr, 0, -1); }, 19},
      {[&] { return select(nullptr, 2, 0); }, 11},         {[&] { return select(nullptr, 1, 1); }, 11},
      {[&] { return select(nullptr, INT_MIN, 0); }, 11},   {[&] { return on_track(nullptr, 0, 0, 2); }, 19},
      {[&] { return on_track(nullptr, 5, 0, 0); }, 11},    {[&] { return on_track(nullptr, INT_MIN, 0, 1); }, 11},
      {[&] { return on_track(nullptr, 0, INT_MAX, 0); }, 11}};
  for (size_t i = 0; i < failing.size(); ++i) {
    EXPECT_EQ(failing[i].lookup(), nullptr) << i;
    EXPECT_EQ(error_code(), failing[i].code) << i;
  }
}

TEST_F(MediaProperties, CountersMatchSourceTypesIgnoringCaseAndWavFindsWave) {
  MediaTrack* first = add_track();
  MediaTrack* second = add_track();
  const std::string wav = tone("a.wav", 0.1);
  const std::string flac = tone("b.flac", 0.1, 1, 8000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  // Five items in all: a wav and a flac item and a selected take-less item on the first track. The
  // second track holds a selected wav item and an item whose take has no source.
  take_of(item_on(first, 0, 1), "a", wav);
  take_of(item_on(first, 1, 1), "b", flac);
  item_on(first, 2, 1)->selected = true;  // no take: never matches
  MediaItem* selected_wav = item_on(second, 0, 1);
  take_of(selected_wav, "c", wav);
  selected_wav->selected = true;
  take_of(item_on(second, 1, 1));  // a take without a source
  second->selected = true;
  struct Case {
    std::function<bool(const char*, int*, int*)> count;
    const char* type;
    int count_expected, matching;
  };
  // "wav" and "WaVe" each match the two wav items, so the match ignores case and treats the two
  // spellings alike. An empty or null type counts all five items as matching, and "mp3" matches
  // none.
  const std::vector<Case> cases = {
      {[](const char* t, int* c, int* m) { return MX_NATIVE(GetMediaTypeCount)(nullptr, t, c, m); }, "wav", 5, 2},
      {[](const char* t, int* c, int* m) { return MX_NATIVE(GetMediaTypeCount)(nullptr, t, c, m); }, "WaVe", 5, 2},
      {[](const char* t, int* c, int* m) { return MX_NATIVE(GetMediaTypeCount)(nullptr, t, c, m); }, "flac", 5, 1},
      {[](const char* t, int* c, int* m) { return MX_NATIVE(GetMediaTypeCount)(nullptr, t, c, m); }, "", 5, 5},
      {[](const char* t, int* c, int* m) { return MX_NATIVE(GetMediaTypeCount)(nullptr, t, c, m); }, nullptr, 5, 5},
      {[](const char* t, int* c, int* m) { return MX_NATIVE(GetMediaTypeCount)(nullptr, t, c, m); }, "mp3", 5, 0},
      {[](const char* t, int* c, int* m) { return MX_NATIVE(GetSelectedMediaTypeCount)(nullptr, t, c, m); }, "wav",
       2, 1},
      {[&](const char* t, int* c, int* m) { return MX_NATIVE(GetTrackItemMediaTypeCount)(first, t, c, m); }, "wav", 3,
       1},
      {[](const char* t, int* c, int* m) { return MX_NATIVE(GetTrackMediaTypeCount)(nullptr, 1, t, c, m); }, "wav", 2,
       1},
      {[](const char* t, int* c, int* m) { return MX_NATIVE(GetSelectedTrackMediaTypeCount)(nullptr, 0, t, c, m); },
       "", 2, 2},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    int count = -1, matching = -1;
    ASSERT_TRUE(cases[i].count(cases[i].type, &count, &matching)) << i;
    EXPECT_EQ(count, cases[i].count_expected) << i;
    EXPECT_EQ(matching, cases[i].matching) << i;
  }
  MediaTrack* gone = add_track();
  session().delete_track(gone);
  // A deleted track, a null one and an item passed as a track all fail with 10 and leave the count
  // at -1.
  for (MediaTrack* bad : {gone, static_cast<MediaTrack*>(nullptr), reinterpret_cast<MediaTrack*>(selected_wav)}) {
    int count = -1;
    EXPECT_FALSE(MX_NATIVE(GetTrackItemMediaTypeCount)(bad, "", &count, nullptr));
    EXPECT_EQ(error_code(), 10);
    EXPECT_EQ(count, -1);
  }
  // An out-of-range track index fails with the same 10, even with null outputs.
  EXPECT_FALSE(MX_NATIVE(GetTrackMediaTypeCount)(nullptr, 9, "", nullptr, nullptr));
  EXPECT_EQ(error_code(), 10);
}

}  // namespace
