// The parts of an existing file or folder path, as seven text fields, and their typed
// JSON form ({"string": text} per field). Copies share their fields.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "object/mx_record.h"

namespace mx_object {

using string_cell = mx_LitsItem_inner<std::string>;

// The typed JSON form of one text field. set_json writes target[key] = {"string": value}
// when the field is present (a null target becomes an object); set_value_from_json takes
// source[key] when it is an object whose first member in key order is "string", holding
// a JSON string, and then marks the field present.
void set_json(const string_cell& field, nlohmann::json& target, const std::string& key);
void set_value_from_json(const string_cell& field, const nlohmann::json& source, const std::string& key);

class mx_Path final : public mx_List {
 public:
  string_cell ParentPath() const { return cell<0>(); }  // the parent of the absolute path
  string_cell ParentName() const { return cell<1>(); }  // the parent's last component
  string_cell FilePath() const { return cell<2>(); }    // the absolute path, not normalised, links not resolved
  string_cell FileName() const { return cell<3>(); }    // its last component
  string_cell FileNameWithoutExtension() const { return cell<4>(); }  // before the last dot of FileName
  string_cell Extension() const { return cell<5>(); }                 // after it, without the dot
  string_cell Type() const { return cell<6>(); }                      // "Folder", "File" or ""

  struct field {
    const char* key;
    string_cell (mx_Path::*cell)() const;
  };
  static constexpr std::array<field, 7> fields() {
    return {{{"ParentPath", &mx_Path::ParentPath},
             {"ParentName", &mx_Path::ParentName},
             {"FilePath", &mx_Path::FilePath},
             {"FileName", &mx_Path::FileName},
             {"FileNameWithoutExtension", &mx_Path::FileNameWithoutExtension},
             {"Extension", &mx_Path::Extension},
             {"Type", &mx_Path::Type}}};
  }

  mx_Path() : fields_(field_hold::make<block>()) {}
  mx_Path(const mx_Path&) = default;
  mx_Path& operator=(const mx_Path&) = default;
  // Reads the path; a path that cannot be read leaves every field absent.
  explicit mx_Path(const std::string& path);
  // The fields found in a typed JSON object.
  static mx_Path from_typed_json(const nlohmann::json& typed);

  // 0, or ERR_PATH_NOT_FOUND (30) with the fields left as they were.
  int read_path(const std::string& path);

  void pushvalue(lua_State* L) const override;
  void set_value_from_luatable(lua_State* L, int index) override;
  nlohmann::json to_json() override;

 private:
  using block = field_block<std::string, std::string, std::string, std::string, std::string, std::string, std::string>;
  template <size_t I>
  string_cell cell() const noexcept {
    return fields_.field<I, block>();
  }

  field_hold fields_;
};

}  // namespace mx_object
