/* The auxiliary library (luaL_*) the module uses, compiled from the Lua source tree of
   this build over the table of Lua functions: it uses only the public API, and a host
   that offers its core may well not offer this library. */
#define LUA_LIB /* what lauxlib.c defines first, before its headers */
#include "lprefix.h" /* the POSIX settings go before any system header, as upstream's */

#include "lua/lua_calls.h"

#include "lauxlib.c"
