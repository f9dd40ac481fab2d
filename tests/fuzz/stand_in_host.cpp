#include "stand_in_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "fuzz_input.h"
#include "plugin/Bridge_IF.h"
#include "plugin/host_api.h"

namespace mx_fuzz {

namespace {

int code = 0;
void set_code(int c) { code = c; }
void reset_code() { code = 0; }
int get_code() { return code; }

std::vector<std::pair<const char*, void*>> bound;
// A linear scan that returns the first entry with an equal name, and nullptr for any name not
// bound.
void* lookup(const char* name) {
  for (const auto& [n, f] : bound)
    if (std::strcmp(n, name) == 0) return f;
  return nullptr;
}

}  // namespace

void bind_sink() {
  Bridge_IF::_set_errorCode = &set_code;
  Bridge_IF::_reset_errorCode = &reset_code;
  Bridge_IF::_get_errorCode = &get_code;
}

int error_code() { return Bridge_IF::get_errorCode(); }

void bind_host(const std::vector<std::pair<const char*, void*>>& functions) {
  // The table is filled before REAPERAPI_LoadAPI, since the loader asks lookup for each name
  // during that call.
  bound = functions;
  REAPERAPI_LoadAPI(&lookup);
}

std::filesystem::path scratch_folder(const char* name) {
  static std::vector<std::filesystem::path> made;
  std::string pattern = std::string("/tmp/mx-fuzz-") + name + "-XXXXXX";
  const char* folder = mkdtemp(pattern.data());
  if (!folder) fail(__FILE__, __LINE__, "mkdtemp", pattern);
  // One atexit handler, added with the first folder; it walks the static list at exit, so folders
  // made later are removed too.
  if (made.empty()) std::atexit([] {
      for (const auto& f : made) std::filesystem::remove_all(f);
    });
  made.emplace_back(folder);
  return made.back();
}

void fail(const char* file, int line, const char* condition, const std::string& what) {
  std::fprintf(stderr, "%s:%d: property broken: %s (%s)\n", file, line, condition, what.c_str());
  // Aborting makes a broken property a crash, as the fuzzer and the replay runner both treat it.
  std::abort();
}

}  // namespace mx_fuzz
