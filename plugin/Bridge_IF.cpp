#include "plugin/Bridge_IF.h"

#include <dlfcn.h>

#include <string>

#include "utility/mx_utility.h"

namespace Bridge_IF {

void (*_set_errorCode)(int) = nullptr;
void (*_reset_errorCode)() = nullptr;
int (*_get_errorCode)() = nullptr;

namespace {
#ifdef __APPLE__
constexpr const char* SINK_FILE = "/UserPlugins/reaper_PORTKEEL.dylib";
// Where the sink sits in a standard install's resource folder, for a host that names no
// resource folder.
constexpr const char* MAC_SINK_PATH = "/Library/Application Support/REAPER/UserPlugins/reaper_PORTKEEL.dylib";
#else
constexpr const char* SINK_FILE = "/UserPlugins/reaper_PORTKEEL.so";
#endif
constexpr size_t PATH_BUFFER = 4096;

// A path too long for the platform's path buffer cannot name the sink: opening a cut
// path could load some other library, so it is not tried.
void* open_sink(const std::string& folder, const char* file) {
  const std::string path = folder + file;
  if (path.size() + 1 > PATH_BUFFER) return nullptr;
  return dlopen(path.c_str(), RTLD_LAZY);
}
}  // namespace

void bridge_init(const char* resource_path) {
  void* sink = resource_path && *resource_path ? open_sink(resource_path, SINK_FILE) : nullptr;
#ifdef __APPLE__
  if (!sink) sink = open_sink(mx_utility::get_env("HOME"), MAC_SINK_PATH);
#endif
  if (!sink) return;
  _set_errorCode = reinterpret_cast<void (*)(int)>(dlsym(sink, "SetErrorCode"));
  _reset_errorCode = reinterpret_cast<void (*)()>(dlsym(sink, "ResetErrorCode"));
  _get_errorCode = reinterpret_cast<int (*)()>(dlsym(sink, "GetErrorCode"));
}

void set_errorCode(int code) noexcept {
  if (_set_errorCode) _set_errorCode(code);
}

void reset_errorCode() noexcept {
  if (_reset_errorCode) _reset_errorCode();
}

int get_errorCode() noexcept { return _get_errorCode ? _get_errorCode() : 0; }

}  // namespace Bridge_IF
