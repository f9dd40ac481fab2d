// The script object model: the value type of pools and records, the record cell, the
// base of every record, and the pools that keep what scripts hold by handle.
//
// A handle is the address of the object it names. Pooled objects live in their own
// shared allocation until released, so the address stays valid exactly that long; every
// operation that takes a handle from a script looks it up in its pool first and never
// calls through a number it did not find there.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// Record operations that touch Lua take its state; the Lua headers stay out of here
// because this part is built once for both Lua versions.
struct lua_State;

namespace mx_object {

// One value of a pool, a record field or a Python container. The alternatives never
// convert into one another; a default value holds int 0.
using PoolValue = std::variant<int, double, bool, std::string, void*>;

// Always builds the named alternative: a plain PoolValue(x) would let a text literal
// become a bool and a bool become an int.
template <class T>
PoolValue pool_value(T value) {
  return PoolValue(std::in_place_type<T>, std::move(value));
}

// The stored value when it holds T, else T's default.
template <class T>
T value_as(const PoolValue& value) {
  const T* held = std::get_if<T>(&value);
  return held ? *held : T{};
}

// Whether one field of a record has been given a value: one bit of the word its block
// keeps for all of its fields.
class presence {
 public:
  presence(std::uint32_t& bits, std::uint32_t bit) noexcept : bits_(bits), bit_(bit) {}
  operator bool() const noexcept { return (bits_ & bit_) != 0; }
  const presence& operator=(bool on) const noexcept {
    bits_ = on ? bits_ | bit_ : bits_ & ~bit_;
    return *this;
  }

 private:
  std::uint32_t& bits_;
  std::uint32_t bit_;
};

// One field of a record, as reached through the record: its value and its presence,
// both stored in the block of fields the record shares with its copies (mx_record.h).
template <class T>
struct mx_LitsItem_inner {
  T& value;
  presence present;  // given a value by the record's producer

  void set(T v) const {
    value = std::move(v);
    present = true;
  }
};

inline unsigned long long handle_of(const void* object) noexcept {
  return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(object));
}

// The pooled object a handle names, or null when its pool has no such entry.
template <class Pool>
auto* pooled(Pool& pool, unsigned long long handle) {
  const auto found = pool.find(handle);
  return found == pool.end() ? nullptr : found->second.get();
}

// A type's conversions to and from Lua tables. They call the Lua C API, so they are
// compiled once per Lua version (in a *_lua.cpp file) and installed into these pointers
// when the library loads; code built once for both versions calls them through here.
template <class T>
struct lua_conversion {
  static inline void (*push)(const T&, lua_State*) = nullptr;
  static inline void (*read)(T&, lua_State*, int index) = nullptr;
};

// Hashed by handle: a long list pools millions of records, and each is looked up again
// when it is read and released.
template <class T>
using pool_of = std::unordered_map<unsigned long long, std::shared_ptr<T>>;

// Makes a new empty T, pools it under its address, and returns that handle.
template <class T>
unsigned long long create_pooled(pool_of<T>& pool) {
  auto object = std::make_shared<T>();
  const unsigned long long handle = handle_of(object.get());
  pool.emplace(handle, std::move(object));
  return handle;
}

class mx_List {
 public:
  mx_List() noexcept : handle(handle_of(this)) {}
  // A copy is another object: it gets its own address as handle.
  mx_List(const mx_List&) noexcept : mx_List() {}
  mx_List& operator=(const mx_List&) noexcept { return *this; }

  // Slot order matters: callers reach records through mx_List*.
  virtual void pushvalue(lua_State* L) const = 0;
  virtual void set_value_from_luatable(lua_State* L, int index) = 0;
  virtual void release_inpool() {}
  virtual std::pair<std::string, std::string> get_key_info(int i);
  virtual int get_size() { return 0; }
  virtual PoolValue get_value(std::string key);
  virtual void set_value(std::string key, PoolValue value);
  virtual nlohmann::json to_json();
  // For reading a whole list at once (after the slots above, which keep their order):
  // which fields are present (bit i for the i-th key); the present fields' (key, type
  // name) not yet in `keys`, appended in key order; and the field `key` written to *out
  // when it is present and of type `type` (a double, int or MediaTrack*, or for "string"
  // a pointer to the record's own text).
  virtual unsigned present_fields() const;
  virtual void add_present_keys(std::vector<std::pair<const char*, const char*>>& keys) const;
  virtual bool copy_field(const char* key, const char* type, void* out) const;

  unsigned long long handle;

  // Record lists handed to scripts: each list only points at records pooled in their
  // own type's pool.
  using record_list = std::vector<mx_List*>;
  static pool_of<record_list> mxList_pool;

  template <class T>
  static void set_obj_topool(std::shared_ptr<T>& record) {
    T::pool.emplace(record->handle, record);  // an existing entry is kept
  }

  // Pointers into the caller's vector, for a table pushed at once; nothing is pooled.
  template <class T>
  static std::vector<mx_List*> to_mxList_array(std::vector<T>& records) {
    std::vector<mx_List*> out;
    out.reserve(records.size());
    for (T& r : records) out.push_back(&r);
    return out;
  }

  // A pooled list of pooled copies; the copies share their cells with the originals.
  template <class T>
  static record_list* pool_mxList_array(std::vector<T>& records) {
    return pool_mxList_array(std::vector<T>(records));
  }
  // A pooled list of the records themselves, taken over with the vector that holds them
  // (a vector moves without moving its elements, so each keeps its address as handle).
  // That vector is one block each pooled record holds, so a long list costs one
  // allocation rather than one per record; the block goes with its last record.
  template <class T>
  static record_list* pool_mxList_array(std::vector<T>&& records) {
    auto list = std::make_shared<record_list>();
    list->reserve(records.size());
    T::pool.reserve(T::pool.size() + records.size());
    const auto copies = std::make_shared<std::vector<T>>(std::move(records));
    for (T& copy : *copies) {
      std::shared_ptr<T> held(copies, &copy);
      set_obj_topool(held);
      list->push_back(&copy);
    }
    mxList_pool.emplace(handle_of(list.get()), list);
    return list.get();
  }

  static unsigned long long create_mxlist_array();

  // A new empty record of type T at the end of the list; null, with nothing made, when
  // the handle names no pooled list.
  template <class T>
  static mx_List* create_mxobj_inarray(unsigned long long listHandle) {
    record_list* list = pooled(mxList_pool, listHandle);
    if (!list) return nullptr;
    auto record = std::make_shared<T>();
    list->push_back(record.get());
    try {
      set_obj_topool(record);
    } catch (...) {
      list->pop_back();  // an unpooled record must not stay listed
      throw;
    }
    return record.get();
  }

  // Releases the list and every record in it; false when no list has that handle.
  static bool release_mxList(unsigned long long listHandle);

  // The live pooled record a handle names, of any record type, or null.
  static mx_List* find_record(unsigned long long handle);

  // Releases one record on its own. A record is never left behind as a dangling
  // pointer: it is first taken out of every pooled list that holds it, so those lists
  // close up. False when the handle names no live pooled record.
  static bool release_record(unsigned long long handle);

  // Objects held in the record pools and the list pool.
  static size_t pooled_count();

 protected:
  // Records are destroyed through their owner of the concrete type, never as mx_List.
  ~mx_List() = default;
};

}  // namespace mx_object
