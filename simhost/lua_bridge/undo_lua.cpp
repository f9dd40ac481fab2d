// Simulator controls that show what a script left behind on the screen and in undo:
//   sim.undo_state([project])  {open = blocks still open, points = {{name=, flags=}, ...}}
//   sim.screen()               {hold = PreventUIRefresh count, arrange = UpdateArrange calls,
//                               timeline = UpdateTimeline calls}
//   sim.reports()              what the host reported since the last call (unmodelled
//                              actions, unreadable state chunks ...), as a list of texts
#include <lua.hpp>

#include "simhost/host/host.h"
#include "simhost/host/session_controls.h"
#include "simhost/lua_bridge/lua_bridge.h"

namespace sim {
namespace {

void field(lua_State* L, const char* name, lua_Integer value) {
  lua_pushinteger(L, value);
  lua_setfield(L, -2, name);
}

int undo_state(lua_State* L) {
  ReaProject* p = session_controls::project(static_cast<ReaProject*>(lua_touserdata(L, 1)));
  if (!p) return luaL_error(L, session_controls::NOT_A_PROJECT);
  lua_newtable(L);
  field(L, "open", p->undo_blocks_open);
  lua_createtable(L, static_cast<int>(p->undo_points.size()), 0);
  for (size_t i = 0; i < p->undo_points.size(); ++i) {
    lua_newtable(L);
    lua_pushstring(L, p->undo_points[i].name.c_str());
    lua_setfield(L, -2, "name");
    field(L, "flags", p->undo_points[i].flags);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  lua_setfield(L, -2, "points");
  return 1;
}

int screen(lua_State* L) {
  lua_newtable(L);
  for (const auto& [name, value] : session_controls::screen()) field(L, name, value);
  return 1;
}

int reports(lua_State* L) {
  lua_bridge::push_texts(L, Host::get().take_reports());
  return 1;
}

const lua_bridge::control_registrar controls[] = {
    {"undo_state", undo_state},
    {"screen", screen},
    {"reports", reports},
};

}  // namespace
}  // namespace sim
