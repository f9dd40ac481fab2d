// Simulator controls for the transport and the current track, which the host lets
// only a user change:
//   sim.set_frame_rate(fps[, dropFrame[, project]])   the project's frame rate (fps > 0)
//   sim.set_play_state(state[, position[, project]])  0 stopped, &1 playing, &2 paused,
//                                                     &4 recording; the heard position
//   sim.set_current_track(track)                      the last-touched track of its project
//                                                     (nil: the active project has none)
//   sim.select_envelope(envelope)                     the envelope lane the user selected in
//                                                     its track's project (nil: none)
//   sim.set_time_offset(seconds[, project])           the project's start-time offset
//   sim.set_project_file(path[, project])             the file the project was saved as
#include <lua.hpp>

#include <cmath>
#include <string>

#include "simhost/host/host.h"
#include "simhost/host/session_controls.h"
#include "simhost/lua_bridge/lua_bridge.h"

namespace sim {
namespace {

ReaProject* project_arg(lua_State* L, int index) {
  ReaProject* p = session_controls::project(static_cast<ReaProject*>(lua_touserdata(L, index)));
  if (!p) luaL_error(L, session_controls::NOT_A_PROJECT);
  return p;
}

int set_frame_rate(lua_State* L) {
  const double fps = luaL_checknumber(L, 1);
  if (!(fps > 0) || !std::isfinite(fps)) return luaL_error(L, "a frame rate must be above 0");
  ReaProject* p = project_arg(L, 3);
  p->frame_rate = fps;
  p->drop_frame = lua_toboolean(L, 2);
  return 0;
}

int set_play_state(lua_State* L) {
  const lua_Integer state = luaL_checkinteger(L, 1);
  const double position = luaL_optnumber(L, 2, 0.0);
  ReaProject* p = project_arg(L, 3);
  p->play_state = static_cast<int>(state & 7);
  p->play_position = position;
  return 0;
}

int set_current_track(lua_State* L) {
  Session& session = Host::get().session();
  auto* track = static_cast<MediaTrack*>(lua_touserdata(L, 1));
  if (track && !session.is_live(track, "MediaTrack*")) return luaL_error(L, "not a live track");
  (track ? track->project : session.active())->last_touched = track;
  return 0;
}

// Runs a control and raises what it refused with as the script's error, once the C++ text
// is gone: a Lua error unwinds past C++ objects without destroying them.
template <class Control>
int run_control(lua_State* L, Control control) {
  {
    const std::string why = control();
    if (why.empty()) return 0;
    lua_pushlstring(L, why.data(), why.size());
  }
  return lua_error(L);
}

int select_envelope(lua_State* L) {
  auto* envelope = static_cast<TrackEnvelope*>(lua_touserdata(L, 1));
  return run_control(L, [envelope] { return session_controls::select_envelope(envelope); });
}

int set_time_offset(lua_State* L) {
  const double offset = luaL_checknumber(L, 1);
  auto* project = static_cast<ReaProject*>(lua_touserdata(L, 2));
  return run_control(L, [project, offset] { return session_controls::set_time_offset(project, offset); });
}

int set_project_file(lua_State* L) {
  const char* path = luaL_checkstring(L, 1);
  auto* project = static_cast<ReaProject*>(lua_touserdata(L, 2));
  return run_control(L, [project, path] { return session_controls::set_project_file(project, path); });
}

const lua_bridge::control_registrar controls[] = {
    {"set_time_offset", set_time_offset},
    {"set_project_file", set_project_file},
    {"set_frame_rate", set_frame_rate},
    {"set_play_state", set_play_state},
    {"set_current_track", set_current_track},
    {"select_envelope", select_envelope},
};

}  // namespace
}  // namespace sim
