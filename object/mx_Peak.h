// One entry of an item's peak profile (Time, MaxPeak, MinPeak), or one riding point of
// level riding (Pos, MaxPeak, PointVol). Levels are in dB, times in seconds.
#pragma once

#include "object/mx_record.h"

namespace mx_object {

class mx_Peak final : public record<mx_Peak> {
 public:
  static constexpr auto fields() {
    return std::make_tuple(key<double>("Time"),
                           key<double>("MaxPeak"),
                           key<double>("MinPeak"),
                           key<double>("Frequency"),
                           key<double>("Pos"),
                           key<double>("PointVol"));
  }

  auto Time() const { return cell<0>(); }  // from the start of the item
  auto MaxPeak() const { return cell<1>(); }
  auto MinPeak() const { return cell<2>(); }
  auto Frequency() const { return cell<3>(); }
  auto Pos() const { return cell<4>(); }  // from the start of the item
  auto PointVol() const { return cell<5>(); }  // gain change given to the point

  static pool_of<mx_Peak> pool;
};

extern template class record<mx_Peak>;

}  // namespace mx_object
