// The Lua runners' program: loads the runner (runner_lua.cpp with its Lua) as a private
// library and hands it the command line. A host's Lua reaches plug-ins only when the host
// puts it in the process's global scope; loaded this way the runner's stays out of it
// unless "--lua-core offer" asks the runner to put it there.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
  void* runner = dlopen(MXSIM_LUA_RUNNER, RTLD_NOW | RTLD_LOCAL);
  using entry = int (*)(int, char**);
  auto run = runner ? reinterpret_cast<entry>(dlsym(runner, "mxsim_lua_runner_main")) : nullptr;
  if (!run) {
    std::fprintf(stderr, "%s: cannot load the runner %s: %s\n", argc > 0 ? argv[0] : "mxhost", MXSIM_LUA_RUNNER,
                 dlerror());
    return 2;
  }
  return run(argc, argv);
}
