// JSON from scripts: any bytes are read as a JSON text; whatever is accepted is written
// back and read again, and must come back with every value as it was (64-bit integers
// included). The typed forms read from the same value (path records, the string and item
// lists Python hands in) must survive their own round trips.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/string.h"
#include "fuzz_input.h"
#include "object/mx_Path.h"
#include "python/python_utility.h"
#include "stand_in_host.h"
#include "utility/json_utility.h"

namespace {

using nlohmann::json;

// Equal values of equal kinds: the library's == takes 1 and 1.0 for the same number,
// which a round trip that turned an integer into a float must not pass. Integers are one
// kind: "-0" reads as a signed zero and comes back as an unsigned one.
bool same(const json& a, const json& b) {
  if (a.is_number_integer() && b.is_number_integer()) return a == b;
  if (a.type() != b.type()) return false;
  if (a.is_number_float()) {
    const double x = a.get<double>(), y = b.get<double>();
    return x == y && std::signbit(x) == std::signbit(y);
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!same(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if (i.key() != j.key() || !same(i.value(), j.value())) return false;
    return true;
  }
  return a == b;
}

// Writes the value and reads the text back: a write reported as done must keep it.
void round_trip(const json& value) {
  std::string text = "untouched";
  mx_api::string::Json_Serialize(value, text);
  if (mx_fuzz::error_code() != 0) {
    MX_FUZZ_CHECK(text == "untouched", "a failed write changed the text");
    return;
  }
  json back = "untouched";
  mx_api::string::Json_Deserialize(text, back);
  MX_FUZZ_CHECK(mx_fuzz::error_code() == 0, "the written text does not read back: " + text);
  MX_FUZZ_CHECK(same(back, value), "the value changed on the way: " + text);
  std::string again;
  mx_api::string::Json_Serialize(back, again);
  MX_FUZZ_CHECK(again == text, "the same value written twice differs");
}

void typed_forms(json& value) {
  // A path record from its typed form writes the fields it took, and reads back the same.
  mx_object::mx_Path path = mx_object::mx_Path::from_typed_json(value);
  const json written = path.to_json();
  MX_FUZZ_CHECK(same(mx_object::mx_Path::from_typed_json(written).to_json(), written), "path record round trip");
  round_trip(written);

  // The strings of a list, typed for Python, are the strings it held.
  const std::vector<std::string> strings = json_utility::get_array<std::string>(value);
  const json typed = python_utility::array_to_typeJson(strings);
  MX_FUZZ_CHECK(typed.size() == strings.size(), "typed string list");
  for (size_t i = 0; i < strings.size(); ++i)
    MX_FUZZ_CHECK(typed[i].at("string").get<std::string>() == strings[i], "typed string list");
  round_trip(typed);

  // Item lists raise only the library's type error on a member that is not a number.
  try {
    json_utility::get_array<MediaItem*>(value);
  } catch (const json::type_error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mx_fuzz::bind_sink();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  json value = "untouched";
  mx_api::string::Json_Deserialize(text, value);
  if (mx_fuzz::error_code() != 0) {
    MX_FUZZ_CHECK(value == "untouched", "a failed read changed the value");
    return 0;
  }
  // A NUL byte is never JSON (not even inside a string, where it must be escaped): a text
  // holding one is refused, not read up to it.
  MX_FUZZ_CHECK(text.find('\0') == std::string::npos, "a text with a NUL byte was read");
  round_trip(value);
  typed_forms(value);
  return 0;
}
