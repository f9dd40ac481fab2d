// The host's undo and screen functions as scripts call them. The simulated host keeps
// no undo history to go back through: it records the points a script makes (name and
// state flags, per project) and the blocks it leaves open, and counts redraws and the
// PreventUIRefresh hold, so that tests and the runner can see a script closed what it
// opened. Blocks nest: only the outermost end makes a point (simulated host's choice,
// as is an end without a begin making a point of its own). Nothing is drawn.
#include <string>

#include "simhost/host/host_media.h"

namespace sim {
namespace {

using media::live;
using media::session;

void point(ReaProject* p, const char* name, int flags) { p->undo_points.push_back({name ? name : "", flags}); }

void Undo_BeginBlock2(ReaProject* proj) {
  if (ReaProject* p = live_project(proj, __func__)) ++p->undo_blocks_open;
}

void Undo_BeginBlock() { Undo_BeginBlock2(nullptr); }

void Undo_EndBlock2(ReaProject* proj, const char* descchange, int extraflags) {
  ReaProject* p = live_project(proj, __func__);
  if (!p) return;
  if (p->undo_blocks_open > 0) --p->undo_blocks_open;
  if (p->undo_blocks_open == 0) point(p, descchange, extraflags);
}

void Undo_EndBlock(const char* descchange, int extraflags) { Undo_EndBlock2(nullptr, descchange, extraflags); }

constexpr int ITEM_STATE = 4;

// Inside an open block a change joins the block's point, as the host's blocks gather
// every change until their end.
void change_point(ReaProject* p, const char* name, int flags) {
  if (p->undo_blocks_open == 0) point(p, name, flags);
}

void Undo_OnStateChange(const char* descchange) { change_point(session().active(), descchange, ITEM_STATE); }

// trackparm (one track's FX chain) narrows what the host stores; not modelled.
void Undo_OnStateChangeEx(const char* descchange, int whichStates, int) {
  change_point(session().active(), descchange, whichStates);
}

void Undo_OnStateChange_Item(ReaProject* proj, const char* name, MediaItem* item) {
  ReaProject* p = live_project(proj, __func__);
  if (p && live(item, __func__)) change_point(p, name, ITEM_STATE);
}

void Undo_OnStateChange2(ReaProject* proj, const char* descchange) {
  if (ReaProject* p = live_project(proj, __func__)) change_point(p, descchange, ITEM_STATE);
}

// The latest point's name; null with none.
const char* Undo_CanUndo2(ReaProject* proj) {
  ReaProject* p = live_project(proj, __func__);
  return p && !p->undo_points.empty() ? p->undo_points.back().name.c_str() : nullptr;
}

// With no history to restore, an undo is not done: 0, and reported so that the script's
// missing work is seen.
int Undo_DoUndo2(ReaProject* proj) {
  if (live_project(proj, __func__)) Host::get().report("Undo_DoUndo2: undo is not modelled by the simulated host");
  return 0;
}

// Nothing is redrawn; the objects are checked. With a track the item is ignored.
void MarkTrackItemsDirty(MediaTrack* track, MediaItem* item) {
  if (track) live(track, __func__);
  else live(item, __func__);
}

void PreventUIRefresh(int prevent_count) { session().refresh_hold += prevent_count; }

void UpdateTimeline() { ++session().update_timeline_count; }

// The host leaves what this does undocumented; scripts call it after editing an item so
// that it is redrawn. The simulated host draws nothing: it checks the item only.
void UpdateItemInProject(MediaItem* item) { live(item, __func__); }

// Track panels and the mixer are not drawn.
void TrackList_AdjustWindows(bool) {}

SIM_HOST_FUNCTION(Undo_BeginBlock, "");
SIM_HOST_FUNCTION(Undo_BeginBlock2, "proj");
SIM_HOST_FUNCTION(Undo_EndBlock, "descchange,extraflags");
SIM_HOST_FUNCTION(Undo_EndBlock2, "proj,descchange,extraflags");
SIM_HOST_FUNCTION(Undo_OnStateChange, "descchange");
SIM_HOST_FUNCTION(Undo_OnStateChangeEx, "descchange,whichStates,trackparm");
SIM_HOST_FUNCTION(Undo_OnStateChange_Item, "proj,name,item");
SIM_HOST_FUNCTION(Undo_OnStateChange2, "proj,descchange");
SIM_HOST_FUNCTION(Undo_CanUndo2, "proj");
SIM_HOST_FUNCTION(Undo_DoUndo2, "proj");
SIM_HOST_FUNCTION(MarkTrackItemsDirty, "track,item");
SIM_HOST_FUNCTION(PreventUIRefresh, "prevent_count");
SIM_HOST_FUNCTION(UpdateTimeline, "");
SIM_HOST_FUNCTION(UpdateItemInProject, "item");
SIM_HOST_FUNCTION(TrackList_AdjustWindows, "isMinor");

}  // namespace
}  // namespace sim
