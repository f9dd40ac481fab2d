// Command-line runner: lays out a sandbox home, loads the error-code sink, the SWS
// extension and the plug-in build matching this runner's Lua, and runs a Lua script
// against them.
//   mxhost54 [--plugin PATH] [--keep DIR] [--lua-core offer|none] script.lua [args...]
//   mxhost54 --functions
// After the script's body it runs what the script deferred, then its atexit functions.
// The runner is a library that its small program loads privately (lua_runner_main.cpp),
// so that its Lua core reaches plug-ins only when the runner offers it.
#include <dlfcn.h>

#include <lua.hpp>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "simhost/host/host.h"
#include "simhost/lua_bridge/lua_bridge.h"
#include "simhost/runner/script_life.h"

namespace {

int traceback(lua_State* L) {
  luaL_traceback(L, L, lua_tostring(L, 1), 1);
  return 1;
}

int run(const sim::ScriptRun& run) {
  const std::string script = run.argv[0];
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  sim::lua_bridge::install(L);

  // package.path and package.cpath stay as Lua's package library sets them, as in the
  // host: neither the script's folder nor the user plug-in folder is on them (LUA_PATH is
  // honoured). There is no `arg`: the runner's arguments reach the script through
  // sim.args() only.
  sim::lua_bridge::set_script_args({run.argv + 1, run.argv + run.argc});
  sim::lua_bridge::set_plugin_path(run.plugin_path);

  sim::lua_bridge::set_script_path(std::filesystem::absolute(script).lexically_normal().string());
  int status = 0;
  lua_pushcfunction(L, traceback);
  if (luaL_loadfile(L, script.c_str()) != LUA_OK || lua_pcall(L, 0, 0, -2) != LUA_OK) {
    std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    status = 1;
  }
  lua_settop(L, 0);
  // The host keeps the script alive while it defers, then runs its atexit functions.
  if (!sim::script_life::finish(status == 0)) status = 1;
  lua_close(L);
  return status;
}

// Puts this file, and with it the lua_* functions it exports, into the process's global
// scope, where a plug-in looking up Lua functions finds them.
void offer_lua_core() {
  Dl_info self{};
  void* handle = dladdr(reinterpret_cast<void*>(&offer_lua_core), &self) && self.dli_fname
                     ? dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL)
                     : nullptr;
  if (!handle) throw std::runtime_error("cannot offer the runner's Lua core to plug-ins");
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int mxsim_lua_runner_main(int argc, char** argv) {
#if LUA_VERSION_NUM < 504
  sim::Host::get().app_version = "6.83";  // the 6.x host, whose Lua is 5.3
#endif
  return sim::run_script_host(argc, argv, MXSIM_PLUGIN, &run, &offer_lua_core);
}
