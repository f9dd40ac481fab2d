// One note, made and filled by scripts.
#pragma once

#include "object/mx_record.h"

namespace mx_object {

// A note record of five fields, three int and two double, kept in one shared block;
// record<mx_Midi> derives key lookup, sizes, typed copies and Lua tables from fields(), and
// scripts may set every key.
class mx_Midi final : public record<mx_Midi> {
 public:
  static constexpr auto fields() {
    return std::make_tuple(key<int>("Index"),
                           key<int>("Pitch"),
                           key<int>("Velocity"),
                           key<double>("StartPos"),
                           key<double>("EndPos"));
  }

  // Cell i is the field of the i-th key in fields(), so the accessors must follow the key order.
  auto Index() const { return cell<0>(); }
  auto Pitch() const { return cell<1>(); }
  auto Velocity() const { return cell<2>(); }
  auto StartPos() const { return cell<3>(); }
  auto EndPos() const { return cell<4>(); }

  static pool_of<mx_Midi> pool;
};

extern template class record<mx_Midi>;

}  // namespace mx_object
