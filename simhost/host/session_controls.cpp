/*
 * Carries out the simulator controls on the session: each one checks its project or envelope first
 * and returns the refusal text, or "" once it has set the field.
 */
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
  // NaN or an infinite offset is refused, and the project's offset stays as it was.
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

std::string select_envelope(TrackEnvelope* envelope) {
  Session& session = Host::get().session();
  if (envelope && !session.is_live(envelope, "TrackEnvelope*")) return "not a live envelope";
  // A take envelope has no track of its own, so its project comes from its take's item's track.
  MediaTrack* track = envelope ? (envelope->track ? envelope->track : envelope->take->item->track) : nullptr;
  (track ? track->project : session.active())->selected_envelope = envelope;
  return "";
}

}  // namespace sim::session_controls
