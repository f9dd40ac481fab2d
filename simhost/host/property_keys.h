// The keys of the host's Get/Set…Info_Value functions, as one table per kind of object:
// each row names a key and says how its value is read and written. Values travel as
// doubles: a bool as 0 or 1, an int or char as its integer. A value the field cannot hold
// (not finite, out of its range) is refused and the object stays as it was.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>

#include "simhost/host/host.h"

namespace sim::keys {

enum class Rule { any, non_negative, positive, pan, byte };

template <class T>
double to_double(T value) {
  if constexpr (std::is_same_v<T, bool>) return value ? 1.0 : 0.0;
  else return static_cast<double>(value);
}

template <class T>
bool from_double(double value, Rule rule, T& out) {
  if (!std::isfinite(value)) return false;
  if constexpr (std::is_same_v<T, bool>) {
    out = value != 0;
  } else if constexpr (std::is_same_v<T, int>) {
    if (value <= INT_MIN - 1.0 || value >= INT_MAX + 1.0) return false;
    const int whole = static_cast<int>(value);  // toward zero
    // A char key keeps its low byte, as the host's char field does.
    out = rule == Rule::byte ? static_cast<int>(static_cast<int8_t>(static_cast<uint8_t>(whole & 0xFF))) : whole;
  } else {
    if ((rule == Rule::non_negative && value < 0) || (rule == Rule::positive && value <= 0)) return false;
    out = rule == Rule::pan ? std::clamp(value, -1.0, 1.0) : value;
  }
  return true;
}

// The host's C type of a stored setting, which decides how a value written is kept.
enum class Type { boolean, integer, character, real };

// A key's row. A key with its own accessors reads and writes a field of the object (set
// null: read-only); a key without them is a setting the object keeps by name in its
// `settings`, of `type`, between `low` and `high`, reading `initial` until written.
template <class O>
struct Key {
  const char* name;
  double (*get)(const O&) = nullptr;
  bool (*set)(O&, double) = nullptr;
  Type type = Type::real;
  double low = 0, high = 0, initial = 0;
  bool read_only = false;
};

template <class O>
Key<O> setting(const char* name, Type type, double low, double high, double initial = 0) {
  return {name, nullptr, nullptr, type, low, high, initial, false};
}

// A value shown on the screen layout: the headless host answers a fixed one.
template <class O>
Key<O> fixed(const char* name, double value) {
  return {name, nullptr, nullptr, Type::integer, value, value, value, true};
}

template <class M>
struct member;
template <class O, class T>
struct member<T O::*> {
  using object = O;
};

// A key that is one field of the object.
template <auto Field, Rule rule = Rule::any>
Key<typename member<decltype(Field)>::object> field(const char* name) {
  using O = typename member<decltype(Field)>::object;
  return {name, [](const O& o) { return to_double(o.*Field); },
          [](O& o, double value) { return from_double(value, rule, o.*Field); }};
}

template <class O, size_t N>
const Key<O>* find(const Key<O> (&table)[N], const char* name) {
  if (!name) return nullptr;
  for (const Key<O>& key : table)
    if (std::strcmp(key.name, name) == 0) return &key;
  return nullptr;
}

template <class O>
double read(const Key<O>& key, const O& o) {
  if (key.get) return key.get(o);
  const auto kept = o.settings.find(key.name);
  return kept == o.settings.end() ? key.initial : kept->second;
}

// A setting keeps the value as its C type would: a bool as 0 or 1, an integer toward
// zero, a char as its signed low byte.
template <class O>
bool write(const Key<O>& key, O& o, double value) {
  if (key.get) return key.set && key.set(o, value);
  if (key.read_only || !std::isfinite(value)) return false;
  if (key.type == Type::boolean) value = value != 0 ? 1 : 0;
  else if (key.type == Type::integer) value = std::trunc(value);
  else if (key.type == Type::character) value = static_cast<int8_t>(static_cast<uint8_t>(static_cast<int>(std::trunc(std::clamp(value, -1e9, 1e9))) & 0xFF));
  if (value < key.low || value > key.high) return false;
  o.settings[key.name] = value;
  return true;
}

// The host answers 0 for a key it does not know and false when setting one; the
// simulated host answers the same and reports it, so a misspelt key does not pass
// unseen.
inline void report_unknown(const char* function, const char* name) {
  Host::get().report(std::string(function) + ": unknown key \"" + (name ? name : "(null)") + "\"");
}

}  // namespace sim::keys
