// Path information and the file and folder functions on names built from the input,
// inside a scratch folder: writing, numbering, appending, reading, copying, stamped
// folders, listing and path records. Names never climb out of the scratch folder ("..")
// or start at the root, so nothing outside it may ever be created, changed or removed:
// a watched tree beside it is compared after every input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "api/path.h"
#include "fuzz_input.h"
#include "object/mx_Path.h"
#include "stand_in_host.h"

namespace {

namespace fs = std::filesystem;
using namespace mx_api;

fs::path root;     // holds the scratch folder and the watched tree beside it
fs::path scratch;  // the working folder every name is relative to

// Everything under the root except the scratch folder, with what could change.
struct entry_state {
  fs::file_type type;
  uintmax_t size;
  fs::file_time_type written;
  bool operator==(const entry_state& o) const { return type == o.type && size == o.size && written == o.written; }
};
std::map<std::string, entry_state> watched() {
  std::map<std::string, entry_state> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->path() == scratch) {
      out[it->path().string()] = {fs::file_type::directory, 0, {}};
      it.disable_recursion_pending();
      continue;
    }
    const fs::file_status s = it->symlink_status();
    out[it->path().string()] = {s.type(), it->is_regular_file() ? it->file_size() : 0, it->last_write_time()};
  }
  return out;
}
std::map<std::string, entry_state> before;

// A name below the scratch folder: the input's text up to its first NUL, without
// components that climb ("..") and without a leading separator; relative, or absolute
// through the scratch folder.
std::string name_from(mx_fuzz::input& in) {
  const bool absolute = in.byte() & 1;
  const std::string raw = in.text();
  std::string clean, component;
  const std::string text(raw.c_str());
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '/') {
      if (component != "..") clean += (clean.empty() ? "" : "/") + component;
      component.clear();
    } else {
      component += text[i];
    }
  }
  while (!clean.empty() && clean.front() == '/') clean.erase(0, 1);
  return absolute ? (scratch / clean).string() : clean;
}

// A buffer of exactly the capacity asked for, so a write past it is caught.
std::vector<char> buffer_of(mx_fuzz::input& in) { return std::vector<char>(1 + in.byte() * 4u, '#'); }

void write_then_read(mx_fuzz::input& in) {
  const std::string folder = name_from(in), file = name_from(in), text = in.text();
  const int mode = static_cast<int8_t>(in.byte()) % 4;
  const bool written = path::WriteFile(folder.c_str(), file.c_str(), text.c_str(), mode);
  std::vector<char> out = buffer_of(in);
  const bool read = path::ReadFile(folder.c_str(), file.c_str(), out.data(), static_cast<int>(out.size()));
  MX_FUZZ_CHECK(!read || std::find(out.begin(), out.end(), '\0') != out.end(), "read text without its end");
  // A file just overwritten reads back as what was written, with its last line ended.
  if (written && read && mode == 0 && out.size() > text.size() + 2) {
    std::string expected(text.c_str());
    if (!expected.empty() && expected.back() != '\n') expected += '\n';
    MX_FUZZ_CHECK(std::string(out.data()) == expected, "an overwritten file reads back otherwise");
  }
}

// The absolute, normalised form of a name, ending in a separator, to tell what lies inside.
// An empty name is no folder and holds nothing.
std::string folder_form(const std::string& name) {
  return name.empty() ? std::string() : (fs::absolute(name).lexically_normal() / "").string();
}

// A folder copied into itself would copy its own copy again, level after level: refused.
void copy(mx_fuzz::input& in) {
  const std::string from = name_from(in), to = name_from(in);
  const bool into_itself = fs::is_directory(from) && !to.empty() && folder_form(to).rfind(folder_form(from), 0) == 0;
  const bool was_there = fs::exists(fs::symlink_status(to));
  const bool copied = path::SetCopyFile(from.c_str(), to.c_str());
  if (into_itself) {
    MX_FUZZ_CHECK(!copied, "a folder was copied into itself: " + from + " into " + to);
    MX_FUZZ_CHECK(was_there || !fs::exists(fs::symlink_status(to)), "a refused copy made " + to);
  }
}

void stamped_folder(mx_fuzz::input& in) {
  const std::string base = name_from(in), name = name_from(in);
  const int type = static_cast<int8_t>(in.byte());
  std::vector<char> out = buffer_of(in);
  if (path::SetPathFolder(base.c_str(), name.c_str(), type, out.data(), static_cast<int>(out.size())) &&
      std::find(out.begin(), out.end(), '\0') != out.end()) {
    // A whole path is a folder that now exists.
    const std::string made(out.data());
    if (made.size() + 1 < out.size()) MX_FUZZ_CHECK(fs::is_directory(made), "the stamped folder is not there: " + made);
  }
}

void listing(mx_fuzz::input& in) {
  const std::string folder = name_from(in);
  const std::string extension = in.text();
  std::vector<std::string> found;
  if (!path::GetFilePathList(folder, extension, found)) return;
  const std::string inside = folder_form(folder);
  for (const std::string& p : found)
    MX_FUZZ_CHECK(fs::absolute(p).lexically_normal().string().rfind(inside, 0) == 0, "listed outside: " + p);
}

void path_info(mx_fuzz::input& in) {
  mx_object::mx_Path info;
  if (path::GetPathInfo(name_from(in), info) != 0) return;
  const std::string& type = info.Type().value;
  MX_FUZZ_CHECK(type == "File" || type == "Folder" || type.empty(), "path type " + type);
  MX_FUZZ_CHECK(info.FileName().value == info.FileNameWithoutExtension().value ||
                    info.FileName().value ==
                        info.FileNameWithoutExtension().value + "." + info.Extension().value,
                "the name's parts do not make the name");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mx_fuzz::bind_sink();
  root = mx_fuzz::scratch_folder("files");
  scratch = root / "scratch";
  fs::create_directories(scratch);
  // The watched tree: a sibling whose name begins like the scratch folder's, and files
  // beside it where a name cut at the wrong place would land.
  fs::create_directories(root / "scratch2" / "deep");
  for (const char* f : {"keep.txt", "scratch2/keep.wav", "scratch2/deep/keep.txt"}) {
    path::WriteFile(root.c_str(), f, "kept\n", 0);
  }
  fs::current_path(scratch);
  before = watched();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mx_fuzz::input in(data, size);
  for (int step = 0; step < 8 && !in.empty(); ++step) {
    switch (in.byte() % 5) {
      case 0: write_then_read(in); break;
      case 1: copy(in); break;
      case 2: stamped_folder(in); break;
      case 3: listing(in); break;
      case 4: path_info(in); break;
    }
  }
  MX_FUZZ_CHECK(watched() == before, "something outside the scratch folder changed");
  fs::current_path(scratch);
  for (const fs::directory_entry& e : fs::directory_iterator(scratch)) fs::remove_all(e.path());
  return 0;
}
