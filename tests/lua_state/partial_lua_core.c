/* A library that puts one Lua function into the process's global scope, as a host (or
   another extension) offering part of a Lua core would. The module must not take it:
   calling it ends the process. */
#include <stdlib.h>

void lua_pushnil(void* L) {
  (void)L;
  abort();
}
