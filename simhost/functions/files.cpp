// The host's file and configuration functions scripts call: whether a file exists, the
// files and folders of a folder, the host's ini file and its variables.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "simhost/host/host_support.h"

namespace fs = std::filesystem;

namespace sim {
namespace {

// A readable regular file; a folder is not one (simulated host's choice).
bool file_exists(const char* path) {
  if (!path || !*path) return false;
  struct stat info {};
  return stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, R_OK) == 0;
}

// The listings, by folder, as read when first asked for; index -1 reads a folder again.
// Names are sorted bytewise (simulated host's choice).
struct Listing {
  std::vector<std::string> files, folders;
};

std::map<std::string, Listing>& listings() {
  static std::map<std::string, Listing> cache;
  return cache;
}
const reset_hook forget_listings{[] { listings().clear(); }};

const Listing& listing(const std::string& folder, bool reread) {
  auto found = listings().find(folder);
  if (found != listings().end() && !reread) return found->second;
  Listing l;
  std::error_code failed;
  for (fs::directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed)) {
    std::error_code kind;
    const std::string name = it->path().filename().string();
    if (it->is_directory(kind)) l.folders.push_back(name);
    else if (it->is_regular_file(kind)) l.files.push_back(name);
  }
  std::sort(l.files.begin(), l.files.end());
  std::sort(l.folders.begin(), l.folders.end());
  return listings()[folder] = l;
}

const char* entry(const char* path, int index, std::vector<std::string> Listing::*kind) {
  if (!path) return nullptr;
  const Listing& l = listing(path, index == -1);
  if (index == -1) index = 0;
  const auto& names = l.*kind;
  return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<size_t>(index)].c_str() : nullptr;
}

const char* EnumerateFiles(const char* path, int fileindex) { return entry(path, fileindex, &Listing::files); }

const char* EnumerateSubdirectories(const char* path, int subdirindex) {
  return entry(path, subdirindex, &Listing::folders);
}

const char* get_ini_file() {
  static std::string path;
  path = Host::get().resource_path() + "/reaper.ini";
  return path.c_str();
}

// The configuration variables the simulated host answers: none of the host's settings
// are modelled, so every name is unknown (false, the buffer emptied).
bool get_config_var_string(const char*, char* bufOut, int bufOut_sz) {
  copy_text(bufOut, bufOut_sz, "");
  return false;
}

SIM_HOST_FUNCTION(file_exists, "path");
SIM_HOST_FUNCTION(EnumerateFiles, "path,fileindex");
SIM_HOST_FUNCTION(EnumerateSubdirectories, "path,subdirindex");
SIM_HOST_FUNCTION(get_ini_file, "");
SIM_HOST_FUNCTION(get_config_var_string, "name,bufOut,bufOut_sz");

}  // namespace
}  // namespace sim
