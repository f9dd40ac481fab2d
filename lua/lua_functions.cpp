// Which Lua implementation the module calls: the host's own where the process offers all
// of the module's Lua functions, else the core embedded in this file. Decided once, at the
// first open; each open then checks that the script's state is of this build's Lua.
#include "lua/lua_functions.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/host_api.h"

// The embedded core, until an open finds the host's: also what the module's records use
// on states made by this build's Lua outside any host (tests, tools). A test build may
// leave the core out, to show that nothing of it is called where the host offers Lua.
#ifndef MX_LUA_EMBEDDED
#define MX_LUA_EMBEDDED 1
#endif
#if MX_LUA_EMBEDDED
#define MX_LUA_EMBEDDED_ENTRY(name) &::name,
struct mx_lua_functions mx_lua = {MX_LUA_FUNCTIONS(MX_LUA_EMBEDDED_ENTRY)};
#undef MX_LUA_EMBEDDED_ENTRY
#else
struct mx_lua_functions mx_lua = {};
#endif

namespace lua_functions {

namespace {

// The module's own file, whose hidden copy of Lua a lookup must never return.
const void* own_file() {
  Dl_info self{};
  return dladdr(static_cast<const void*>(&mx_lua), &self) ? self.dli_fbase : nullptr;
}

// A symbol offered to plug-ins by the host or what it loaded globally; never this file's.
void* offered(const char* name) {
  void* found = dlsym(RTLD_DEFAULT, name);
  Dl_info where{};
  if (!found || !dladdr(found, &where) || where.dli_fbase == own_file()) return nullptr;
  return found;
}

// What the process offers, looked up once.
struct offer {
  mx_lua_functions functions{};
  std::vector<std::string> missing;
  std::string release;  // "Lua 5.4.6"; "Lua 5.4" when the host names no release
  int version = 0;      // LUA_VERSION_NUM of the offered core, 0 when unknown
};

// The release from the core's identification text, "$LuaVersion: Lua 5.4.6  Copyright ...".
std::string release_of(const char* ident) {
  const char* start = ident ? std::strstr(ident, "Lua ") : nullptr;
  if (!start) return {};
  const char* end = std::strstr(start, "  ");
  return end ? std::string(start, end) : std::string(start);
}

int version_of(const std::string& release) {
  int major = 0, minor = 0;
  return std::sscanf(release.c_str(), "Lua %d.%d", &major, &minor) == 2 ? major * 100 + minor : 0;
}

offer look_up() {
  offer o;
#define MX_LUA_LOOK_UP(name)                                                  \
  o.functions.name = reinterpret_cast<decltype(o.functions.name)>(offered(#name)); \
  if (!o.functions.name) o.missing.push_back(#name);
  MX_LUA_FUNCTIONS(MX_LUA_LOOK_UP)
#undef MX_LUA_LOOK_UP
  o.release = release_of(static_cast<const char*>(offered("lua_ident")));
  // Without the identification text, the release shows in what only one release has.
  if (o.release.empty() && offered("lua_newuserdatauv")) o.release = "Lua 5.4";
  if (o.release.empty() && offered("lua_newuserdata")) o.release = "Lua 5.3";
  o.version = version_of(o.release);
  return o;
}

const offer& process_offer() {
  static const offer o = look_up();
  return o;
}

size_t function_count() { return sizeof(mx_lua_functions) / sizeof(void*); }

bool host_offers_all() { return process_offer().missing.empty(); }
bool host_offers_some() { return process_offer().missing.size() < function_count(); }

// The Lua of the running host's major version, from its version text: 5.3 in 6.x, 5.4 in
// 7.x; 0 outside a host.
int lua_of_host() {
  try {
    const char* text = GetAppVersion();
    const int major = text ? std::atoi(text) : 0;
    return major == 6 ? 503 : major >= 7 ? 504 : 0;
  } catch (...) {
    return 0;
  }
}

void to_console(const std::string& text) {
  try {
    ShowConsoleMsg(text.c_str());
  } catch (...) {
    // Outside a host there is no console to tell.
  }
}

std::string version_text(int version) { return "Lua " + std::to_string(version / 100) + "." + std::to_string(version % 100); }

const char* const MODULE = "reaper_MIXVALE_COBALT";

std::string wrong_lua(const std::string& state_lua) {
  return std::string(MODULE) + ": this build of the Lua module is for " + version_text(LUA_VERSION_NUM) +
         ", but the script runs on " + state_lua + "; install the build for the host's major version (" +
         (LUA_VERSION_NUM >= 504 ? "6.x" : "7.x") + ")";
}

// The refusal of a state of another Lua, pushed onto it where its own functions are at
// hand (the signatures used are the same in every 5.x); without them nothing may touch the
// state, and the console says why instead.
bool refusal_pushed(lua_State* L, int state_version) {
  const offer& o = process_offer();
  const std::string message =
      wrong_lua(o.version ? o.release : version_text(state_version) + " (the host's major version)");
  if (o.functions.lua_pushstring && o.functions.lua_error) {
    o.functions.lua_pushstring(L, message.c_str());
    return true;
  }
  to_console(message + "\n");
  return false;
}

// Chooses the functions once, and says once on the console when they are not the host's.
void choose() {
  static const bool chosen = [] {
    const offer& o = process_offer();
    if (host_offers_all()) {
      mx_lua = o.functions;
      return true;
    }
    std::string why = std::string(MODULE) + ": the host offers ";
    if (host_offers_some()) {
      why += "only some of the Lua functions the module calls (not ";
      for (size_t i = 0; i < o.missing.size(); ++i) why += (i ? ", " : "") + o.missing[i];
      why += ")";
    } else {
      why += "no Lua functions to plug-ins";
    }
#if MX_LUA_EMBEDDED
    why += ", so the Lua module uses its own " LUA_RELEASE
           "; it works only where that is the host's own Lua release.\n";
#else
    why += ", and this build carries no Lua of its own: the Lua module is not installed.\n";
#endif
    to_console(why);
    return true;
  }();
  (void)chosen;
}

}  // namespace

bool open(lua_State* L) {
  const offer& o = process_offer();
  // The state's Lua: the host's core where it names its release, else the Lua its major
  // version runs.
  const int state_version = o.version ? o.version : lua_of_host();
  if (state_version != 0 && state_version != LUA_VERSION_NUM) {
    // The error does not return here, so nothing to destroy may be alive at this point.
    if (refusal_pushed(L, state_version)) o.functions.lua_error(L);
    return false;
  }
  choose();
  return host_offers_all() || MX_LUA_EMBEDDED;
}

}  // namespace lua_functions
