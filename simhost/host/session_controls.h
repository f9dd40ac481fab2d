// What the simulator controls of both script bridges (Lua's sim, Python's sim_python) do
// to the session, apart from converting their arguments and results. A control that
// refuses answers the text the bridge raises as its error; "" when it did its work.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "simhost/host/host.h"

namespace sim::session_controls {

// The project a control names (null: the active one); null when it is no live project.
ReaProject* project(ReaProject* given);
constexpr const char NOT_A_PROJECT[] = "not a live project";

// The screen as scripts left it: the PreventUIRefresh count ("hold") and the
// UpdateArrange and UpdateTimeline calls ("arrange", "timeline").
std::vector<std::pair<const char*, long>> screen();

std::string set_time_offset(ReaProject* given, double seconds);
std::string set_project_file(ReaProject* given, const std::string& path);
// The envelope lane the user selected, in its own project (a track's or a take's); null
// clears the active project's selection.
std::string select_envelope(TrackEnvelope* envelope);

}  // namespace sim::session_controls
