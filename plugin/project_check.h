// The project argument of every family: null means the active project; any other
// pointer must name an open project before it reaches the host, so a track, a closed
// project or a stale address gets a code instead of a host call on a wrong object.
// Tracks and items are checked alike, against every open project.
#pragma once

#include "plugin/host_api.h"
#include "plugin/mx_error.h"

namespace mx_plugin {

// Returns the pointer unchanged, or raises ERR_INVALID_ARGUMENT when it names no
// open project.
inline ReaProject* checked_project(ReaProject* projID) {
  if (projID && !ValidatePtr(projID, "ReaProject*")) mx_error::raise(mx_error::ERR_INVALID_ARGUMENT);
  return projID;
}

// Whether `object` is a live track or item ("MediaTrack*", "MediaItem*") of any open
// project. The host's one-argument check knows the active project only, so an object of
// a background project tab is looked for in each open project in turn; the active
// project is asked first, which is all a call on it costs.
inline bool is_live_object(void* object, const char* type) {
  if (ValidatePtr(object, type)) return true;
  if (!object) return false;
  for (int i = 0;; ++i) {
    ReaProject* project = EnumProjects(i, nullptr, 0);
    if (!project) return false;
    if (ValidatePtr2(project, object, type)) return true;
  }
}

}  // namespace mx_plugin
