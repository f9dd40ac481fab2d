/* The Lua C functions the module calls, and the one table they are called through.

   A script's state must be touched by one Lua implementation only: the releases lay out
   their objects differently, even between patch releases. So every call the module makes
   goes through `mx_lua`, filled when the module opens: with the host's own functions when
   the host offers them all, else with the copy of the core embedded in the module. The
   auxiliary library (luaL_*) is compiled into the module over this table as well.

   Module code includes lua/lua_calls.h, which maps each name below onto the table; a
   call to a Lua function missing here does not build (the test build without the
   embedded core refuses to link it). C and C++. */
#ifndef MX_LUA_FUNCTIONS_H
#define MX_LUA_FUNCTIONS_H

#ifdef __cplusplus
extern "C" {
#endif
#include <lua.h>
#ifdef __cplusplus
}
#endif

/* The module's own calls: arguments, result tables, JSON values, installing itself. */
#define MX_LUA_MODULE_FUNCTIONS(X)                                                         \
  X(lua_absindex) X(lua_checkstack) X(lua_copy) X(lua_createtable) X(lua_error)             \
  X(lua_getglobal) X(lua_gettop) X(lua_isinteger) X(lua_next) X(lua_pushboolean)            \
  X(lua_pushcclosure) X(lua_pushinteger) X(lua_pushlightuserdata) X(lua_pushlstring)        \
  X(lua_pushnil) X(lua_pushnumber) X(lua_pushstring) X(lua_pushvalue) X(lua_rawset)         \
  X(lua_rawseti) X(lua_rotate) X(lua_setfield) X(lua_setglobal) X(lua_settable)             \
  X(lua_settop) X(lua_toboolean) X(lua_tointegerx) X(lua_tolstring) X(lua_tonumberx)        \
  X(lua_topointer) X(lua_type)

/* What the auxiliary library calls besides, in both releases. */
#define MX_LUA_AUXILIARY_FUNCTIONS(X)                                                      \
  X(lua_atpanic) X(lua_callk) X(lua_concat) X(lua_getallocf) X(lua_getfield) X(lua_getinfo) \
  X(lua_getmetatable) X(lua_getstack) X(lua_isnumber) X(lua_isstring) X(lua_len)            \
  X(lua_load) X(lua_newstate) X(lua_pushfstring) X(lua_pushvfstring) X(lua_rawequal)        \
  X(lua_rawget) X(lua_rawgeti) X(lua_rawlen) X(lua_setmetatable) X(lua_touserdata)          \
  X(lua_typename) X(lua_version)

/* ... and in one release only. */
#if LUA_VERSION_NUM >= 504
#define MX_LUA_RELEASE_FUNCTIONS(X) X(lua_closeslot) X(lua_newuserdatauv) X(lua_setwarnf) X(lua_toclose)
#else
#define MX_LUA_RELEASE_FUNCTIONS(X) X(lua_newuserdata)
#endif

#define MX_LUA_FUNCTIONS(X) MX_LUA_MODULE_FUNCTIONS(X) MX_LUA_AUXILIARY_FUNCTIONS(X) MX_LUA_RELEASE_FUNCTIONS(X)

/* One pointer per function, of the function's own type. */
#ifdef __cplusplus
#define MX_LUA_FUNCTION_POINTER(name) __typeof__(::name)* name;
#else
#define MX_LUA_FUNCTION_POINTER(name) __typeof__(name)* name;
#endif
struct mx_lua_functions {
  MX_LUA_FUNCTIONS(MX_LUA_FUNCTION_POINTER)
};
#undef MX_LUA_FUNCTION_POINTER

#ifdef __cplusplus
extern "C" {
#endif
/* The functions every Lua call of the module goes to (lua/lua_open.cpp). */
extern struct mx_lua_functions mx_lua;
#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
namespace lua_functions {
// Called as the module opens on a script's state: fills `mx_lua` at the first open (the
// host's functions, or the embedded core with one note on the host's console) and checks
// that the state is of this build's Lua. False when the module must leave the state alone;
// a state of another Lua gets a Lua error naming both where its own functions are at hand
// (the call then does not return), else the reason goes to the host's console.
bool open(lua_State* L);
}  // namespace lua_functions
#endif

#endif
