// reaper.array, the host's Lua array of doubles that buffer parameters take:
//   arr = reaper.new_array(size) | reaper.new_array(tbl[, size])
//   arr[i], arr[i] = x (1-based, within the current size), #arr
//   arr.clear([value, offset, size])  arr.table([offset, size])  arr.resize(size)
//   arr.copy([src, srcoffs, size, destoffs])  arr.get_alloc()
// Methods are called with a dot and no self. The simulated host leaves out the signal
// methods (multiply, convolve, fft, ifft, fft_real, ifft_real): calling one raises an
// error that says so. New arrays start as zeros (the host's initial contents are not
// known; scripts clear them first), and at most MAX_SIZE values can be allocated.
#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <new>

#include "simhost/host/host.h"
#include "simhost/lua_bridge/lua_bridge.h"

namespace sim::lua_bridge {

namespace {

constexpr lua_Integer MAX_SIZE = lua_Integer{1} << 22;

struct Array {
  size_t size, alloc;
  double* values() { return reinterpret_cast<double*>(this + 1); }
};

Array* check_array(lua_State* L, int index) { return static_cast<Array*>(luaL_checkudata(L, index, ARRAY_TYPE)); }

Array* make_array(lua_State* L, lua_Integer size) {
  luaL_argcheck(L, size >= 0 && size <= MAX_SIZE, 1, "array size out of range");
  const auto n = static_cast<size_t>(size);
#if LUA_VERSION_NUM >= 504
  void* block = lua_newuserdatauv(L, sizeof(Array) + n * sizeof(double), 0);
#else
  void* block = lua_newuserdata(L, sizeof(Array) + n * sizeof(double));
#endif
  Array* a = new (block) Array{n, n};
  std::fill(a->values(), a->values() + n, 0.0);
  luaL_setmetatable(L, ARRAY_TYPE);
  return a;
}

// A 1-based offset and a count within [0, limit), clamped; the count defaults to the rest.
void span(lua_State* L, int offset_arg, int size_arg, size_t limit, size_t& from, size_t& count) {
  const lua_Integer offset = luaL_optinteger(L, offset_arg, 1);
  from = static_cast<size_t>(std::clamp<lua_Integer>(offset - 1, 0, static_cast<lua_Integer>(limit)));
  const lua_Integer wanted = luaL_optinteger(L, size_arg, static_cast<lua_Integer>(limit - from));
  count = static_cast<size_t>(std::clamp<lua_Integer>(wanted, 0, static_cast<lua_Integer>(limit - from)));
}

int new_array(lua_State* L) {
  if (lua_istable(L, 1)) {
    const auto length = static_cast<lua_Integer>(lua_rawlen(L, 1));
    const lua_Integer size = luaL_optinteger(L, 2, length);
    Array* a = make_array(L, size);
    for (lua_Integer i = 1; i <= std::min(size, length); ++i) {
      lua_rawgeti(L, 1, i);
      a->values()[i - 1] = lua_tonumber(L, -1);
      lua_pop(L, 1);
    }
    return 1;
  }
  make_array(L, luaL_checkinteger(L, 1));
  return 1;
}

// ---- methods: the array is the closure's upvalue ----

Array* self(lua_State* L) { return check_array(L, lua_upvalueindex(1)); }

int clear(lua_State* L) {
  Array* a = self(L);
  const double value = luaL_optnumber(L, 1, 0.0);
  size_t from, count;
  span(L, 2, 3, a->size, from, count);
  std::fill(a->values() + from, a->values() + from + count, value);
  return 0;
}

int table(lua_State* L) {
  Array* a = self(L);
  size_t from, count;
  span(L, 1, 2, a->size, from, count);
  lua_createtable(L, static_cast<int>(std::min<size_t>(count, 1u << 24)), 0);
  for (size_t i = 0; i < count; ++i) {
    lua_pushnumber(L, a->values()[from + i]);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  return 1;
}

// From another array or a table of numbers into this one at destoffs; the size grows to
// cover what was written, never past the allocation.
int copy(lua_State* L) {
  Array* a = self(L);
  const Array* src = lua_isuserdata(L, 1) ? check_array(L, 1) : nullptr;
  if (!src) luaL_checktype(L, 1, LUA_TTABLE);
  const size_t src_size = src ? src->size : lua_rawlen(L, 1);
  size_t from, count;
  span(L, 2, 3, src_size, from, count);
  const lua_Integer dest = luaL_optinteger(L, 4, 1);
  luaL_argcheck(L, dest >= 1 && static_cast<size_t>(dest - 1) <= a->alloc, 4, "destination offset out of range");
  const size_t to = static_cast<size_t>(dest - 1);
  count = std::min(count, a->alloc - to);
  for (size_t i = 0; i < count; ++i) {
    if (src) {
      a->values()[to + i] = const_cast<Array*>(src)->values()[from + i];
    } else {
      lua_rawgeti(L, 1, static_cast<lua_Integer>(from + i + 1));
      a->values()[to + i] = lua_tonumber(L, -1);
      lua_pop(L, 1);
    }
  }
  a->size = std::max(a->size, to + count);
  lua_pushinteger(L, static_cast<lua_Integer>(count));
  return 1;
}

int resize(lua_State* L) {
  Array* a = self(L);
  const lua_Integer size = luaL_checkinteger(L, 1);
  luaL_argcheck(L, size >= 0 && static_cast<size_t>(size) <= a->alloc, 1, "size beyond the allocated size");
  a->size = static_cast<size_t>(size);
  return 0;
}

int get_alloc(lua_State* L) {
  lua_pushinteger(L, static_cast<lua_Integer>(self(L)->alloc));
  return 1;
}

int not_modelled(lua_State* L) {
  return luaL_error(L, "reaper.array.%s is not modelled by the simulated host", lua_tostring(L, lua_upvalueindex(2)));
}

const luaL_Reg methods[] = {{"clear", clear}, {"table", table}, {"copy", copy},
                            {"resize", resize}, {"get_alloc", get_alloc}, {nullptr, nullptr}};
const char* const signal_methods[] = {"multiply", "convolve", "fft", "ifft", "fft_real", "ifft_real"};

// Lua passes indices as integers or as floats with integral values.
bool element_index(lua_State* L, int index, size_t size, size_t& at) {
  int exact = 0;
  const lua_Integer i = lua_tointegerx(L, index, &exact);
  if (!exact || i < 1 || static_cast<size_t>(i) > size) return false;
  at = static_cast<size_t>(i - 1);
  return true;
}

int index(lua_State* L) {
  Array* a = check_array(L, 1);
  size_t at = 0;
  if (lua_type(L, 2) == LUA_TNUMBER) {
    if (element_index(L, 2, a->size, at)) lua_pushnumber(L, a->values()[at]);
    else lua_pushnil(L);
    return 1;
  }
  const char* name = lua_tostring(L, 2);
  if (!name) return 0;
  for (const luaL_Reg* m = methods; m->name; ++m) {
    if (std::strcmp(m->name, name) != 0) continue;
    lua_pushvalue(L, 1);
    lua_pushcclosure(L, m->func, 1);
    return 1;
  }
  for (const char* signal : signal_methods) {
    if (std::strcmp(signal, name) != 0) continue;
    lua_pushvalue(L, 1);
    lua_pushstring(L, name);
    lua_pushcclosure(L, not_modelled, 2);
    return 1;
  }
  return 0;
}

int new_index(lua_State* L) {
  Array* a = check_array(L, 1);
  size_t at = 0;
  if (!element_index(L, 2, a->size, at)) return luaL_error(L, "reaper.array index out of range");
  a->values()[at] = luaL_checknumber(L, 3);
  return 0;
}

int length(lua_State* L) {
  lua_pushinteger(L, static_cast<lua_Integer>(check_array(L, 1)->size));
  return 1;
}

int to_string(lua_State* L) {
  lua_pushfstring(L, "reaper.array: %p", lua_topointer(L, 1));
  return 1;
}

// The metatable is made on the first array; new_array is then in the reaper table.
int new_array_entry(lua_State* L) {
  if (luaL_newmetatable(L, ARRAY_TYPE)) {
    const luaL_Reg meta[] = {{"__index", index}, {"__newindex", new_index}, {"__len", length},
                             {"__tostring", to_string}, {nullptr, nullptr}};
    luaL_setfuncs(L, meta, 0);
  }
  lua_pop(L, 1);
  return new_array(L);
}

const builtin_registrar builtins[] = {
    {"new_array", new_array_entry, "reaper.array new_array(int size | table values[, int size])  -- Lua built-in"},
};

}  // namespace

array_data* to_array(lua_State* L, int index) {
  auto* a = static_cast<Array*>(luaL_testudata(L, index, ARRAY_TYPE));
  if (!a) return nullptr;
  thread_local array_data view;
  view = {a->values(), a->size};
  return &view;
}

}  // namespace sim::lua_bridge
