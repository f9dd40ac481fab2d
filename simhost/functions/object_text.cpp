// The text keys items, takes and tracks share: extension data saved with the object and
// the object's GUID.
#include <cstring>

#include "simhost/functions/guid_text.h"
#include "simhost/host/host_media.h"
#include "simhost/host/property_keys.h"

namespace sim {

bool media::text_key(const char* function, std::map<std::string, std::string>& ext, GUID& guid, const void* object,
                     const char* key, char* text, int capacity, bool set) {
  const std::string name = key;
  const bool is_ext = name.rfind("P_EXT:", 0) == 0 && name.size() > 6;
  if (name != "GUID" && !is_ext) {
    keys::report_unknown(function, key);
    return false;
  }
  if (set) {
    if (session().refused(object, name)) return false;
    if (!is_ext) return parse_guid(text, guid);
    ext[name.substr(6)] = text;
    return true;
  }
  std::string value = guid_text(guid);
  if (is_ext) {
    const auto found = ext.find(name.substr(6));
    if (found == ext.end()) return false;
    value = found->second;
  }
  copy_text(text, capacity, value);
  return true;
}

}  // namespace sim
