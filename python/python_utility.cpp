/*
 * Keeps the pools of value arrays, value maps and column tables that scripts hold by handle, and
 * puts objects into them. Each pooled object is held by a shared_ptr keyed by handle_of its own
 * address, so the raw pointer handed back names its own entry. copy_field answers only double
 * fields, and release_obj_inpool2 removes an array together with the arrays its pointer elements
 * name.
 */
#include "python/python_utility.h"

#include <cstring>

#include "object/mx_record.h"

namespace python_utility {

mx_object::pool_of<value_array> pyvar_array_list;
mx_object::pool_of<value_map> pyvar_map_list;
mx_object::pool_of<column_table> pyvar_column_list;

unsigned long long create_array_inpool() { return mx_object::create_pooled(pyvar_array_list); }
unsigned long long create_map_inpool() { return mx_object::create_pooled(pyvar_map_list); }

template <class T>
value_array* set_obj_topool(std::vector<T>& values) {
  using pooled = typename mx_object::cell_traits<T>::pooled;
  auto array = std::make_shared<value_array>();
  array->reserve(values.size());
  // Each element is cast to the pooled type that cell_traits picks before it is wrapped; only
  // MediaTrack* and std::string lists are instantiated below.
  for (const T& v : values) array->push_back(mx_object::pool_value<pooled>(static_cast<pooled>(v)));
  pyvar_array_list.emplace(mx_object::handle_of(array.get()), array);
  return array.get();
}
template value_array* set_obj_topool(std::vector<MediaTrack*>&);
template value_array* set_obj_topool(std::vector<std::string>&);

column_table* set_obj_topool(column_table&& table) {
  auto pooled = std::make_shared<column_table>(std::move(table));
  pyvar_column_list.emplace(mx_object::handle_of(pooled.get()), pooled);
  return pooled.get();
}

void column_table::copy_field(const char* key, const std::string& type, void* out, unsigned char* present,
                              size_t n) const {
  for (size_t k = 0; k < keys.size(); ++k) {
    // Any type other than "double" matches no column: for key "Time" with type "int", present is
    // all 0 and out is left unwritten.
    if (type == "double" && std::strcmp(keys[k], key) == 0) {
      // n must not exceed the column's length.
      std::memcpy(out, values[k].data(), n * sizeof(double));
      std::memset(present, 1, n);
      return;
    }
  }
  std::memset(present, 0, n);
}

template <class T>
nlohmann::json array_to_typeJson(const std::vector<T>& values) {
  nlohmann::json out = nlohmann::json::array();
  // Each element becomes a one-entry object keyed by its type's name.
  for (const T& v : values) out.push_back(nlohmann::json{{mx_object::cell_traits<T>::name, v}});
  return out;
}
template nlohmann::json array_to_typeJson(const std::vector<std::string>&);

void release_obj_inpool2(unsigned long long handle) {
  const auto entry = pyvar_array_list.find(handle);
  if (entry == pyvar_array_list.end() || !entry->second) return;
  // Held here while its elements are followed: one of them may name this very array.
  const std::shared_ptr<value_array> array = entry->second;
  for (const PoolValue& value : *array) {
    // Non-pointer elements are skipped; erasing a handle that is not pooled changes nothing.
    if (void* const* named = std::get_if<void*>(&value)) pyvar_array_list.erase(mx_object::handle_of(*named));
  }
  pyvar_array_list.erase(handle);
}

}  // namespace python_utility
