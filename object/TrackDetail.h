// One track of a project as track lists hand it to scripts.
#pragma once

#include "object/mx_record.h"

namespace mx_object {

class TrackDetail final : public record<TrackDetail> {
 public:
  static constexpr auto fields() {
    return std::make_tuple(key<std::string>("Name"),
                           key<MediaTrack*>("Track", not_from_lua),
                           key<double>("Volume"),
                           key<int>("Index"),
                           key<int>("Depth"));
  }

  auto Name() const { return cell<0>(); }
  auto Track() const { return cell<1>(); }
  auto Volume() const { return cell<2>(); }
  auto Index() const { return cell<3>(); }  // 0-based among the project's tracks
  auto Depth() const { return cell<4>(); }  // folder depth

  static pool_of<TrackDetail> pool;
};

extern template class record<TrackDetail>;

}  // namespace mx_object
