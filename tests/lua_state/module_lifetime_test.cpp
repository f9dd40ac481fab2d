// The module on an interpreter whose Lua is a separate copy (this test's own), loaded the
// way Lua's package library loads it and closed again while the state lives on: what the
// module handed the script must stay usable, since the state's tables and functions keep
// pointing into the module's copy of Lua (an empty table's hash part is that copy's static
// node) for as long as the state lives.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

namespace {

struct State {
  lua_State* L = luaL_newstate();
  State() { luaL_openlibs(L); }
  ~State() { lua_close(L); }
  void run(const char* chunk) {
    if (luaL_dostring(L, chunk) != LUA_OK) {
      ADD_FAILURE() << lua_tostring(L, -1);
      lua_settop(L, 0);
    }
  }
};

TEST(ModuleLifetime, TablesAndFunctionsOutliveTheLoadersHandle) {
  State s;
  s.run("reaper = {}");
  void* module = dlopen(MX_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto open = reinterpret_cast<lua_CFunction>(dlsym(module, "luaopen_reaper_MIXVALE_COBALT"));
  ASSERT_NE(open, nullptr);
  lua_pushcfunction(s.L, open);
  ASSERT_EQ(lua_pcall(s.L, 0, 1, 0), LUA_OK) << lua_tostring(s.L, -1);
  lua_setglobal(s.L, "module");
  s.run(R"(
    kept = { reaper.MX_Json_Deserialize("{}"), reaper.MX_Json_Deserialize("[]"),
             reaper.MX_GetStringSplitList("", ","), reaper.MX_Json_Deserialize('{"o":{},"l":[1]}') }
  )");
  // The handle the loader held is given back, as lua_close does with package.loadlib's.
  ASSERT_EQ(dlclose(module), 0);
  s.run(R"(
    for round = 1, 20 do
      collectgarbage("collect")
      for _, t in ipairs(kept) do
        for i = 1, 10 do t["k" .. i] = i; t[#t + 1] = i end
        for i = 1, 10 do t["k" .. i] = nil end
      end
    end
    assert(kept[1].k1 == nil and #kept[1] == 200, "grown table")
    assert(#reaper.MX_GetStringSplitList("a,b", ",") == 2, "the module's function still answers")
  )");
}

}  // namespace
