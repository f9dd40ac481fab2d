// The script built-ins of the host's Lua that are no C function of the host:
//   ok = reaper.defer(fn)      fn runs once, later, from the idle loop (false when 1024 wait)
//   ok = reaper.runloop(fn)    the same
//   reaper.atexit(fn)          fn runs when the script ends, in registration order
//   reaper.get_action_context()  is_new_value, filename, sectionID, cmdID, mode, resolution, val, contextstr
//   reaper.set_action_options(flags)
// and the simulator controls sim.run_deferred([cycles]), which runs the idle loop from a
// test until nothing is deferred (true) or the cycles ran out (false), and
// sim.end_script(), which ends the script's life there: its atexit functions run.
// The simulated host runs its idle loop as fast as the deferred calls allow: no 30 Hz
// timer, no user interface, and a script launched from a runner is in no action list.
#include <lua.hpp>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "simhost/host/host.h"
#include "simhost/lua_bridge/lua_bridge.h"
#include "simhost/runner/script_life.h"

namespace sim::lua_bridge {
namespace {

std::string& script_path() {
  static std::string path;
  return path;
}

std::vector<std::string>& script_args() {
  static std::vector<std::string> args;
  return args;
}

std::string& plugin_path() {
  static std::string path;
  return path;
}

// The runner's arguments after the script's name, as a list of texts.
int args(lua_State* L) {
  push_texts(L, script_args());
  return 1;
}

// The plug-in file the host loaded, in its user plug-in folder: a test loads the module
// from it whatever build or name the runner was given.
int loaded_plugin(lua_State* L) {
  lua_pushstring(L, plugin_path().c_str());
  return 1;
}

int traceback(lua_State* L) {
  luaL_traceback(L, L, lua_tostring(L, 1), 1);
  return 1;
}

// A call of the function kept under `ref`, once; errors are printed as the host's
// console shows a script error.
script_life::call once(lua_State* L, int ref) {
  return [L, ref] {
    lua_pushcfunction(L, traceback);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    const bool ok = lua_pcall(L, 0, 0, -2) == LUA_OK;
    if (!ok) std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    lua_pop(L, ok ? 1 : 2);
    return ok;
  };
}

int keep_function(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_pushvalue(L, 1);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

int defer(lua_State* L) {
  if (script_life::pending() >= script_life::MAX_PENDING) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_pushboolean(L, 0);
    return 1;
  }
  lua_pushboolean(L, script_life::defer(once(L, keep_function(L))));
  return 1;
}

int at_exit(lua_State* L) {
  script_life::at_exit(once(L, keep_function(L)));
  return 0;
}

// Not triggered by MIDI or OSC and not in the action list: -1 for section, command and
// the trigger values. is_new_value in that case is the simulated host's choice (false).
int get_action_context(lua_State* L) {
  lua_pushboolean(L, 0);
  lua_pushstring(L, script_path().c_str());
  for (int i = 0; i < 5; ++i) lua_pushinteger(L, -1);
  lua_pushstring(L, "");
  return 8;
}

// Relaunch and toggle-state options: a script run from a runner is never relaunched and
// has no toggle state, so the flags change nothing here.
int set_action_options(lua_State* L) {
  luaL_checkinteger(L, 1);
  return 0;
}

int run_deferred(lua_State* L) {
  const int cycles = static_cast<int>(luaL_optinteger(L, 1, script_life::MAX_CYCLES));
  lua_pushboolean(L, script_life::run_deferred(cycles) == script_life::outcome::finished);
  return 1;
}

const builtin_registrar builtins[] = {
    {"defer", defer, "bool defer(function fn)  -- Lua built-in"},
    {"runloop", defer, "bool runloop(function fn)  -- Lua built-in"},
    {"atexit", at_exit, "void atexit(function fn)  -- Lua built-in"},
    {"get_action_context", get_action_context,
     "is_new_value, filename, sectionID, cmdID, mode, resolution, val, contextstr get_action_context()  -- Lua built-in"},
    {"set_action_options", set_action_options, "void set_action_options(int flags)  -- Lua built-in"},
};
int end_script(lua_State*) {
  script_life::end();
  return 0;
}

const control_registrar controls[] = {{"run_deferred", run_deferred}, {"end_script", end_script}, {"args", args},
                                      {"plugin_path", loaded_plugin}};

}  // namespace

void set_script_path(const std::string& path) { script_path() = path; }
void set_script_args(std::vector<std::string> args) { script_args() = std::move(args); }
void set_plugin_path(const std::string& path) { plugin_path() = path; }


}  // namespace sim::lua_bridge
