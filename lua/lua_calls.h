/* Lua for the module's code: the headers of the Lua release this build is for, with every
   function of lua/lua_functions.h called through the table filled when the module opens,
   so one Lua implementation, the host's where it offers one, touches the script's state.
   Include this instead of Lua's own headers. C and C++. */
#ifndef MX_LUA_CALLS_H
#define MX_LUA_CALLS_H

#include "lua/lua_functions.h"

#ifdef __cplusplus
extern "C" {
#endif
#include <lauxlib.h>
#ifdef __cplusplus
}
#endif

/* Generated from the list: "#define lua_pushnil (mx_lua.lua_pushnil)" and so on. */
#include "lua/lua_calls.inc"

#endif
