// Bilingual insertion through the loaded plug-in: lines of two folders paired by file
// name, laid out under a parent track per keyword group, and the subject line's loudness
// matched to its base line.
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "simhost/functions/dialogs.h"
#include "simhost/model/source.h"
#include "tests/support/audio_fixture.h"
#include "tests/support/unreadable.h"

namespace fs = std::filesystem;

namespace {

using mxtest::HostTest;

constexpr int RATE = 8000;

// One call's arguments; the defaults insert at 0 s with no gap and no loudness work.
struct Call {
  std::string subject, base;
  double start = 0.0, interval = 0.0;
  int startEndType = 0;
  bool volMatch = false, ride = false;
  int ratioType = 0;
  std::vector<std::string> keywords;

  Call& at(double s, double gap = 0.0) {
    start = s;
    interval = gap;
    return *this;
  }
  Call& after_end() {
    startEndType = 1;
    return *this;
  }
  Call& match(bool riding = false, int ratio = 0) {
    volMatch = true;
    ride = riding;
    ratioType = ratio;
    return *this;
  }
  Call& groups(std::vector<std::string> list) {
    keywords = std::move(list);
    return *this;
  }
  Call& from(std::string folder) {
    subject = std::move(folder);
    return *this;
  }
  Call& against(std::string folder) {
    base = std::move(folder);
    return *this;
  }
};

struct Outcome {
  int result = -1;
  std::vector<std::string> unmatched;
};

class Voxpair : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_NE(export_entry(), nullptr) << "the plug-in exports no py_VOXPAIR_InsertMediaItems";
    subject_dir = scratch_folder("voxpair_subject");
    base_dir = scratch_folder("voxpair_base");
  }

  // A line of `seconds` as a 16-bit mono file; `name` may hold subfolders.
  // A spoken line of exactly `seconds` as a 16-bit mono file at 8 kHz, peaking at
  // `amplitude`; `name` may hold subfolders.
  static std::string line(const std::string& dir, const std::string& name, double seconds, double amplitude = 0.3) {
    const std::string path = dir + "/" + name;
    fs::create_directories(fs::path(path).parent_path());
    const std::vector<float>& voice = spoken();
    std::vector<float> frames(static_cast<size_t>(std::lround(seconds * RATE)));
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<float>(amplitude) * voice[i % voice.size()];
    mxtest::audio::write(path, frames, 1, RATE);
    return path;
  }
  // One phrase said by espeak-ng once a run, from where the voice starts, its peak at 1;
  // every line is cut from it (its samples read at 8 kHz, a slower and lower voice).
  static const std::vector<float>& spoken() {
    static const std::vector<float> voice = [] {
      const std::string path = sim::Host::get().home() + "/voxpair_voice.wav";
      std::vector<float> samples;
      if (!mxtest::audio::speak(path, "Hold the line, they are coming over the ridge.").empty())
        samples = mxtest::audio::read(path).frames;
      float peak = 0.0f;
      for (float x : samples) peak = std::max(peak, std::fabs(x));
      if (peak <= 0.0f) throw std::runtime_error("espeak-ng did not speak");
      const auto start = std::find_if(samples.begin(), samples.end(), [&](float x) { return std::fabs(x) > 0.1f * peak; });
      std::vector<float> voiced(start, samples.end());
      for (float& x : voiced) x /= peak;
      return voiced;
    }();
    return voice;
  }
  // The same line name in both folders.
  void pair(const std::string& name, double base_seconds, double subject_seconds) {
    line(base_dir, name, base_seconds);
    line(subject_dir, name, subject_seconds);
  }

  using Export = int (*)(const char*, const char*, double, double, int, bool, bool, int, const char*, char*, int);
  static Export export_entry() {
    return reinterpret_cast<Export>(dlsym(mxtest::plugin_handle(), "py_VOXPAIR_InsertMediaItems"));
  }

  // The script road into the operation: the Python export, keywords in as JSON, the
  // unmatched paths out as typed JSON strings.
  Outcome insert(Call run) {
    auto* entry = export_entry();
    Outcome out;
    EXPECT_NE(entry, nullptr) << "py_VOXPAIR_InsertMediaItems is not exported";
    if (!entry) return out;
    if (run.subject.empty()) run.subject = subject_dir;
    if (run.base.empty()) run.base = base_dir;
    const std::string keywords = nlohmann::json(run.keywords).dump();
    std::vector<char> buffer(1 << 16, '\0');
    out.result = entry(run.subject.c_str(), run.base.c_str(), run.start, run.interval, run.startEndType, run.volMatch,
                       run.ride, run.ratioType, keywords.c_str(), buffer.data(), static_cast<int>(buffer.size()));
    const auto typed = nlohmann::json::parse(buffer.data(), nullptr, false);
    EXPECT_TRUE(typed.is_array()) << buffer.data();
    if (typed.is_array())
      for (const auto& entry_json : typed) out.unmatched.push_back(entry_json.value("string", std::string("?")));
    return out;
  }

  MediaTrack* track_named(const std::string& name) {
    for (MediaTrack* t : project()->tracks)
      if (t->name == name) return t;
    return nullptr;
  }
  std::vector<MediaTrack*> children_of(const MediaTrack* parent) {
    std::vector<MediaTrack*> out;
    for (MediaTrack* t : project()->tracks)
      if (session().parent_of(t) == parent) out.push_back(t);
    return out;
  }
  std::vector<std::string> track_names() {
    std::vector<std::string> out;
    for (MediaTrack* t : project()->tracks) out.push_back(t->name);
    return out;
  }
  std::vector<int> depths() {
    std::vector<int> out;
    for (MediaTrack* t : project()->tracks) out.push_back(session().depth_of(t));
    return out;
  }
  // The group's parent at the top level with exactly the children base and unique.
  void expect_group(const std::string& name) {
    MediaTrack* parent = track_named(name);
    ASSERT_NE(parent, nullptr) << "no parent track " << name;
    EXPECT_EQ(session().depth_of(parent), 0) << name;
    std::vector<std::string> children;
    for (MediaTrack* c : children_of(parent)) children.push_back(c->name);
    EXPECT_EQ(children, (std::vector<std::string>{"base", "unique"})) << name;
  }
  MediaTrack* child(const std::string& group, const std::string& name) {
    for (MediaTrack* c : children_of(track_named(group)))
      if (c->name == name) return c;
    return nullptr;
  }

  static std::string file_of(const MediaItem* item) {
    const MediaItem_Take* take = item->active();
    const char* file = take && take->source ? take->source->GetFileName() : nullptr;
    return file ? file : "";
  }

  // Every item of the project as (track name, file, position), in timeline order.
  struct Placed {
    std::string track, file;
    double position, length;
    const MediaItem* item;
  };
  static MediaTrack* track_of(const Placed& p) { return p.item->track; }
  std::vector<Placed> timeline() {
    std::vector<Placed> out;
    for (MediaItem* item : session().items_of(project()))
      out.push_back({item->track->name, file_of(item), item->position, item->length, item});
    std::stable_sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) { return a.position < b.position; });
    return out;
  }

  // The wav files below a folder in the order the file system walks it.
  static std::vector<std::string> walk(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.is_regular_file() && entry.path().extension() == ".wav") out.push_back(entry.path().string());
    return out;
  }

  std::string subject_dir, base_dir;
};

TEST_F(Voxpair, GroupsFollowTheOrderTheirNamesFirstAppear) {
  pair("Bob_001.wav", 0.75, 1.25);
  pair("Alice_001.wav", 0.5, 1.0);
  // Alice's line is listed first: its name comes first, whatever the keywords' order.
  const Outcome out = insert(Call().at(1.0, 0.25).groups({"bob", "alice"}));
  EXPECT_EQ(out.result, 0);
  EXPECT_TRUE(out.unmatched.empty());
  EXPECT_EQ(error_code(), 0);

  const std::vector<std::string> order{"alice", "bob"};
  EXPECT_EQ(track_names(), (std::vector<std::string>{"alice", "base", "unique", "bob", "base", "unique"}));
  EXPECT_EQ(depths(), (std::vector<int>{0, 1, 1, 0, 1, 1}));
  expect_group("alice");
  expect_group("bob");

  // base, gap, subject, gap, next base ...: each pair on its own group's children.
  const std::map<std::string, std::pair<double, double>> lengths{{"alice", {0.5, 1.0}}, {"bob", {0.75, 1.25}}};
  const std::map<std::string, std::string> files{{"alice", "Alice_001.wav"}, {"bob", "Bob_001.wav"}};
  const auto placed = timeline();
  ASSERT_EQ(placed.size(), 4u);
  double position = 1.0;
  for (size_t g = 0; g < 2; ++g) {
    const std::string& group = order[g];
    const Placed& base = placed[2 * g];
    const Placed& subject = placed[2 * g + 1];
    EXPECT_EQ(base.file, base_dir + "/" + files.at(group));
    EXPECT_EQ(subject.file, subject_dir + "/" + files.at(group));
    EXPECT_EQ(child(group, "base")->items.size(), 1u);
    EXPECT_EQ(child(group, "unique")->items.size(), 1u);
    EXPECT_EQ(child(group, "base")->items[0]->position, base.position);
    EXPECT_EQ(child(group, "unique")->items[0]->position, subject.position);
    EXPECT_NEAR(base.position, position, 1e-9);
    position += lengths.at(group).first + 0.25;
    EXPECT_NEAR(subject.position, position, 1e-9);
    position += lengths.at(group).second + 0.25;
    EXPECT_EQ(child(group, "unique")->items[0]->active()->name, files.at(group));
  }
}

// Five groups: their order on the timeline is the listing's (by name, a folder's lines
// right after its own name), not the keywords'.
TEST_F(Voxpair, ManyGroupsKeepTheOrderOfFirstAppearance) {
  const std::vector<std::string> keywords{"echo", "delta", "charlie", "bravo", "alpha"};
  for (const std::string& k : keywords) {
    const std::string folder = k == "echo" ? "a/" : "";  // "a" comes before "alpha_001.wav"
    pair(folder + k + "_002.wav", 0.25, 0.25);
    pair(folder + k + "_001.wav", 0.25, 0.25);
  }
  insert(Call().at(0.0, 0.1).groups(keywords));
  const std::vector<std::string> expected{"echo", "alpha", "bravo", "charlie", "delta"};
  std::vector<std::string> parents, on_timeline;
  for (MediaTrack* t : project()->tracks)
    if (session().depth_of(t) == 0) parents.push_back(t->name);
  for (const Placed& p : timeline()) {
    const std::string group = session().parent_of(track_of(p))->name;
    if (on_timeline.empty() || on_timeline.back() != group) on_timeline.push_back(group);
  }
  EXPECT_EQ(parents, expected);
  EXPECT_EQ(on_timeline, expected);  // each group's pairs together
}

TEST_F(Voxpair, EachItemIsFollowedByTheInterval) {
  pair("Line_001.wav", 3.0, 4.0);
  pair("Line_002.wav", 1.0, 1.5);
  insert(Call().at(2.0, 0.5));
  const auto placed = timeline();
  ASSERT_EQ(placed.size(), 4u);
  // Pairs in the order of the subject paths.
  const std::vector<std::pair<std::string, double>> expected{{base_dir + "/Line_001.wav", 2.0},
                                                             {subject_dir + "/Line_001.wav", 5.5},
                                                             {base_dir + "/Line_002.wav", 10.0},
                                                             {subject_dir + "/Line_002.wav", 11.5}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(placed[i].file, expected[i].first) << i;
    EXPECT_NEAR(placed[i].position, expected[i].second, 1e-9) << i;
    EXPECT_EQ(placed[i].track, i % 2 == 0 ? "base" : "unique") << i;
  }
  expect_group("None");
}

// Which group a line falls into, by the first keyword its name holds.
TEST_F(Voxpair, GroupNameIsTheFirstKeywordTheFileNameHolds) {
  struct Case {
    std::vector<std::string> keywords;
    std::string file, group;
    std::vector<std::string> absent;  // parent tracks that must not be made
  };
  const Case cases[] = {
      {{"alice"}, "Carol_001.wav", "None", {"alice"}},
      {{}, "Carol_001.wav", "None", {}},
      {{"ALICE"}, "alice_002.wav", "ALICE", {"alice"}},
      {{"bob", "alice"}, "Alice_Bob_003.wav", "bob", {"alice"}},
      {{"carol", "bob"}, "Alice_Bob_003.wav", "bob", {"carol"}},
      {{"", "bob"}, "Bob_004.wav", "", {"bob", "None"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " -> [" + c.group + "]");
    host().reset_session();
    fs::remove_all(subject_dir);
    fs::remove_all(base_dir);
    pair(c.file, 0.25, 0.25);
    const Outcome out = insert(Call().groups(c.keywords));
    EXPECT_TRUE(out.unmatched.empty());
    expect_group(c.group);
    for (const std::string& name : c.absent) EXPECT_EQ(track_named(name), nullptr) << name;
    ASSERT_NE(child(c.group, "unique"), nullptr);
    ASSERT_EQ(child(c.group, "unique")->items.size(), 1u);
    EXPECT_EQ(file_of(child(c.group, "unique")->items[0]), subject_dir + "/" + c.file);
    EXPECT_EQ(error_code(), 0);
  }
}

// An empty keyword matches every line. The host shows an unnamed track as "Track N", so
// the group it names never takes over a track the user left unnamed: it gets its own.
TEST_F(Voxpair, EmptyKeywordLeavesTheUsersUnnamedTracksAlone) {
  MediaTrack* folder = add_track("Dialogue");
  MediaTrack* unnamed = add_track("");
  folder->folder_depth = 1;
  unnamed->folder_depth = -1;
  pair("Line_001.wav", 0.25, 0.25);
  pair("Other_002.wav", 0.25, 0.25);
  insert(Call().groups({"", "Line"}));
  EXPECT_EQ(track_names(), (std::vector<std::string>{"Dialogue", "", "", "base", "unique"}));
  EXPECT_EQ(depths(), (std::vector<int>{0, 1, 0, 1, 1}));
  EXPECT_TRUE(unnamed->items.empty());
  EXPECT_EQ(session().parent_of(unnamed), folder);
  EXPECT_EQ(project()->tracks[3]->items.size(), 2u);
  EXPECT_EQ(track_named("Line"), nullptr);
}

TEST_F(Voxpair, LineWithoutAnExactPartnerIsReportedAndItsGroupStillMade) {
  line(subject_dir, "Line_001.wav", 0.25);
  line(base_dir, "line_001.wav", 0.25);  // differs in case only
  line(base_dir, "Extra_009.wav", 0.25);  // a base line alone is no subject's business
  const Outcome out = insert(Call().groups({"line"}));
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.unmatched, (std::vector<std::string>{subject_dir + "/Line_001.wav"}));
  EXPECT_EQ(track_names(), (std::vector<std::string>{"line", "base", "unique"}));
  expect_group("line");
  EXPECT_TRUE(session().items_of(project()).empty());
  EXPECT_EQ(error_code(), 0);
}

// A subject folder that cannot be listed starts nothing: no track, no item, no unmatched
// line, and the listing's code. A folder merely named like a line holds no line.
TEST_F(Voxpair, SubjectFoldersThatCannotBeListedInsertNothing) {
  const std::string file_not_folder = line(scratch_folder("voxpair_other"), "Line_001.wav", 0.25);
  std::ofstream(subject_dir + "/notes.txt") << "no audio here";
  pair("Line_001.wav", 0.25, 0.25);
  fs::create_directories(subject_dir + "/empty.wav");  // a folder named like a line
  const std::pair<std::string, int> subjects[] = {
      {subject_dir + "/missing", 31}, {file_not_folder, 31}, {subject_dir + "/empty.wav", 0}};
  for (const auto& [subject, code] : subjects) {
    SCOPED_TRACE(subject);
    host().reset_session();
    MediaTrack* user = add_track("Music");
    const Outcome out = insert(Call().from(subject).groups({"line"}).match());
    EXPECT_EQ(out.result, 0);
    EXPECT_TRUE(out.unmatched.empty());
    EXPECT_EQ(project()->tracks, (std::vector<MediaTrack*>{user}));
    EXPECT_TRUE(session().items_of(project()).empty());
    EXPECT_EQ(error_code(), code);
  }
  // Beside a real line, the folder named like one is neither inserted nor unmatched.
  host().reset_session();
  const Outcome out = insert(Call().groups({"line"}));
  EXPECT_TRUE(out.unmatched.empty());
  EXPECT_EQ(session().items_of(project()).size(), 2u);
  EXPECT_EQ(error_code(), 0);
}

// Without a base folder no line has a partner: each is reported unmatched, its group is
// made, and the call ends with the listing's code.
TEST_F(Voxpair, MissingBaseFolderLeavesEverySubjectLineUnmatched) {
  line(subject_dir, "Line_001.wav", 0.25);
  line(subject_dir, "Line_002.wav", 0.25);
  const Outcome out = insert(Call().against(base_dir + "/missing").groups({"line"}));
  EXPECT_EQ(out.unmatched, (std::vector<std::string>{subject_dir + "/Line_001.wav", subject_dir + "/Line_002.wav"}));
  expect_group("line");
  EXPECT_TRUE(session().items_of(project()).empty());
  EXPECT_EQ(error_code(), 31);
}

// Folders and files that cannot be read, seen as an ordinary user sees them. An unreadable
// subject folder, or a folder below it, starts nothing; an unreadable base folder below
// the base leaves its lines' partners unfound; an unreadable base file cannot be
// inserted. Each ends with ERR_FILE_OPEN, and everything else is done.
TEST_F(Voxpair, UnreadableFoldersAndFilesAreReportedAndTheRestIsDone) {
  mxtest::unreadable::open_folder open;
  const std::string subject = open.path() + "/subject", base = open.path() + "/base";
  for (const char* name : {"Line_001.wav", "Line_002.wav", "deep/Line_003.wav"}) {
    line(subject, name, 0.25);
    line(base, name, 0.25);
  }
  struct Case {
    const char* what;
    std::string locked;
    size_t items;
    std::vector<std::string> unmatched;
  };
  const Case cases[] = {
      {"subject folder", subject, 0, {}},
      {"a folder below the subject folder", subject + "/deep", 0, {}},
      {"base folder", base, 0, {subject + "/Line_001.wav", subject + "/Line_002.wav", subject + "/deep/Line_003.wav"}},
      {"a folder below the base folder", base + "/deep", 4, {subject + "/deep/Line_003.wav"}},
      {"a base file", base + "/Line_002.wav", 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host().reset_session();
    mxtest::unreadable::lock(c.locked);
    Outcome out;
    {
      mxtest::unreadable::as_ordinary_user user;
      if (!user.why_not().empty()) {
        mxtest::unreadable::restore(c.locked);
        GTEST_SKIP() << user.why_not();
      }
      out = insert(Call().from(subject).against(base).at(0.0, 0.5));
    }
    mxtest::unreadable::restore(c.locked);
    EXPECT_EQ(error_code(), 22);
    EXPECT_EQ(session().items_of(project()).size(), c.items);
    EXPECT_EQ(out.unmatched, c.unmatched);
    EXPECT_EQ(project()->tracks.empty(), c.items == 0 && c.unmatched.empty());
  }
}

TEST_F(Voxpair, SecondCallReusesTheGroupsTracks) {
  // A group track from earlier work, with a "unique" child and a child of its own.
  MediaTrack* alice = add_track("alice");
  MediaTrack* notes = add_track("notes");
  MediaTrack* unique = add_track("unique");
  alice->folder_depth = 1;
  unique->folder_depth = -1;
  pair("Alice_001.wav", 0.5, 0.5);
  insert(Call().groups({"alice"}));
  const std::vector<MediaTrack*> after_first = project()->tracks;
  EXPECT_EQ(track_names(), (std::vector<std::string>{"alice", "notes", "unique", "base"}));
  EXPECT_EQ(depths(), (std::vector<int>{0, 1, 1, 1}));
  EXPECT_EQ(unique->items.size(), 1u);

  insert(Call().at(20.0).groups({"alice"}));
  EXPECT_EQ(project()->tracks, after_first);
  MediaTrack* base = child("alice", "base");
  ASSERT_EQ(base->items.size(), 2u);
  ASSERT_EQ(unique->items.size(), 2u);
  EXPECT_NEAR(base->items[1]->position, 20.0, 1e-9);
  EXPECT_NEAR(unique->items[1]->position, 20.5, 1e-9);
  EXPECT_TRUE(notes->items.empty());
}

// Lines the host cannot read (not audio, empty) move on by the interval alone and end
// the call with ERR_FILE_OPEN; a truncated WAV gives the frames it still holds; every
// other pair is laid out and matched.
TEST_F(Voxpair, LineThatCannotBeInsertedMovesOnByTheIntervalAlone) {
  std::ofstream(base_dir + "/Bad_001.wav") << "RIFF but not really a wave file";
  line(subject_dir, "Bad_001.wav", 1.0);
  line(base_dir, "Cut_002.wav", 0.5, 0.5);
  const std::string cut = line(subject_dir, "Cut_002.wav", 1.0, 0.1);
  fs::resize_file(cut, fs::file_size(cut) - static_cast<uintmax_t>(RATE));  // half a second of 16-bit mono
  std::ofstream(subject_dir + "/Empty_003.wav");  // no bytes at all
  line(base_dir, "Empty_003.wav", 0.25);
  std::ofstream(subject_dir + "/Worse_004.wav") << "neither is this";
  line(base_dir, "Worse_004.wav", 0.25);
  const Outcome out = insert(Call().at(1.0, 0.5).match());
  EXPECT_EQ(out.result, 0);
  EXPECT_TRUE(out.unmatched.empty());
  EXPECT_EQ(error_code(), 22);
  const auto placed = timeline();
  // Bad: base missing (gap only), subject 1.0; Cut: 0.5 and what is left of 1.0;
  // Empty and Worse: base 0.25 each, subject missing.
  const std::vector<std::pair<std::string, double>> expected{{subject_dir + "/Bad_001.wav", 1.5},
                                                             {base_dir + "/Cut_002.wav", 3.0},
                                                             {subject_dir + "/Cut_002.wav", 4.0},
                                                             {base_dir + "/Empty_003.wav", 5.0},
                                                             {base_dir + "/Worse_004.wav", 6.25}};
  ASSERT_EQ(placed.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(placed[i].file, expected[i].first) << i;
    EXPECT_NEAR(placed[i].position, expected[i].second, 1e-9) << i;
  }
  EXPECT_NEAR(placed[2].length, 0.5, 1e-3) << "the truncated line keeps the frames it holds";
  // Without its base line a subject line has no target: its volume stays. The truncated
  // line is matched all the same.
  EXPECT_EQ(placed[0].item->volume, 1.0);
  EXPECT_GT(placed[2].item->volume, 2.0);
}

// Of two base lines of one name the first listed is the partner: the one in the folder
// whose name comes first, whichever was made first.
TEST_F(Voxpair, SameNamedLinesInSubfoldersPairWithTheFirstListedBase) {
  line(base_dir, "b/Line_001.wav", 0.75);
  line(base_dir, "a/Line_001.wav", 0.5);
  line(subject_dir, "y/Line_001.wav", 0.25);
  line(subject_dir, "x/Line_001.wav", 0.25);
  insert(Call());
  const MediaTrack* base = child("None", "base");
  const MediaTrack* unique = child("None", "unique");
  ASSERT_EQ(base->items.size(), 2u);
  ASSERT_EQ(unique->items.size(), 2u);
  EXPECT_EQ(file_of(base->items[0]), base_dir + "/a/Line_001.wav");
  EXPECT_EQ(file_of(base->items[1]), base_dir + "/a/Line_001.wav");
  // Subject paths in ascending order.
  EXPECT_EQ(file_of(unique->items[0]), subject_dir + "/x/Line_001.wav");
  EXPECT_EQ(file_of(unique->items[1]), subject_dir + "/y/Line_001.wav");
}

// The same job laid out from the same files made in two different orders (in other
// folders) gives the same tracks and items in the same order.
TEST_F(Voxpair, TheSameFilesMadeInAnotherOrderGiveTheSameLayout) {
  const std::vector<std::string> names{"hero_002.wav", "Guard_001.wav", "hero_001.wav", "b/hero_003.wav",
                                       "a/hero_003.wav", "guard_010.wav", "z/guard_002.wav", "_extra_001.wav",
                                       "villain_1.wav", "Hero_004.wav"};
  const auto make = [&](const std::string& tag, const std::vector<std::string>& order) {
    const std::string subject = scratch_folder("voxpair_order_subject_" + tag);
    const std::string base = scratch_folder("voxpair_order_base_" + tag);
    for (const std::string& name : order) {
      line(subject, name, 0.25 + 0.05 * static_cast<double>(name.size() % 5));
      if (name != "villain_1.wav") line(base, name, 0.5);
    }
    return std::pair{subject, base};
  };
  const auto layout = [&](const std::pair<std::string, std::string>& folders) {
    host().reset_session();
    const Outcome out =
        insert(Call().from(folders.first).against(folders.second).at(0.0, 0.5).groups({"guard", "hero"}));
    EXPECT_EQ(error_code(), 0);
    const auto relative = [&](const std::string& path) {
      for (const std::string& root : {folders.first, folders.second})
        if (path.rfind(root + "/", 0) == 0) return (root == folders.first ? "S" : "B") + path.substr(root.size());
      return path;
    };
    std::vector<std::string> rows;
    for (MediaTrack* t : project()->tracks) {
      rows.push_back(t->name + " depth " + std::to_string(session().depth_of(t)));
      for (MediaItem* item : t->items)
        rows.push_back("  " + relative(file_of(item)) + " at " + std::to_string(item->position));
    }
    for (const std::string& path : out.unmatched) rows.push_back("unmatched " + relative(path));
    return rows;
  };
  const auto first = layout(make("one", names));
  const auto second = layout(make("two", std::vector<std::string>(names.rbegin(), names.rend())));
  EXPECT_EQ(first, second);
  // Guard_001.wav comes first by name; both hero_003 lines pair with a/hero_003.wav.
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[0], "guard depth 0");
  EXPECT_EQ(std::count(first.begin(), first.end(), "unmatched S/villain_1.wav"), 1);
  EXPECT_EQ(std::count_if(first.begin(), first.end(),
                          [](const std::string& row) { return row.find("B/a/hero_003.wav") != std::string::npos; }),
            2);
}

TEST_F(Voxpair, StartAfterTheEndOfTheProject) {
  MediaTrack* music = add_track("Music");
  MediaItem* cue = session().add_item(music);
  cue->position = 1.0;
  cue->length = 5.0;
  pair("Line_001.wav", 0.5, 0.5);
  insert(Call().at(2.0, 0.25).after_end());
  const MediaTrack* base = child("None", "base");
  ASSERT_EQ(base->items.size(), 1u);
  EXPECT_NEAR(base->items[0]->position, 8.0, 1e-9);
  EXPECT_NEAR(child("None", "unique")->items[0]->position, 8.75, 1e-9);
}

TEST_F(Voxpair, SelectionIsKeptAndTheNewLinesEndSelected) {
  MediaTrack* music = add_track("Music");
  music->selected = true;
  MediaItem* cue = session().add_item(music);
  cue->length = 1.0;
  cue->selected = true;
  MediaItem* other = session().add_item(music);
  other->position = 2.0;
  other->length = 1.0;
  pair("Line_001.wav", 0.25, 0.25);
  pair("Line_002.wav", 0.25, 0.25);
  insert(Call().at(10.0));
  EXPECT_TRUE(cue->selected);
  EXPECT_FALSE(other->selected);
  EXPECT_TRUE(music->selected);
  int inserted = 0;
  for (MediaItem* item : session().items_of(project())) {
    if (item->track == music) continue;
    ++inserted;
    EXPECT_TRUE(item->selected) << file_of(item);
    EXPECT_FALSE(item->track->selected) << item->track->name;
  }
  EXPECT_EQ(inserted, 4);
}

// Without the SWS extension, or without one function the loudness work asked for needs,
// every line is still laid out, no volume is touched, the user is told once for the whole
// call, and the call ends with ERR_SWS_NOT_INSTALLED.
TEST_F(Voxpair, WithoutTheLoudnessExtensionTheLinesAreStillInserted) {
  constexpr int NO = 7;
  for (int i = 1; i <= 17; ++i) pair("Line_" + std::to_string(100 + i) + ".wav", 0.5, 0.5);
  struct Case {
    const char* missing;  // null: the whole extension
    bool ride;
    size_t dialogs;
  } cases[] = {{nullptr, true, 1},
               {nullptr, false, 1},
               {"NF_AnalyzeTakeLoudness2", false, 1},
               {"BR_EnvFree", true, 1},
               {"BR_EnvFree", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.missing ? c.missing : "the extension") + (c.ride ? ", riding" : ""));
    host().reset_session();  // also clears the dialog log
    if (c.missing) ASSERT_TRUE(host().withdraw(c.missing));
    else host().remove_sws();
    for (size_t d = 0; d < c.dialogs; ++d) sim::dialogs::answer_message_box(NO);
    const Outcome out = insert(Call().at(1.0, 0.5).match(c.ride));
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(sim::dialogs::log().size(), c.dialogs);
    if (c.dialogs) {
      EXPECT_NE(sim::dialogs::log()[0].text.find("MX_VOXPAIR_InsertMediaItems"), std::string::npos);
    }
    const auto placed = timeline();
    ASSERT_EQ(placed.size(), 34u);
    EXPECT_NEAR(placed[1].position, 2.0, 1e-9);
    for (const Placed& p : placed) {
      EXPECT_EQ(p.item->takes.size(), 1u) << p.file;
      if (c.dialogs) {
        EXPECT_EQ(p.item->volume, 1.0) << p.file;
      }
    }
    EXPECT_EQ(error_code(), c.dialogs ? 25 : 0);
  }
}

// A pair that cannot be matched is reported with its code: a silent base line gives no
// target, a silent subject line no level to bring to its loud base line's. The silent
// pair's subject keeps its volume and the pair after it is still matched.
TEST_F(Voxpair, APairThatCannotBeMatchedIsReportedAndTheOthersAreDone) {
  struct Case {
    const char* what;
    double base, subject;
  };
  for (const Case& c : {Case{"silent base", 0.0, 0.3}, Case{"silent subject", 0.6, 0.0}}) {
    SCOPED_TRACE(c.what);
    host().reset_session();
    line(base_dir, "Line_001.wav", 0.5, c.base);
    line(subject_dir, "Line_001.wav", 0.5, c.subject);
    line(base_dir, "Line_002.wav", 0.5, 0.6);
    line(subject_dir, "Line_002.wav", 0.5, 0.1);
    insert(Call().match());
    EXPECT_EQ(error_code(), 28);
    const MediaTrack* unique = child("None", "unique");
    ASSERT_EQ(unique->items.size(), 2u);
    EXPECT_EQ(unique->items[0]->volume, 1.0);
    EXPECT_NEAR(20.0 * std::log10(unique->items[1]->volume), 20.0 * std::log10(6.0), 0.1);
  }
}

// The user's lock on take envelopes refuses every ride: the call says so, nothing is
// rendered, and each subject line still meets its base line's loudness.
TEST_F(Voxpair, ALockedEnvelopeIsReportedAndTheLoudnessStillMatched) {
  line(base_dir, "Line_001.wav", 0.5, 0.6);
  line(subject_dir, "Line_001.wav", 0.5, 0.1);
  host().lock_take_envelopes(true);
  insert(Call().match(true, 1));
  EXPECT_EQ(error_code(), 14);
  const MediaTrack* unique = child("None", "unique");
  ASSERT_EQ(unique->items.size(), 1u);
  EXPECT_EQ(unique->items[0]->takes.size(), 1u);
  EXPECT_NEAR(20.0 * std::log10(unique->items[0]->volume), 20.0 * std::log10(6.0), 0.1);
}

// The host calls of a job grow in proportion to its pairs: a job of 2n pairs makes no more
// calls per added pair than one of n pairs does. A count, not a time, so that a layout
// that turns quadratic (as when every inserted line stayed selected) fails here.
TEST_F(Voxpair, HostCallsGrowLinearlyWithThePairs) {
  constexpr int N = 6;
  const auto job = [&](int pairs) {
    const std::string subject = scratch_folder("voxpair_count_subject_" + std::to_string(pairs));
    const std::string base = scratch_folder("voxpair_count_base_" + std::to_string(pairs));
    for (int i = 0; i < pairs; ++i) {
      const std::string name = "Line_" + std::to_string(100 + i) + ".wav";
      line(base, name, 0.5, 0.5);
      line(subject, name, 0.5, 0.1);
    }
    host().reset_session();  // also clears the counts
    insert(Call().from(subject).against(base).at(0.0, 0.5).match(true, 1));
    EXPECT_EQ(error_code(), 0) << pairs << " pairs";
    std::map<std::string, long> calls;
    for (const auto& [name, count] : host().host_calls()) calls[name] = count;
    return calls;
  };
  auto none = job(0), n = job(N), twice = job(2 * N);
  long total_n = 0, total_twice = 0, total_none = 0;
  for (const auto& [name, count] : twice) {
    const long first_step = n[name] - none[name], second_step = count - n[name];
    EXPECT_LE(second_step, first_step) << name << ": " << none[name] << ", " << n[name] << ", " << count
                                       << " calls for 0, " << N << ", " << 2 * N << " pairs";
    total_twice += count;
  }
  for (const auto& [name, count] : n) total_n += count;
  for (const auto& [name, count] : none) total_none += count;
  EXPECT_LE(total_twice - total_n, total_n - total_none);
  EXPECT_GT(total_n, total_none) << "the pairs made host calls";
}

TEST_F(Voxpair, NoRidingWithoutVolumeMatch) {
  line(base_dir, "Line_001.wav", 1.0, 0.8);
  line(subject_dir, "Line_001.wav", 1.0, 0.1);
  Call riding_alone;
  riding_alone.ride = true;
  insert(riding_alone);
  const MediaTrack* unique = child("None", "unique");
  ASSERT_EQ(unique->items.size(), 1u);
  const MediaItem* subject = unique->items[0];
  EXPECT_EQ(subject->takes.size(), 1u);
  EXPECT_TRUE(subject->active()->envelopes.empty());
  EXPECT_EQ(subject->volume, 1.0);
  EXPECT_EQ(file_of(subject), subject_dir + "/Line_001.wav");
}

// Spoken lines in two languages at different levels: after the call every subject line
// peaks, in momentary loudness, where its base line does.
class VoxpairSpeech : public Voxpair {
 protected:
  void SetUp() override {
    Voxpair::SetUp();
    const std::pair<std::string, std::string> lines[] = {
        {"hero_001.wav", "Hold the line."}, {"hero_002.wav", "Where is everyone?"}, {"guard_001.wav", "Stop there."}};
    for (const auto& [file, text] : lines) {
      ASSERT_FALSE(mxtest::audio::speak(base_dir + "/" + file, text, "en", 150).empty()) << "espeak-ng failed";
      ASSERT_FALSE(mxtest::audio::speak(subject_dir + "/" + file, text, "de", 30).empty()) << "espeak-ng failed";
    }
  }

  double momentary_max(MediaItem* item) {
    using Analyze = bool (*)(MediaItem_Take*, bool, double*, double*, double*, double*, double*, double*, double*,
                             double*);
    auto* analyze = reinterpret_cast<Analyze>(host().get_func("NF_AnalyzeTakeLoudness2"));
    EXPECT_NE(analyze, nullptr);
    double integrated = 0, range = 0, peak = 0, peak_at = 0, short_max = 0, momentary = 0, short_at = 0, at = 0;
    if (!analyze || !analyze(item->active(), false, &integrated, &range, &peak, &peak_at, &short_max, &momentary,
                             &short_at, &at))
      ADD_FAILURE() << "no loudness for " << file_of(item);
    return momentary;
  }

  void expect_matched(bool ride) {
    insert(Call().at(1.0, 0.5).match(ride, 1).groups({"hero", "guard"}));
    EXPECT_EQ(error_code(), 0);
    expect_group("hero");
    expect_group("guard");
    int pairs = 0;
    for (const std::string group : {"hero", "guard"}) {
      const MediaTrack* base = child(group, "base");
      const MediaTrack* unique = child(group, "unique");
      ASSERT_EQ(base->items.size(), unique->items.size());
      for (size_t i = 0; i < base->items.size(); ++i, ++pairs) {
        MediaItem* b = base->items[i];
        MediaItem* s = unique->items[i];
        SCOPED_TRACE(file_of(b));
        EXPECT_EQ(fs::path(file_of(b)).filename().string(), s->active()->name);
        EXPECT_NEAR(s->position, b->position + b->length + 0.5, 1e-9);  // the subject follows its base
        EXPECT_EQ(s->takes.size(), ride ? 2u : 1u);                    // riding renders a new take
        // The lines were spoken far apart in level, so matching had real work to do.
        EXPECT_GT(20.0 * std::log10(s->volume), 6.0);
        EXPECT_NEAR(momentary_max(s), momentary_max(b), 0.1);
      }
    }
    EXPECT_EQ(pairs, 3);
    const auto placed = timeline();
    for (size_t i = 1; i < placed.size(); ++i)
      EXPECT_GE(placed[i].position, placed[i - 1].position + placed[i - 1].length) << "overlap at " << i;
  }
};

TEST_F(VoxpairSpeech, SubjectLinesMeetTheirBaseLinesLoudness) { expect_matched(false); }

// One job of mono and stereo lines at 44.1 and 48 kHz, with the user's dual-mono option
// on: every subject line, ridden and matched, meets its base line as the extension
// measures both. espeak-ng speaks at 22.05 kHz: each sample twice makes the same speech at
// 44.1 kHz, the samples read at 48 kHz make it quicker; stereo puts the right channel 6 dB
// below the left.
TEST_F(VoxpairSpeech, MonoAndStereoLinesAt44And48KilohertzMeetTheirTargetsWithDualMono) {
  struct Format {
    int channels;
    bool doubled;  // 44.1 kHz; otherwise read at 48 kHz
  };
  const auto rewrite = [](const std::string& path, Format f) {
    const mxtest::audio::Audio spoken = mxtest::audio::read(path);
    ASSERT_EQ(spoken.channels, 1) << path;
    std::vector<float> frames;
    for (float sample : spoken.frames)
      for (int copy = 0; copy < (f.doubled ? 2 : 1); ++copy) {
        frames.push_back(sample);
        if (f.channels == 2) frames.push_back(sample * 0.5f);
      }
    mxtest::audio::write(path, frames, f.channels, f.doubled ? 2 * spoken.rate : 48000);
  };
  const struct {
    const char* file;
    Format base, subject;
  } lines[] = {{"hero_001.wav", {1, true}, {2, false}},
               {"hero_002.wav", {2, false}, {1, true}},
               {"guard_001.wav", {1, false}, {1, true}}};
  for (const auto& l : lines) {
    rewrite(base_dir + "/" + l.file, l.base);
    rewrite(subject_dir + "/" + l.file, l.subject);
  }
  host().sws_dual_mono(true);
  expect_matched(true);
}

TEST_F(VoxpairSpeech, SubjectLinesRiddenThenMatched) { expect_matched(true); }

}  // namespace
