// The tracks of one language group of bilingual insertion: the folder track named after
// the group and its children "base" and "unique". Used only inside that insertion.
#pragma once

#include <map>

#include "object/mx_record.h"

namespace mx_object {

class VOXPAIR_Tracks final : public record<VOXPAIR_Tracks> {
 public:
  static constexpr auto fields() {
    return std::make_tuple(key<std::string>("MasterName"),
                           key<MediaTrack*>("MasterTrack"),
                           key<MediaTrack*>("BaseTrack"),
                           key<MediaTrack*>("UniqueTrack"));
  }

  auto MasterName() const { return cell<0>(); }
  auto MasterTrack() const { return cell<1>(); }
  auto BaseTrack() const { return cell<2>(); }
  auto UniqueTrack() const { return cell<3>(); }

  // Subject-language file path -> the base-language file path matched to it.
  std::map<std::string, std::string> file_pairs;
  static pool_of<VOXPAIR_Tracks> pool;
};

extern template class record<VOXPAIR_Tracks>;

}  // namespace mx_object
