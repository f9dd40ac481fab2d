/*
 * Fills a path record's seven text fields from the file system and converts them to and from a
 * typed JSON object keyed by the names in mx_Path::fields(). A path is read once, on construction
 * or through read_path, and copies share the filled fields. Lua tables go through the
 * lua_conversion<mx_Path> hooks, and each call does nothing while its hook is empty.
 */
#include "object/mx_Path.h"

#include <filesystem>

#include "plugin/mx_error.h"
#include "utility/mx_utility.h"

namespace fs = std::filesystem;

namespace mx_object {

void set_json(const string_cell& field, nlohmann::json& target, const std::string& key) {
  if (field.present) target[key] = nlohmann::json{{"string", field.value}};
}

void set_value_from_json(const string_cell& field, const nlohmann::json& source, const std::string& key) {
  if (!source.is_object()) return;
  const auto member = source.find(key);
  // A missing, non-object or empty member leaves the field untouched; the empty check keeps
  // begin() from being dereferenced at end().
  if (member == source.end() || !member->is_object() || member->empty()) return;
  const auto first = member->begin();
  // For example {"string": "a.wav"} is taken, while {"note": 1, "string": "a.wav"} is skipped
  // because "note" sorts first.
  if (first.key() == "string" && first->is_string()) field.set(first->get<std::string>());
}

// Delegating first gives the record its block of fields, so an error thrown by read_path still
// leaves a usable record.
mx_Path::mx_Path(const std::string& path) : mx_Path() {
  try {
    read_path(path);
  } catch (const std::exception&) {
    // A path the file system cannot answer for is described by no field.
  }
}

mx_Path mx_Path::from_typed_json(const nlohmann::json& typed) {
  mx_Path path;
  for (const field& f : fields()) set_value_from_json((path.*f.cell)(), typed, f.key);
  return path;
}

int mx_Path::read_path(const std::string& path) {
  if (path.empty()) return mx_error::ERR_PATH_NOT_FOUND;
  const fs::path absolute = fs::absolute(fs::path(mx_utility::utf8_to_multi(path)));
  std::error_code ec;
  // The error_code overload does not throw: a failed query reports file_type::none, which is
  // handled like not_found.
  const fs::file_status status = fs::status(absolute, ec);
  if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::none)
    return mx_error::ERR_PATH_NOT_FOUND;
  const fs::path parent = absolute.parent_path();
  const std::string name = absolute.filename().string();
  // For "/a/b/song.wav": ParentPath "/a/b", ParentName "b", FileName "song.wav",
  // FileNameWithoutExtension "song", Extension "wav".
  const auto [stem, extension] = mx_utility::split_extension(name);
  ParentPath().set(mx_utility::multi_to_utf8(parent.string()));
  ParentName().set(mx_utility::multi_to_utf8(parent.filename().string()));
  FilePath().set(mx_utility::multi_to_utf8(absolute.string()));
  FileName().set(mx_utility::multi_to_utf8(name));
  FileNameWithoutExtension().set(mx_utility::multi_to_utf8(stem));
  Extension().set(mx_utility::multi_to_utf8(extension));
  // Anything neither a folder nor a regular file, such as a device, gets "".
  Type().set(fs::is_directory(status) ? "Folder" : fs::is_regular_file(status) ? "File" : "");
  return mx_error::ERR_NONE;
}

void mx_Path::pushvalue(lua_State* L) const {
  if (const auto push = lua_conversion<mx_Path>::push) push(*this, L);
}

void mx_Path::set_value_from_luatable(lua_State* L, int index) {
  if (const auto read = lua_conversion<mx_Path>::read) read(*this, L, index);
}

nlohmann::json mx_Path::to_json() {
  // Stays null when no field is present, since set_json writes only present fields.
  nlohmann::json out;
  for (const field& f : fields()) set_json((this->*f.cell)(), out, f.key);
  return out;
}

}  // namespace mx_object
