// The host's script bridge for Lua: a `reaper` table with every script function the
// host knows (its own and those extensions registered), converting arguments and
// outputs as the host does, and a `sim` table of simulator-only controls.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct lua_State;

namespace sim::lua_bridge {

using control = int (*)(lua_State*);

// Adds a function to the `sim` table; files named *_lua.cpp declare theirs with it.
struct control_registrar {
  control_registrar(const char* name, control function);
};

// Adds a function of the bridge's own to the `reaper` table, one that is no C function
// of the host (defer, new_array ...); `line` is how the runner's listing shows it.
struct builtin_registrar {
  builtin_registrar(const char* name, control function, const char* line);
};

// The metatable name of reaper.array userdata, which double* buffer parameters take.
constexpr const char ARRAY_TYPE[] = "reaper.array";
struct array_data {
  double* values;
  size_t size;  // the current size; values has room for at least that many
};
// The array at `index`, or null when the value there is not one.
array_data* to_array(lua_State* L, int index);

// Pushes a list of texts as an array of strings.
void push_texts(lua_State* L, const std::vector<std::string>& texts);

void install(lua_State* L);

// The script file get_action_context names.
void set_script_path(const std::string& path);
// The arguments the runner was given after the script's name, for sim.args().
void set_script_args(std::vector<std::string> args);
// The plug-in file the host loaded, for sim.plugin_path().
void set_plugin_path(const std::string& path);

// Brings the `reaper` table in line with the functions registered now: adds new ones and
// drops those withdrawn since.
void refresh(lua_State* L);

}  // namespace sim::lua_bridge
