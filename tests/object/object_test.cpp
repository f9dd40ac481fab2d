// The record types, their pools and the Python containers, inside the library: what a
// script cannot see from outside (pool contents, cell sharing, the base behaviour).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "object/TrackDetail.h"
#include "object/VOXPAIR_Tracks.h"
#include "object/mx_Midi.h"
#include "object/mx_Peak.h"
#include "python/python_api.h"
#include "python/python_utility.h"

namespace {

using namespace mx_object;
using python_utility::pyvar_array_list;
using python_utility::pyvar_map_list;

// Counts the entries in the four record-type pools. A vector of raw pointers made by
// to_mxList_array adds nothing to this count, while pool_mxList_array adds one entry per element.
size_t pooled_records() {
  return TrackDetail::pool.size() + mx_Midi::pool.size() + mx_Peak::pool.size() + VOXPAIR_Tracks::pool.size();
}

// Adds the list pool and the two Python value pools (arrays and maps) to the record count, so zero
// means nothing at all is pooled.
size_t pooled_everything() {
  return pooled_records() + mx_List::mxList_pool.size() + pyvar_array_list.size() + pyvar_map_list.size();
}

// Every test starts and ends with empty pools.
class Pools : public ::testing::Test {
 protected:
  // Asserting instead of clearing means a test must start from the empty pools the previous
  // TearDown left. Anything else found in them fails the test before it runs.
  void SetUp() override { ASSERT_EQ(pooled_everything(), 0u); }
  // Clears every pool whatever the test did, so a test that fails partway, or ends with records
  // still in a live list, cannot spill entries into the next test.
  void TearDown() override {
    mx_List::mxList_pool.clear();
    TrackDetail::pool.clear();
    mx_Midi::pool.clear();
    mx_Peak::pool.clear();
    VOXPAIR_Tracks::pool.clear();
    pyvar_array_list.clear();
    pyvar_map_list.clear();
  }
};

// Only fields set through their accessor count toward get_size. get_key_info indexes those present
// fields in declaration order and throws out_of_range for any other index.
TEST_F(Pools, KeyInfoCountsPresentFieldsOnly) {
  TrackDetail t;
  EXPECT_EQ(t.get_size(), 0);
  EXPECT_THROW(t.get_key_info(0), std::out_of_range);
  // Setting a pointer field to nullptr still makes it present, so presence is tracked apart from
  // the value.
  t.Track().set(nullptr);
  t.Depth().set(2);
  EXPECT_EQ(t.get_size(), 2);
  EXPECT_EQ(t.get_key_info(0), std::make_pair(std::string("Track"), std::string("MediaTrack*")));
  EXPECT_EQ(t.get_key_info(1), std::make_pair(std::string("Depth"), std::string("int")));
  // -1 and 2 bracket the valid indexes 0 and 1. If either call returns instead of throwing,
  // ADD_FAILURE records the index.
  for (int bad : {-1, 2}) {
    try {
      t.get_key_info(bad);
      ADD_FAILURE() << bad;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "out of range");
    }
  }
  VOXPAIR_Tracks v;
  v.MasterName().set("JP");
  EXPECT_EQ(v.get_key_info(0), std::make_pair(std::string("MasterName"), std::string("string")));
}

// An unset field answers the default of its own type, such as 0.0 for Volume. A key that matches
// no field, like "volume" with a small letter, answers int 0. A set_value whose alternative
// differs from the field's type is ignored.
TEST_F(Pools, ValuesAreStoredOnlyInTheirOwnType) {
  TrackDetail t;
  EXPECT_EQ(t.get_value("Volume"), PoolValue(0.0));
  EXPECT_EQ(t.get_value("volume"), PoolValue(0));
  EXPECT_EQ(t.get_value("Name"), PoolValue(std::string()));
  EXPECT_EQ(t.get_value("Track"), pool_value<void*>(nullptr));
  t.set_value("Index", PoolValue(2.0));
  EXPECT_EQ(t.get_value("Index"), PoolValue(0));
  t.set_value("Index", PoolValue(2));
  EXPECT_EQ(t.get_value("Index"), PoolValue(2));
  t.set_value("Track", pool_value<void*>(&t));
  EXPECT_EQ(t.Track().value, reinterpret_cast<MediaTrack*>(&t));
  t.set_value("Name", pool_value<bool>(true));
  t.set_value("Name", pool_value<std::string>("N"));
  EXPECT_EQ(t.Name().value, "N");
  EXPECT_EQ(t.get_size(), 0);  // values set by key never make a field present

  mx_Peak p;
  p.set_value("Frequency", PoolValue(440));  // an int is not a double
  p.set_value("PointVol", PoolValue(-2.5));
  // Frequency keeps its 0.0 default because the int was ignored; PointVol took the double.
  EXPECT_EQ(p.get_value("Frequency"), PoolValue(0.0));
  EXPECT_EQ(p.get_value("PointVol"), PoolValue(-2.5));
}

// A copy shares the value cells of its source, but its handle always matches its own address.
TEST_F(Pools, CopiesShareTheirCellsAndOwnTheirHandles) {
  mx_Peak a;
  mx_Peak b(a);
  b.set_value("Time", PoolValue(1.25));
  EXPECT_EQ(a.get_value("Time"), PoolValue(1.25));
  EXPECT_EQ(a.handle, handle_of(&a));
  EXPECT_EQ(b.handle, handle_of(&b));
  mx_Peak c(std::move(a));  // a "move" copies: the source keeps its cells
  c.MaxPeak().set(-3.0);
  EXPECT_EQ(a.MaxPeak().value, -3.0);
  EXPECT_EQ(c.handle, handle_of(&c));

  // Twenty emplace_backs make the vector reallocate and relocate its elements. Each element's
  // handle must still match its new address, and its Index cell must carry over.
  std::vector<TrackDetail> grown;
  for (int i = 0; i < 20; ++i) {
    grown.emplace_back();
    grown.back().Index().set(i);
  }
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(grown[i].handle, handle_of(&grown[i]));
    EXPECT_EQ(grown[i].Index().value, i);
  }
}

// A record type without fields of its own keeps the base behaviour.
class Bare final : public mx_List {
 public:
  // Bare gives only the two Lua hooks empty bodies, so every call checked below reaches mx_List's
  // own behaviour.
  void pushvalue(lua_State*) const override {}
  void set_value_from_luatable(lua_State*, int) override {}
};

// The base answers an empty pair instead of throwing, a size of 0, and int 0 for any key. It
// ignores set_value and serialises to JSON null.
TEST_F(Pools, TheBaseAnswersNothing) {
  Bare bare;
  mx_List& base = bare;
  EXPECT_EQ(base.get_key_info(0), std::make_pair(std::string(), std::string()));
  EXPECT_EQ(base.get_size(), 0);
  EXPECT_EQ(base.get_value("Time"), PoolValue(0));
  base.set_value("Time", PoolValue(1.0));
  EXPECT_EQ(base.get_value("Time"), PoolValue(0));
  EXPECT_TRUE(base.to_json().is_null());
  // Calling release_inpool on an object that was never pooled must do nothing and leave its handle
  // alone.
  base.release_inpool();
  EXPECT_EQ(base.handle, handle_of(&bare));
}

// A pooled list from an empty vector is still a real list with its own handle.
TEST_F(Pools, PooledListsHoldPooledCopies) {
  std::vector<TrackDetail> none;
  auto* empty = mx_List::pool_mxList_array(none);
  EXPECT_TRUE(empty->empty());
  EXPECT_TRUE(mx_List::release_mxList(handle_of(empty)));
  // A second release of the same handle finds nothing and answers false.
  EXPECT_FALSE(mx_List::release_mxList(handle_of(empty)));

  std::vector<mx_Peak> peaks(3);
  for (int i = 0; i < 3; ++i) peaks[i].Time().set(i * 0.001);
  // to_mxList_array only points into the vector; pool_mxList_array below makes one pooled copy per
  // element.
  const std::vector<mx_List*> pointers = mx_List::to_mxList_array(peaks);
  ASSERT_EQ(pointers.size(), 3u);
  EXPECT_EQ(pointers[2], &peaks[2]);
  EXPECT_EQ(pooled_records(), 0u);  // pointing into a vector pools nothing

  auto* list = mx_List::pool_mxList_array(peaks);
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ(mx_Peak::pool.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    mx_List* copy = (*list)[i];
    EXPECT_NE(copy, &peaks[i]);
    EXPECT_EQ(copy->handle, handle_of(copy));
    // Each copy can be found again through its own handle.
    EXPECT_EQ(mx_List::find_record(copy->handle), copy);
    EXPECT_EQ(copy->get_key_info(0).first, "Time");
    peaks[i].Time().value = 9.0;  // shared with the pooled copy
    EXPECT_EQ(copy->get_value("Time"), PoolValue(9.0));
  }
  // Releasing the list releases its three pooled copies as well.
  EXPECT_TRUE(mx_List::release_mxList(handle_of(list)));
  EXPECT_EQ(pooled_records(), 0u);
  EXPECT_TRUE(mx_List::mxList_pool.empty());
  EXPECT_EQ(peaks[0].Time().value, 9.0);  // the originals keep their cells
}

// A depth list as a producer hands it to Python: present fields are what the script
// reads keys and types of.
TEST_F(Pools, ProducedListsReadThroughTheExports) {
  std::vector<TrackDetail> tracks(2);
  for (int i = 0; i < 2; ++i) {
    tracks[i].Track().set(reinterpret_cast<MediaTrack*>(0x100 + i));
    tracks[i].Depth().set(i);
  }
  // The pooled list's handle is what the exports take. The pointer fetched for element 1 then
  // serves directly as that record's handle.
  const unsigned long long list = handle_of(mx_List::pool_mxList_array(tracks));
  ASSERT_EQ(py_get_obj_size(list), 2);
  const auto record = reinterpret_cast<unsigned long long>(py_get_ptr_inarray(list, 1));
  EXPECT_EQ(py_get_obj_size(record), 2);
  char key[1024], type[1024];
  py_get_key_inmxObj(record, 1, key, type);
  EXPECT_STREQ(key, "Depth");
  EXPECT_STREQ(type, "int");
  // Index 2 is past the two present fields. Unlike get_key_info, this export writes empty strings
  // instead of throwing.
  py_get_key_inmxObj(record, 2, key, type);
  EXPECT_STREQ(key, "");
  EXPECT_STREQ(type, "");
  EXPECT_EQ(py_get_ptr_inmxobj(record, "Track"), reinterpret_cast<void*>(0x101));
  EXPECT_EQ(py_get_int_inmxobj(record, "Depth"), 1);
  // Releasing the list also releases both records it holds, so every pool ends empty.
  py_release_obj(list);
  EXPECT_EQ(pooled_everything(), 0u);
}

TEST_F(Pools, RecordsArePooledOnceAndOnlyInALiveList) {
  auto record = std::make_shared<mx_Midi>();
  // Pooling the same record twice leaves one entry in mx_Midi's pool.
  mx_List::set_obj_topool(record);
  mx_List::set_obj_topool(record);
  EXPECT_EQ(mx_Midi::pool.size(), 1u);
  record->release_inpool();
  EXPECT_TRUE(mx_Midi::pool.empty());
  record->release_inpool();  // absent: nothing happens

  // 12345 names no list, and the handle from create_array_inpool names a value array, not a record
  // list. Both answer nullptr and pool nothing.
  EXPECT_EQ(mx_List::create_mxobj_inarray<mx_Midi>(12345), nullptr);
  const unsigned long long array = python_utility::create_array_inpool();
  EXPECT_EQ(mx_List::create_mxobj_inarray<mx_Peak>(array), nullptr);
  EXPECT_EQ(pooled_records(), 0u);

  // The record made here is left in its list and pool; TearDown clears them.
  const unsigned long long list = mx_List::create_mxlist_array();
  mx_List* made = mx_List::create_mxobj_inarray<TrackDetail>(list);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(TrackDetail::pool.count(made->handle), 1u);
  EXPECT_EQ(mx_List::mxList_pool.at(list)->back(), made);
}

TEST_F(Pools, ARecordReleasedAloneLeavesEveryListHoldingIt) {
  const unsigned long long list = mx_List::create_mxlist_array();
  mx_List* a = mx_List::create_mxobj_inarray<mx_Peak>(list);
  mx_List* b = mx_List::create_mxobj_inarray<mx_Midi>(list);
  // A second list holding the same record, as no script can make it but a future
  // producer might.
  const unsigned long long other = mx_List::create_mxlist_array();
  // Pushing a directly puts one record in two lists, a state the random test's check otherwise
  // never meets.
  mx_List::mxList_pool.at(other)->push_back(a);
  // release_record removes the record from its pool and from every list holding it, then answers
  // true; the second call answers false.
  EXPECT_TRUE(mx_List::release_record(a->handle));
  EXPECT_EQ(*mx_List::mxList_pool.at(list), std::vector<mx_List*>{b});
  EXPECT_TRUE(mx_List::mxList_pool.at(other)->empty());
  EXPECT_FALSE(mx_List::release_record(handle_of(a)));
  EXPECT_TRUE(mx_List::release_mxList(list));
  EXPECT_EQ(pooled_records(), 0u);
}

TEST_F(Pools, ValueArraysFromVectors) {
  std::vector<MediaTrack*> tracks{reinterpret_cast<MediaTrack*>(0x10), nullptr};
  std::vector<std::string> texts{"a", ""};
  // Each vector becomes one pooled value array whose elements keep nullptr and the empty string as
  // values.
  auto* t = python_utility::set_obj_topool(tracks);
  auto* s = python_utility::set_obj_topool(texts);
  EXPECT_EQ(*t, (python_utility::value_array{pool_value<void*>(tracks[0]), pool_value<void*>(nullptr)}));
  EXPECT_EQ(*s, (python_utility::value_array{pool_value<std::string>("a"), pool_value<std::string>("")}));
  EXPECT_EQ(pyvar_array_list.size(), 2u);
}

TEST_F(Pools, ReleasingWithReferredArraysFollowsOneLevel) {
  const unsigned long long a = py_create_array(), b = py_create_array(), c = py_create_array();
  py_set_array_ptr(a, reinterpret_cast<void*>(a));  // itself, before more elements
  py_set_array_ptr(a, reinterpret_cast<void*>(b));
  py_set_array_ptr(b, reinterpret_cast<void*>(c));
  // Releasing a with the arrays it refers to removes a and b. c survives because only b refers to
  // it, and a's reference to itself must not release a twice.
  py_release_obj2(a);
  EXPECT_EQ(pyvar_array_list.size(), 1u);
  EXPECT_EQ(pyvar_array_list.count(c), 1u);
}

// Random calls through the exported functions. After every call each listed pointer
// names a live pooled record and each pooled record sits in exactly one list; at the end
// releasing every handle ever issued empties every pool. Under the sanitizers any read
// of a released object fails the run.
TEST_F(Pools, RandomCallsLeaveNoDanglingOrLeftoverEntries) {
  // The fixed seed makes every run identical, so the step number in a failure message identifies
  // where it went wrong.
  std::mt19937_64 rng(7);
  // The four starting values are not issued by any pool, so many calls receive a handle that
  // nothing holds.
  std::vector<unsigned long long> handles{0, 1, ~0ull, 0xdeadbeef};
  auto any = [&] { return handles[rng() % handles.size()]; };
  // A zero result is not recorded. Released handles stay in the list, so later steps also pass
  // stale handles.
  auto issue = [&](unsigned long long h) {
    if (h) handles.push_back(h);
  };
  // Only the first three names have pools counted by pooled_records.
  const char* types[] = {"TrackDetail", "mx_Midi", "mx_Peak", "mx_Path", ""};
  char key[1024], type[1024];
  for (int step = 0; step < 3000; ++step) {
    const unsigned long long h = any();
    // Cases 6 and 7 both release h, so about a quarter of steps release something, by either
    // export at random.
    switch (rng() % 8) {
      case 0: issue(py_create_array()); break;
      case 1: issue(py_create_map()); break;
      case 2: issue(py_create_mxList_array()); break;
      case 3: issue(py_create_mxObj_inarray(h, types[rng() % 5])); break;
      case 4:
        py_set_array_ptr(h, reinterpret_cast<void*>(any()));
        py_set_map_string(h, "k", "v");
        py_set_double_inmxObj(h, "Time", 1.0);
        break;
      case 5:
        // (rng()%3)-1 gives -1 to 1 and (rng()%4)-1 gives -1 to 2, so negative indexes are tried
        // alongside valid ones.
        py_get_key_inmxObj(h, static_cast<int>(rng() % 3) - 1, key, type);
        py_get_double_inmxobj(h, "Time");
        py_get_ptr_inarray(h, static_cast<int>(rng() % 4) - 1);
        py_get_obj_size(h);
        break;
      default: rng() % 2 ? py_release_obj2(h) : py_release_obj(h);
    }
    // Every listed pointer must resolve to itself through find_record. The summed list lengths
    // must equal pooled_records, which catches a record left pooled after its list was released.
    size_t listed = 0;
    for (const auto& [list_handle, list] : mx_List::mxList_pool) {
      for (mx_List* r : *list) ASSERT_EQ(mx_List::find_record(handle_of(r)), r) << step;
      listed += list->size();
    }
    ASSERT_EQ(pooled_records(), listed) << step;
  }
  // Cases 0 to 2 alone give about 3000×3/8 ≈ 1125 handles, so fewer than 500 would mean the
  // creating cases rarely succeeded.
  EXPECT_GT(handles.size(), 500u);
  // Releasing every handle, including invalid and stale ones, must empty every pool. Nothing made
  // in the run may be left unreachable.
  for (unsigned long long h : handles) py_release_obj(h);
  EXPECT_EQ(pooled_everything(), 0u);
}

}  // namespace
