// The peak list and the steps of a ride over what the host hands over: an item position
// and length, and peak buffers built from the input (NaN, infinities, denormals, short
// answers), through a stand-in host that answers for one item and its take.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "api/RIDEFORM.h"
#include "api/mediaItem.h"
#include "fuzz_input.h"
#include "plugin/host_api.h"
#include "stand_in_host.h"

namespace {

using mx_object::mx_Peak;
using namespace mx_api;

struct item_state {
  double position = 0.0, length = 0.0;
  int answer = 0;               // what the host says it wrote, flags included
  std::vector<double> samples;  // cycled through to fill each buffer
} item;
char the_item, the_take;

bool validate(void* pointer, const char* type) {
  return (pointer == &the_item && std::string(type) == "MediaItem*") ||
         (pointer == &the_take && std::string(type) == "MediaItem_Take*");
}
bool validate2(ReaProject*, void* pointer, const char* type) { return validate(pointer, type); }
ReaProject* no_projects(int, char*, int) { return nullptr; }
MediaItem_Take* active(MediaItem* i) { return i == reinterpret_cast<MediaItem*>(&the_item) ? reinterpret_cast<MediaItem_Take*>(&the_take) : nullptr; }
double item_info(MediaItem*, const char* key) {
  const std::string k(key);
  return k == "D_POSITION" ? item.position : k == "D_LENGTH" ? item.length : 0.0;
}

// As the host does: one channel, at most 20 bits of windows, three blocks of them.
int peaks(MediaItem_Take* take, double rate, double, int channels, int count, int extra, double* buf) {
  MX_FUZZ_CHECK(take == reinterpret_cast<MediaItem_Take*>(&the_take), "peaks of an unknown take");
  MX_FUZZ_CHECK(rate > 0 && channels == 1 && count > 0 && count <= 0xFFFFF && buf, "peak request out of range");
  const size_t n = static_cast<size_t>(count) * (extra ? 3 : 2);
  for (size_t i = 0; i < n; ++i) buf[i] = item.samples.empty() ? 0.0 : item.samples[i % item.samples.size()];
  return item.answer;
}

// An envelope of (position, value) points, as the duplicate removal reads it.
struct points {
  std::vector<std::pair<double, double>> p;
  int count() const { return static_cast<int>(p.size()); }
  std::pair<double, double> read(int i) const { return p.at(static_cast<size_t>(i)); }
  void erase(int i) { p.erase(p.begin() + i); }
};

// Lengths that would make lists of millions of entries are folded into a minute; the
// ones past what the host can count stay, to be refused.
double length_from(double raw) {
  if (std::isfinite(raw) && std::fabs(raw) > 70.0 && std::fabs(raw) < 3e6) return std::fmod(raw, 60.0);
  return raw;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mx_fuzz::bind_sink();
  mx_fuzz::bind_host({{"ValidatePtr", reinterpret_cast<void*>(&validate)},
                      {"ValidatePtr2", reinterpret_cast<void*>(&validate2)},
                      {"EnumProjects", reinterpret_cast<void*>(&no_projects)},
                      {"GetActiveTake", reinterpret_cast<void*>(&active)},
                      {"GetMediaItemInfo_Value", reinterpret_cast<void*>(&item_info)},
                      {"GetMediaItemTake_Peaks", reinterpret_cast<void*>(&peaks)}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mx_fuzz::input in(data, size);
  item.position = in.value<double>();
  item.length = length_from(in.value<double>());
  item.answer = in.value<int>();
  const int ratioType = static_cast<int8_t>(in.byte());
  item.samples.clear();
  while (in.left() >= sizeof(double)) item.samples.push_back(in.value<double>());

  std::vector<mx_Peak> list;
  const bool read = mediaItem::GetMediaItemPeakList(reinterpret_cast<MediaItem*>(&the_item), list);
  if (read) {
    const double windows = std::floor(item.length / 0.001 + 0.5);
    MX_FUZZ_CHECK(static_cast<double>(list.size()) == windows, "one entry per millisecond of the item");
    for (const mx_Peak& p : list)
      for (double level : {p.MaxPeak().value, p.MinPeak().value})
        MX_FUZZ_CHECK(!(level < -80.0), "a peak level below the -80 dB floor: " + std::to_string(level));
  } else {
    MX_FUZZ_CHECK(list.empty(), "a failed read left entries");
    MX_FUZZ_CHECK(mx_fuzz::error_code() != 0, "a failed read without its code");
  }

  // The ride's steps, in the worker's order, over whatever the list held.
  RIDEFORM::riding_points riding = RIDEFORM::window_points(list);
  if (riding.points.empty()) return 0;
  points envelope;
  for (const mx_Peak& p : riding.points) envelope.p.emplace_back(p.Pos().value, 1.0);
  for (const RIDEFORM::point_write& w : RIDEFORM::point_gains(riding, RIDEFORM::reference_levels_of(riding, ratioType))) {
    MX_FUZZ_CHECK(w.id >= 0 && w.id < envelope.count(), "a gain for a point that does not exist");
    MX_FUZZ_CHECK(std::isfinite(w.value) && w.value >= 0.0, "a gain the envelope cannot hold");
    envelope.p[static_cast<size_t>(w.id)] = {w.position, w.value};
  }
  const std::vector<int> flat = RIDEFORM::flat_point_ids(riding.points);
  MX_FUZZ_CHECK(std::is_sorted(flat.begin(), flat.end()), "flat points out of order");
  for (int id : flat) MX_FUZZ_CHECK(id > 0 && id + 1 < envelope.count(), "a flat point at an end");
  for (auto id = flat.rbegin(); id != flat.rend(); ++id) envelope.erase(*id);
  RIDEFORM::remove_duplicates(envelope);
  return 0;
}
