// How records keep their fields: one block per record, shared by its copies and kept
// alive after the original is gone, one presence bit per key in key order, and long
// lists that reuse and return their storage. Run under AddressSanitizer, a block freed
// while still held, or never freed, is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "object/TrackDetail.h"
#include "object/VOXPAIR_Tracks.h"
#include "object/mx_Midi.h"
#include "object/mx_Path.h"
#include "object/mx_Peak.h"

namespace {

using namespace mx_object;

const std::string LONG_NAME(200, 'n');  // held on the heap, so a lost release leaks

// What a peak record costs: its object (the table of its type's operations, its handle
// and one pointer to its fields) and its block (a word of holds, a word of presence
// and place, six doubles).
static_assert(sizeof(mx_Peak) == 3 * sizeof(void*), "a record is its base and one pointer");
static_assert(sizeof(mx_Peak) + sizeof(field_block<double, double, double, double, double, double>) <= 88,
              "a peak record costs at most 88 bytes");

TEST(RecordCells, CopiesKeepSharedFieldsAliveAfterTheOriginalIsGone) {
  auto original = std::make_unique<TrackDetail>();
  original->Name().set(LONG_NAME);
  TrackDetail copy(*original);
  TrackDetail assigned;
  assigned = *original;      // drops its own fields, shares the original's
  assigned = assigned;       // a record assigned to itself keeps its fields
  original.reset();
  EXPECT_EQ(copy.Name().value, LONG_NAME);
  copy.Depth().set(3);
  EXPECT_EQ(assigned.Depth().value, 3);
  EXPECT_EQ(assigned.get_size(), 2);
  EXPECT_NE(copy.handle, assigned.handle);

  std::vector<mx_Path> paths;
  for (int i = 0; i < 40; ++i) {
    mx_Path p;
    p.FileName().set(LONG_NAME + std::to_string(i));
    paths.push_back(p);  // shares p's fields, and p goes
  }
  for (int i = 0; i < 40; ++i) EXPECT_EQ(paths[i].FileName().value, LONG_NAME + std::to_string(i));
}

// Each key has its own presence bit, in key order: a record with only the i-th key set
// names that key alone, and with every key set lists them all in declared order.
template <class R>
void check_presence_and_order() {
  constexpr size_t keys = std::tuple_size_v<decltype(R::fields())>;
  std::vector<std::string> names;
  std::apply([&](const auto&... f) { (names.emplace_back(f.key), ...); }, R::fields());
  for (size_t i = 0; i < keys; ++i) {
    R r;
    size_t k = 0;
    r.find_field([&](const auto&, const auto& c) {
      if (k++ == i) c.present = true;
      return false;
    });
    EXPECT_EQ(r.get_size(), 1) << names[i];
    EXPECT_EQ(r.present_fields(), 1u << i) << names[i];
    EXPECT_EQ(r.get_key_info(0).first, names[i]);
    const R copy(r);
    EXPECT_EQ(copy.present_fields(), 1u << i) << "a copy shares presence too";
  }
  R all;
  all.find_field([](const auto&, const auto& c) {
    c.present = true;
    return false;
  });
  ASSERT_EQ(all.get_size(), static_cast<int>(keys));
  for (size_t i = 0; i < keys; ++i) EXPECT_EQ(all.get_key_info(static_cast<int>(i)).first, names[i]);
  all.find_field([](const auto&, const auto& c) {
    c.present = false;
    return false;
  });
  EXPECT_EQ(all.get_size(), 0);
}

TEST(RecordCells, EveryKeyHasItsOwnPresenceInKeyOrder) {
  check_presence_and_order<TrackDetail>();
  check_presence_and_order<mx_Midi>();
  check_presence_and_order<mx_Peak>();
  check_presence_and_order<VOXPAIR_Tracks>();
}

// Fields of one record never overlap and keep their values apart, whatever the types.
TEST(RecordCells, FieldsOfOneRecordKeepTheirValuesApart) {
  TrackDetail t;
  t.Name().set(LONG_NAME);
  t.Track().set(reinterpret_cast<MediaTrack*>(&t));
  t.Volume().set(0.5);
  t.Index().set(-1);
  t.Depth().set(7);
  EXPECT_EQ(t.Name().value, LONG_NAME);
  EXPECT_EQ(t.Track().value, reinterpret_cast<MediaTrack*>(&t));
  EXPECT_EQ(t.Volume().value, 0.5);
  EXPECT_EQ(t.Index().value, -1);
  EXPECT_EQ(t.Depth().value, 7);
  mx_Peak p;
  const double values[] = {1, 2, 3, 4, 5, 6};
  size_t k = 0;
  p.find_field([&](const auto&, const auto& c) {
    c.set(values[k++]);
    return false;
  });
  EXPECT_EQ(p.Time().value, 1);
  EXPECT_EQ(p.MaxPeak().value, 2);
  EXPECT_EQ(p.MinPeak().value, 3);
  EXPECT_EQ(p.Frequency().value, 4);
  EXPECT_EQ(p.Pos().value, 5);
  EXPECT_EQ(p.PointVol().value, 6);
}

// Blocks given back are handed out again first, so a record made right after the last
// holder of another has gone takes that record's fields: a hold miscounted anywhere
// (a lost release as much as an early one) shows as another field address.
TEST(RecordCells, TheLastHolderGivesTheBlockBack) {
  const double* fields_of_a = nullptr;
  {
    mx_Peak a, b;
    mx_Peak c(a);
    TrackDetail other;  // a block of another layout, from another slab
    c = mx_Peak(b);
    b = a;
    fields_of_a = &a.Time().value;
  }  // c, b, then a
  mx_Peak d;
  EXPECT_EQ(&d.Time().value, fields_of_a);
}

// Lists larger than many chunks, one announced and one grown, released in a random
// order while new records are made: every record reads back what was written into it.
TEST(RecordCells, LongListsReleasedInAnyOrderKeepEveryValue) {
  for (const bool announced : {true, false}) {
    constexpr size_t N = 60000;
    std::vector<mx_Peak> list;
    if (announced) mx_Peak::reserve(list, N);
    for (size_t i = 0; i < N; ++i) list.emplace_back().Time().set(static_cast<double>(i));
    std::vector<std::pair<size_t, std::unique_ptr<mx_Peak>>> kept;
    for (size_t i = 0; i < N; i += 7) kept.emplace_back(i, std::make_unique<mx_Peak>(list[i]));
    list.clear();

    std::mt19937 random(announced ? 1 : 2);
    std::shuffle(kept.begin(), kept.end(), random);
    std::vector<TrackDetail> made;
    for (size_t k = 0; k < kept.size(); ++k) {
      if (k % 2) {
        kept[k].second.reset();
        made.emplace_back().Name().set(LONG_NAME);
        made.back().Index().set(static_cast<int>(k));
      }
    }
    for (const auto& [i, p] : kept) {
      if (p) {
        EXPECT_EQ(p->Time().value, static_cast<double>(i));
      }
    }
    for (const TrackDetail& t : made) {
      EXPECT_EQ(t.Index().value % 2, 1);
      EXPECT_EQ(t.Name().value, LONG_NAME);
    }
    EXPECT_EQ(made.size(), kept.size() / 2);
  }
}

// A long list dropped gives its memory back: of the chunks its blocks were cut from,
// at most the one small chunk kept for the next record stays.
TEST(RecordCells, ADroppedListReturnsItsChunks) {
  const block_slab& slab = slab_of<field_block<double, double, double, double, double, double>>;
  for (const bool announced : {true, false}) {
    {
      std::vector<mx_Peak> list;
      if (announced) mx_Peak::reserve(list, 300000);
      for (int i = 0; i < 300000; ++i) list.emplace_back().Time().set(i);
      EXPECT_GT(slab.chunks(), 1u);
      std::vector<mx_Peak> every_other;
      for (size_t i = 0; i < list.size(); i += 2) every_other.push_back(list[i]);
      list.clear();  // half the blocks still held by the copies
      EXPECT_EQ(every_other[1000].Time().value, 2000.0);
    }
    EXPECT_LE(slab.chunks(), 1u);
  }
}

}  // namespace
