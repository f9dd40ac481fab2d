// What a fuzz target reads from the input bytes: small numbers, raw values and texts
// whose length comes first, so that every byte string is a valid input and the fuzzer's
// mutations move one piece at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace mx_fuzz {

class input {
 public:
  input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  size_t left() const { return size_ - at_; }

  // 0 once the input is used up.
  uint8_t byte() { return empty() ? 0 : data_[at_++]; }

  // The next sizeof(T) bytes as a T, zero-filled past the end.
  template <class T>
  T value() {
    unsigned char raw[sizeof(T)] = {};
    const size_t n = left() < sizeof(T) ? left() : sizeof(T);
    if (n) std::memcpy(raw, data_ + at_, n);
    at_ += n;
    T out;
    std::memcpy(&out, raw, sizeof(T));
    return out;
  }

  // A text of up to 255 bytes: its length in one byte, then its bytes (any, NULs too).
  std::string text() {
    size_t n = byte();
    if (n > left()) n = left();
    std::string out(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return out;
  }

  // Everything not read yet.
  std::string rest() {
    std::string out(reinterpret_cast<const char*>(data_ + at_), left());
    at_ = size_;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace mx_fuzz

// A property that fails is a finding: the message names it, and the abort lets libFuzzer
// (or the replay run) keep the input.
#define MX_FUZZ_CHECK(condition, what)                                                \
  do {                                                                                \
    if (!(condition)) ::mx_fuzz::fail(__FILE__, __LINE__, #condition, what);          \
  } while (0)

namespace mx_fuzz {
[[noreturn]] void fail(const char* file, int line, const char* condition, const std::string& what);
}
