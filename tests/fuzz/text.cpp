// Text functions on any bytes (invalid UTF-8, and embedded NULs where the text arrives
// with its length): case-insensitive and exact comparison and containment, pattern
// replacement and blank removal into caller buffers of any capacity, splitting, and
// zero-padded and random numbers.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "api/numeric.h"
#include "api/string.h"
#include "fuzz_input.h"
#include "stand_in_host.h"

namespace {

using namespace mx_api;

// A caller's buffer of exactly `capacity` bytes (so a write past it is caught), filled
// with a mark to tell what the call wrote.
struct buffer {
  explicit buffer(int capacity) : bytes(static_cast<size_t>(std::max(capacity, 0)), '#'), capacity(capacity) {}
  char* data() { return bytes.empty() ? nullptr : bytes.data(); }
  bool untouched() const { return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '#'; }); }
  // What was written: at most capacity - 1 bytes and their terminating zero.
  std::string text() const {
    const auto end = std::find(bytes.begin(), bytes.end(), '\0');
    MX_FUZZ_CHECK(end != bytes.end(), "a text result without its terminating zero");
    return std::string(bytes.begin(), end);
  }
  std::vector<char> bytes;
  int capacity;
};

int capacity_from(mx_fuzz::input& in) { return static_cast<int>(in.byte()) * 2 - 2; }

// The texts as the host hands them over: up to their first NUL.
void comparisons(const std::string& whole_a, const std::string& whole_b) {
  const std::string a(whole_a.c_str()), b(whole_b.c_str());
  bool out = false;
  MX_FUZZ_CHECK(string::CheckSameString(a.c_str(), a.c_str(), &out) && out, "a text differs from itself");
  const std::string part = a.substr(std::min(b.size(), a.size()) / 2, b.size() % 16);
  for (auto check : {&string::CheckIncludeString, &string::CheckIncludePerfectString})
    MX_FUZZ_CHECK(check(a.c_str(), part.c_str(), &out) && out, "a part of a text is not found in it");
  for (auto check : {&string::CheckSameString, &string::CheckIncludeString, &string::CheckIncludePerfectString}) {
    check(a.c_str(), b.c_str(), &out);
    check(a.c_str(), b.c_str(), nullptr);
  }
}

// A replacement writes at most the capacity, or nothing at all when it fails.
void replacement(mx_fuzz::input& in, const std::string& text, const std::string& pattern) {
  const std::string with = in.text();
  buffer out(capacity_from(in));
  if (string::ReplaceSearchString(text.c_str(), pattern.c_str(), with.c_str(), out.data(), out.capacity)) {
    if (out.capacity > 0) MX_FUZZ_CHECK(out.text().size() < static_cast<size_t>(out.capacity), "replacement size");
  } else {
    MX_FUZZ_CHECK(out.untouched(), "a failed replacement wrote into the buffer");
  }
}

void blanks(mx_fuzz::input& in, const std::string& text) {
  buffer out(capacity_from(in));
  const bool done = string::DeleteBlankString(text.c_str(), out.data(), out.capacity);
  if (!done || out.capacity <= 0) return;
  std::string expected(text.c_str());
  expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
  expected.resize(std::min(expected.size(), static_cast<size_t>(out.capacity - 1)));
  MX_FUZZ_CHECK(out.text() == expected, "blank removal");
}

// Every byte of the text is either in a piece or one separator between pieces.
void splitting(const std::string& base, const std::string& separators) {
  std::vector<std::string> pieces{"kept"};
  MX_FUZZ_CHECK(string::GetStringSplitList(base, separators, pieces), "split failed");
  MX_FUZZ_CHECK(pieces.front() == "kept", "the list was not appended to");
  size_t bytes = 0;
  for (size_t i = 1; i < pieces.size(); ++i) {
    bytes += pieces[i].size();
    if (!separators.empty())
      MX_FUZZ_CHECK(pieces[i].find_first_of(separators) == std::string::npos, "a piece holds a separator");
  }
  size_t cuts = 0;
  if (!separators.empty())
    for (char c : base) cuts += separators.find(c) != std::string::npos;
  MX_FUZZ_CHECK(bytes + cuts == base.size(), "split lost or made bytes");
}

void numbers(mx_fuzz::input& in) {
  const int num = in.value<int>();
  const int digit = in.value<int16_t>();
  buffer out(capacity_from(in));
  const bool done = numeric::FormatNumDigit(num, digit, out.data(), out.capacity);
  if (done && out.capacity >= 16 && digit < out.capacity - 1) {
    const std::string text = out.text();
    MX_FUZZ_CHECK(std::stoll(text) == num, "the padded number reads as another: " + text);
    MX_FUZZ_CHECK(text.size() - (num < 0) >= static_cast<size_t>(std::max(digit, 1)), "too few digits: " + text);
  }
  if (!done) MX_FUZZ_CHECK(out.untouched(), "a failed format wrote into the buffer");

  const int low = in.value<int>(), high = in.value<int>();
  int drawn = 0;
  if (numeric::GetRandomNumInteger(low, high, &drawn))
    MX_FUZZ_CHECK(drawn >= std::min(low, high) && drawn <= std::max(low, high), "random integer outside its range");
  const double dlow = in.value<double>(), dhigh = in.value<double>();
  double drawn_double = 0.0;
  numeric::GetRandomNumDouble(dlow, dhigh, static_cast<int8_t>(in.byte()), &drawn_double);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mx_fuzz::bind_sink();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mx_fuzz::input in(data, size);
  const std::string a = in.text(), b = in.text();
  comparisons(a, b);
  replacement(in, a, b);
  blanks(in, a);
  splitting(a, b);
  numbers(in);
  return 0;
}
