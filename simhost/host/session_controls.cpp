#include "simhost/host/session_controls.h"

#include <cmath>

namespace sim::session_controls {

ReaProject* project(ReaProject* given) { return Host::get().session().resolve(given); }

std::vector<std::pair<const char*, long>> screen() {
  const Session& s = Host::get().session();
  return {{"hold", s.refresh_hold}, {"arrange", s.update_arrange_count}, {"timeline", s.update_timeline_count}};
}

std::string set_time_offset(ReaProject* given, double seconds) {
  ReaProject* p = project(given);
  if (!p) return NOT_A_PROJECT;
  if (!std::isfinite(seconds)) return "a time offset must be finite";
  p->time_offset = seconds;
  return "";
}

std::string set_project_file(ReaProject* given, const std::string& path) {
  ReaProject* p = project(given);
  if (!p) return NOT_A_PROJECT;
  p->file_path = path;
  return "";
}

}  // namespace sim::session_controls
