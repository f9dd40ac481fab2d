/*
 * Exports the C entry points that Python calls to build and read pooled containers: arrays, maps,
 * column tables, record lists and single records, each addressed by an unsigned 64-bit handle.
 * Every export runs its work inside shielded, so nothing is thrown across the foreign call, and a
 * failure gives zero, null or empty text. Setters copy each value into pool storage, with texts
 * turned into owned strings by stored. Getters read values back and copy any text into a caller
 * buffer of TEXT_BUFFER bytes. Record lists are read by column: py_get_key_inmxList names the
 * fields and py_get_field_inmxList copies one field of every record.
 */
#include "python/python_api.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "object/TrackDetail.h"
#include "object/mx_Midi.h"
#include "object/mx_Peak.h"
#include "python/python_utility.h"
#include "utility/mx_utility.h"

using mx_object::mx_List;

namespace python_api {

namespace {

// Nothing may be thrown into the script's foreign call: a failure inside (only running
// out of memory can throw here) gives the default.
template <class R = void, class Work>
R shielded(Work&& work) noexcept {
  // Runs the work and hands back its result unchanged; the try covers only the call itself.
  try {
    return work();
  } catch (...) {
    // Checked at compile time, so a void instance simply falls off the end, while any other
    // instance returns a value-initialised R: 0 for handles and counts, nullptr for pointers, an
    // empty string for text.
    if constexpr (!std::is_void_v<R>) return R{};
  }
}

// Scalars go into the pool as they are; this overload lets the setter macro pass every type
// through stored in the same way.
template <class T>
T stored(T value) {
  return value;
}
// The non-template overload wins for const char*, so the pool keeps an owned std::string instead
// of a pointer into the caller's memory.
std::string stored(const char* text) { return mx_utility::text(text); }

// Every text output is copied with a bound of TEXT_BUFFER, so each caller's buffer must hold at
// least that many bytes.
void write_text(char* buffer, const std::string& text) { mx_utility::strcpy(buffer, TEXT_BUFFER, text); }

// The general case hands the read straight to the array pool; only the pointer case below adds a
// fallback.
template <class T>
T read_array(unsigned long long handle, int index) {
  return python_utility::get_value_inarray<T>(handle, index);
}
// A record list reads through the pointer getter: its elements are record handles.
template <>
void* read_array<void*>(unsigned long long handle, int index) {
  // An ordinary array is tried first. When that gives null, the handle is treated as a record
  // list, and an unknown handle or an index outside it gives null. For example, a list of 3
  // records read at index 3 gives nullptr.
  if (void* value = python_utility::get_value_inarray<void*>(handle, index)) return value;
  const mx_List::record_list* list = mx_object::pooled(mx_List::mxList_pool, handle);
  if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return nullptr;
  return (*list)[static_cast<size_t>(index)];
}

}  // namespace

// When the handle names no record, nothing is done; otherwise the key becomes an owned string and
// the value is converted into the record's stored form.
template <class T>
void py_set_value_inmxObj_main(unsigned long long handle, const char* key, T value) {
  if (mx_List* record = mx_List::find_record(handle))
    record->set_value(mx_utility::text(key), mx_object::pool_value<T>(std::move(value)));
}

// When the handle names no record, the result is T{}; otherwise the stored value is converted to T
// by value_as.
template <class T>
T py_get_value_inmxobj_main(unsigned long long handle, const char* key) {
  mx_List* record = mx_List::find_record(handle);
  return record ? mx_object::value_as<T>(record->get_value(mx_utility::text(key))) : T{};
}

// The map is read by position, not by key: the entry's key is written into keyOut and its value is
// returned.
template <class T>
T py_get_value_inmap(unsigned long long handle, int position, char* keyOut) {
  auto entry = python_utility::get_value_inmap<T>(handle, position);
  write_text(keyOut, entry.first);
  return std::move(entry.second);
}

}  // namespace python_api

using namespace python_api;

// Each create export returns the new container's handle, or 0 when creation throws, because
// shielded gives the default.
MX_EXPORT unsigned long long py_create_array() noexcept {
  return shielded<unsigned long long>(&python_utility::create_array_inpool);
}
MX_EXPORT unsigned long long py_create_map() noexcept {
  return shielded<unsigned long long>(&python_utility::create_map_inpool);
}
MX_EXPORT unsigned long long py_create_mxList_array() noexcept {
  return shielded<unsigned long long>(&mx_List::create_mxlist_array);
}

// Creates a record of the named type inside the list. A name that matches none of the makers,
// compared exactly, gives handle 0.
MX_EXPORT unsigned long long py_create_mxObj_inarray(unsigned long long listHandle, const char* typeName) noexcept {
  return shielded<unsigned long long>([&] {
    // Function-local static, so the table of makers is built once and then shared by every call.
    static const std::pair<const char*, mx_List* (*)(unsigned long long)> makers[] = {
        {"TrackDetail", &mx_List::create_mxobj_inarray<mx_object::TrackDetail>},
        {"mx_Midi", &mx_List::create_mxobj_inarray<mx_object::mx_Midi>},
        {"mx_Peak", &mx_List::create_mxobj_inarray<mx_object::mx_Peak>},
    };
    const std::string name = mx_utility::text(typeName);
    for (const auto& [type, make] : makers) {
      if (name == type) return mx_object::handle_of(make(listHandle));
    }
    return 0ULL;
  });
}

// Generates, for one type name, the array, map and record setters; every value goes through stored
// first.
#define MX_PY_DEFINE_SETTERS(name, T)                                                                  \
  MX_EXPORT void py_set_array_##name(unsigned long long handle, T value) noexcept {                    \
    shielded([&] { python_utility::set_value_inarray(handle, stored(value)); });                       \
  }                                                                                                    \
  MX_EXPORT void py_set_map_##name(unsigned long long handle, const char* key, T value) noexcept {     \
    shielded([&] { python_utility::set_value_inmap(handle, mx_utility::text(key), stored(value)); });  \
  }                                                                                                    \
  MX_EXPORT void py_set_##name##_inmxObj(unsigned long long handle, const char* key, T value) noexcept { \
    shielded([&] { py_set_value_inmxObj_main(handle, key, stored(value)); });                          \
  }
// One set of setters for each row of MX_PY_SCALARS, then the string set, whose const char* is
// copied by stored.
MX_PY_SCALARS(MX_PY_DEFINE_SETTERS)
MX_PY_DEFINE_SETTERS(string, const char*)
#undef MX_PY_DEFINE_SETTERS

#define MX_PY_DEFINE_GETTERS(name, T)                                                                \
  MX_EXPORT T py_get_##name##_inarray(unsigned long long handle, int index) noexcept {               \
    return shielded<T>([&] { return read_array<T>(handle, index); });                                \
  }                                                                                                  \
  MX_EXPORT T py_get_##name##_inmap(unsigned long long handle, int position, char* keyOut) noexcept { \
    return shielded<T>([&] { return py_get_value_inmap<T>(handle, position, keyOut); });             \
  }                                                                                                  \
  MX_EXPORT T py_get_##name##_inmxobj(unsigned long long handle, const char* key) noexcept {         \
    return shielded<T>([&] { return py_get_value_inmxobj_main<T>(handle, key); });                   \
  }
MX_PY_SCALARS(MX_PY_DEFINE_GETTERS)
#undef MX_PY_DEFINE_GETTERS

MX_EXPORT void py_get_string_inarray(unsigned long long handle, int index, char* valueOut) noexcept {
  // Text is written into valueOut instead of being returned, so no pointer into pool storage ever
  // reaches Python.
  shielded([&] { write_text(valueOut, read_array<std::string>(handle, index)); });
}
MX_EXPORT void py_get_string_inmap(unsigned long long handle, int position, char* keyOut, char* valueOut) noexcept {
  shielded([&] { write_text(valueOut, py_get_value_inmap<std::string>(handle, position, keyOut)); });
}
MX_EXPORT void py_get_string_inmxobj(unsigned long long handle, const char* key, char* valueOut) noexcept {
  shielded([&] { write_text(valueOut, py_get_value_inmxobj_main<std::string>(handle, key)); });
}

// The pools are asked in a fixed order: arrays, maps, record lists, column tables, then single
// records.
MX_EXPORT int py_get_obj_size(unsigned long long handle) noexcept {
  return shielded<int>([&] {
    using mx_object::pooled;
    if (const auto* array = pooled(python_utility::pyvar_array_list, handle)) return static_cast<int>(array->size());
    if (const auto* map = pooled(python_utility::pyvar_map_list, handle)) return static_cast<int>(map->size());
    if (const auto* list = pooled(mx_List::mxList_pool, handle)) return static_cast<int>(list->size());
    if (const auto* table = pooled(python_utility::pyvar_column_list, handle)) return static_cast<int>(table->size());
    // A handle left over is taken as a record, whose size is its field count; a handle no pool
    // knows gives 0.
    mx_List* record = mx_List::find_record(handle);
    return record ? record->get_size() : 0;
  });
}

// An index past the record's fields is caught as out_of_range, so the caller gets two empty texts
// instead of no write at all.
MX_EXPORT void py_get_key_inmxObj(unsigned long long handle, int index, char* keyOut, char* typeOut) noexcept {
  shielded([&] {
    std::pair<std::string, std::string> info;  // two empty texts unless the field exists
    if (mx_List* record = mx_List::find_record(handle)) {
      try {
        info = record->get_key_info(index);
      } catch (const std::out_of_range&) {
      }
    }
    write_text(keyOut, info.first);
    write_text(typeOut, info.second);
  });
}

// A list holds only live pooled records (a record leaves every list before it is
// released), so its elements are read without looking each up again: a long list is
// read field by field in one pass.
MX_EXPORT void py_get_key_inmxList(unsigned long long listHandle, int index, char* keyOut, char* typeOut) noexcept {
  shielded([&] {
    std::vector<std::pair<const char*, const char*>> keys;
    if (const auto* list = mx_object::pooled(mx_List::mxList_pool, listHandle)) {
      // Records of one type with the same fields present add nothing new: a long list
      // of like records is looked at field by field only where it changes.
      const std::type_info* last_type = nullptr;
      unsigned last_fields = 0;
      // Keys are found in order, so the scan stops once the one asked for is known.
      for (const mx_List* record : *list) {
        // A non-negative index that is already inside the keys found so far ends the scan at once.
        if (index >= 0 && static_cast<size_t>(index) < keys.size()) break;
        const unsigned fields = record->present_fields();
        // A record is skipped when it has the same dynamic type and the same bitmask of present
        // fields as the last one scanned: for example, a thousand records of one type with the
        // same fields are scanned only once.
        if (last_type && *last_type == typeid(*record) && fields == last_fields) continue;
        record->add_present_keys(keys);
        last_type = &typeid(*record);
        last_fields = fields;
      }
    } else if (const auto* table = mx_object::pooled(python_utility::pyvar_column_list, listHandle)) {
      // Every column of a column table is reported with type "double".
      for (const char* key : table->keys) keys.emplace_back(key, "double");
    }
    // A negative index, or one past the last key found, writes empty key and type texts.
    const bool found = index >= 0 && static_cast<size_t>(index) < keys.size();
    write_text(keyOut, found ? keys[static_cast<size_t>(index)].first : "");
    write_text(typeOut, found ? keys[static_cast<size_t>(index)].second : "");
  });
}

// Returns the number of records, or -1 when the handle names neither a record list nor a column
// table. At most capacity values are copied, placed width bytes apart, and present[i] marks
// whether record i has the field.
MX_EXPORT int py_get_field_inmxList(unsigned long long listHandle, const char* key, const char* type, void* values,
                                    unsigned char* present, int capacity) noexcept {
  return shielded<int>([&] {
    const auto* list = mx_object::pooled(mx_List::mxList_pool, listHandle);
    const auto* table = list ? nullptr : mx_object::pooled(python_utility::pyvar_column_list, listHandle);
    if (!list && !table) return -1;
    const size_t records = list ? list->size() : table->size();
    const std::string wanted = mx_utility::text(type);
    size_t width = 0;
    // The type name picks the width of each slot. A name outside these four leaves the width at 0,
    // so nothing is copied but the record count is still returned.
    for (const auto& [name, size] : {std::pair<const char*, size_t>{"double", sizeof(double)}, {"int", sizeof(int)},
                                     {"MediaTrack*", sizeof(void*)}, {"string", sizeof(const char*)}})
      if (wanted == name) width = size;
    // A negative capacity counts as 0. For example, 10 records with capacity 4 and type "double"
    // fill 4 values at byte offsets 0, 8, 16 and 24, and the call returns 10.
    const size_t n = std::min(records, static_cast<size_t>(std::max(capacity, 0)));
    if (width && key && values && present) {
      auto* out = static_cast<unsigned char*>(values);
      // A column table copies its own field in one call; the loop below runs only for a record
      // list.
      if (table) table->copy_field(key, wanted, out, present, n);
      for (size_t i = 0; list && i < n; ++i)
        present[i] = (*list)[i]->copy_field(key, wanted.c_str(), out + i * width) ? 1 : 0;
    }
    return static_cast<int>(records);
  });
}

// Adds the live handles of all four kinds of pool, so a count that keeps growing points to objects
// that are never released.
MX_EXPORT int py_get_pooled_count() noexcept {
  return shielded<int>([] {
    return static_cast<int>(python_utility::pyvar_array_list.size() + python_utility::pyvar_map_list.size() +
                            python_utility::pyvar_column_list.size() + mx_List::pooled_count());
  });
}

// The first pool that knows the handle releases it. A list takes its records with it; a
// record released alone first leaves the lists that hold it.
MX_EXPORT void py_release_obj(unsigned long long handle) noexcept {
  shielded([&] {
    // Each erase result is used as a truth value, so the first pool holding the handle stops the
    // chain; the order is arrays, maps, column tables, then record lists.
    if (python_utility::pyvar_array_list.erase(handle) || python_utility::pyvar_map_list.erase(handle) ||
        python_utility::pyvar_column_list.erase(handle) || mx_List::release_mxList(handle))
      return;
    // Only a handle that no container pool holds reaches this point and is released as a record.
    mx_List::release_record(handle);
  });
}

// Release is passed to python_utility's release_obj_inpool2 inside the same shield.
MX_EXPORT void py_release_obj2(unsigned long long handle) noexcept {
  shielded([&] { python_utility::release_obj_inpool2(handle); });
}
