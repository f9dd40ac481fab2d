// Declaring a function the simulated host offers to extensions and scripts. The row
// gives the function and its parameter names; the host derives the definition its
// script bridge reads and the argument adapter from the C++ signature, as it does for
// the functions extensions register.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "simhost/model/model.h"

struct MediaItem;
struct MediaItem_Take;
struct TrackEnvelope;
class PCM_source;
typedef struct HWND__* HWND;
// A screen rectangle in pixels, as the host's portable window layer declares it.
struct RECT {
  int left, top, right, bottom;
};

namespace sim {

template <class T>
struct type_text;
#define SIM_TYPE_TEXT(...) \
  template <>              \
  struct type_text<__VA_ARGS__> { static constexpr const char* value = #__VA_ARGS__; };
SIM_TYPE_TEXT(void)
SIM_TYPE_TEXT(int)
SIM_TYPE_TEXT(bool)
SIM_TYPE_TEXT(double)
SIM_TYPE_TEXT(const char*)
SIM_TYPE_TEXT(char*)
SIM_TYPE_TEXT(int*)
SIM_TYPE_TEXT(bool*)
SIM_TYPE_TEXT(double*)
SIM_TYPE_TEXT(const char**)
SIM_TYPE_TEXT(void*)
SIM_TYPE_TEXT(ReaProject*)
SIM_TYPE_TEXT(MediaTrack*)
SIM_TYPE_TEXT(MediaItem*)
SIM_TYPE_TEXT(MediaItem_Take*)
SIM_TYPE_TEXT(TrackEnvelope*)
SIM_TYPE_TEXT(PCM_source*)
SIM_TYPE_TEXT(GUID*)
SIM_TYPE_TEXT(const GUID*)
SIM_TYPE_TEXT(HWND)
SIM_TYPE_TEXT(RECT*)
SIM_TYPE_TEXT(const RECT*)
SIM_TYPE_TEXT(MediaItem_Take**)
#undef SIM_TYPE_TEXT

struct HostFunction {
  std::string name;
  void* address;
  void* looked_up;  // what the lookup hands extensions: the function, each call counted
  long* calls;
  std::string apidef;  // return, types, names, help: each followed by one zero byte
  void* (*vararg)(void**, int);
  // For a function that writes into a caller's buffer of doubles: that parameter, and the
  // entry a script module calls, which writes only into a buffer lent for the call
  // (lent_writer below). -1 and null for every other function.
  int lent_parameter = -1;
  void* lent_entry = nullptr;
};

// A host function as extensions call it: counted on the way in, so a test can see how
// the number of calls grows with the work asked for.
template <auto Fn, class Signature = decltype(Fn)>
struct counted;
template <auto Fn, class R, class... A>
struct counted<Fn, R (*)(A...)> {
  static inline long calls = 0;
  static R call(A... a) {
    ++calls;
    return Fn(a...);
  }
};

std::vector<HostFunction>& host_function_table();

// The buffer of doubles a script bridge lends a host function for one call (a Lua
// reaper.array). A host function that writes into a caller's buffer writes into a
// script's only when it is the lent one and has the room.
struct lent_buffer {
  const double* data = nullptr;
  size_t size = 0;
};
inline lent_buffer& script_lent_buffer() {
  static lent_buffer lent;
  return lent;
}
inline bool lent_room(const double* buffer, size_t needed) {
  const lent_buffer& lent = script_lent_buffer();
  return buffer && buffer == lent.data && needed <= lent.size;
}

// An argument as the script adapter's slot carries it: a double by address, a pointer as
// is, an integer or bool as its value.
template <class T>
void* to_slot(T& value) {
  if constexpr (std::is_same_v<T, double>) return &value;
  else if constexpr (std::is_pointer_v<T>) return const_cast<void*>(reinterpret_cast<const void*>(value));
  else return reinterpret_cast<void*>(static_cast<intptr_t>(value));
}

// A host function that fills a caller's buffer of doubles, as a script reaches it: a
// script hands a buffer over only as one its bridge lends for the call (a Lua
// reaper.array, the one double or the list a Python call passes). When the buffer is
// anything else, or smaller than the call would fill (Room, from the argument slots),
// nothing is written and the call answers 0. Extensions call the function itself
// through the lookup and size their own buffers.
template <auto Fn, size_t (*Room)(void**), size_t Slot, class Signature = decltype(Fn)>
struct lent_writer;
template <auto Fn, size_t (*Room)(void**), size_t Slot, class R, class... A>
struct lent_writer<Fn, Room, Slot, R (*)(A...)> {
  static R call(A... a) {
    void* slots[] = {to_slot(a)...};
    if (!lent_room(static_cast<const double*>(slots[Slot]), Room(slots))) return R();
    return Fn(a...);
  }
};

// Double results travel through the pointer-sized adapter result bit for bit.
inline void* double_bits(double value) {
  void* slot = nullptr;
  static_assert(sizeof(slot) == sizeof(value), "64-bit host");
  std::memcpy(&slot, &value, sizeof(value));
  return slot;
}
inline double bits_double(void* slot) {
  double value;
  std::memcpy(&value, &slot, sizeof(value));
  return value;
}

template <class T>
T from_slot(void* slot) {
  if constexpr (std::is_same_v<T, int>) return static_cast<int>(reinterpret_cast<intptr_t>(slot));
  else if constexpr (std::is_same_v<T, bool>) return slot != nullptr;
  else if constexpr (std::is_same_v<T, double>) return slot ? *static_cast<double*>(slot) : 0.0;
  else return reinterpret_cast<T>(slot);
}

template <class F>
struct host_signature;
template <class R, class... A>
struct host_signature<R (*)(A...)> {
  template <auto Fn, size_t... I>
  static void* call(void** args, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      Fn(from_slot<A>(args[I])...);
      return nullptr;
    } else {
      R result = Fn(from_slot<A>(args[I])...);
      if constexpr (std::is_same_v<R, double>) return double_bits(result);
      else if constexpr (std::is_pointer_v<R>) return const_cast<void*>(reinterpret_cast<const void*>(result));
      else return reinterpret_cast<void*>(static_cast<intptr_t>(result));
    }
  }
  template <auto Fn>
  static void* adapter(void** args, int) {
    return call<Fn>(args, std::index_sequence_for<A...>{});
  }
  static std::string apidef(const char* names, const char* help) {
    std::string types;
    ((types += (types.empty() ? "" : ","), types += type_text<A>::value), ...);
    std::string def = type_text<R>::value;
    def += '\0';
    def += types;
    def += '\0';
    def += names;
    def += '\0';
    def += help;
    def += '\0';
    return def;
  }
};

struct host_function_registrar {
  template <auto Fn>
  static host_function_registrar of(const char* name, const char* names) {
    return host_function_registrar(row<Fn>(name, names));
  }
  // A function filling a caller's buffer of doubles at parameter `Slot`: scripts reach it
  // through lent_writer.
  template <auto Fn, size_t (*Room)(void**), size_t Slot>
  static host_function_registrar lending(const char* name, const char* names) {
    using guard = lent_writer<Fn, Room, Slot>;
    HostFunction f = row<Fn>(name, names);
    f.vararg = &host_signature<decltype(Fn)>::template adapter<&guard::call>;
    f.lent_parameter = static_cast<int>(Slot);
    f.lent_entry = reinterpret_cast<void*>(&guard::call);
    return host_function_registrar(std::move(f));
  }

 private:
  template <auto Fn>
  static HostFunction row(const char* name, const char* names) {
    using signature = host_signature<decltype(Fn)>;
    return {name, reinterpret_cast<void*>(Fn), reinterpret_cast<void*>(&counted<Fn>::call), &counted<Fn>::calls,
            signature::apidef(names, ""), &signature::template adapter<Fn>};
  }
  explicit host_function_registrar(HostFunction f) { host_function_table().push_back(std::move(f)); }
};

}  // namespace sim

#define SIM_HOST_FUNCTION(Name, names) \
  static const auto sim_host_function_##Name = ::sim::host_function_registrar::of<&Name>(#Name, names)
