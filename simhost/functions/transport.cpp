// The host's transport, edit cursor and time base, as the plug-in and scripts call
// them. The simulated host never plays: the play state and the heard position are
// what the test set (sim.set_play_state), and the edit cursor moves only when asked.
#include <algorithm>
#include <cmath>

#include "simhost/host/host_support.h"

namespace sim {
namespace {

Session& session() { return Host::get().session(); }

// The end of the project's content: the latest item end, marker or region end. The
// simulated host keeps no tempo map.
double GetProjectLength(ReaProject* proj) {
  ReaProject* p = live_project(proj, __func__);
  if (!p) return 0;
  double end = 0;
  for (const MediaTrack* track : p->tracks)
    for (const MediaItem* item : track->items) end = std::max(end, item->position + item->length);
  for (const auto& m : p->markers) end = std::max(end, m->is_region ? m->end : m->pos);
  return end;
}

int GetPlayStateEx(ReaProject* proj) {
  ReaProject* p = live_project(proj, __func__);
  return p ? p->play_state : 0;
}

int GetPlayState() { return GetPlayStateEx(nullptr); }

// While stopped the heard position is the edit cursor.
double GetPlayPositionEx(ReaProject* proj) {
  ReaProject* p = live_project(proj, __func__);
  if (!p) return 0;
  return p->play_state != 0 ? p->play_position : p->edit_cursor;
}

double GetPlayPosition() { return GetPlayPositionEx(nullptr); }

double GetCursorPositionEx(ReaProject* proj) {
  ReaProject* p = live_project(proj, __func__);
  return p ? p->edit_cursor : 0;
}

double GetCursorPosition() { return GetCursorPositionEx(nullptr); }

// A time before the project start becomes 0; seeking moves a running playback along.
// A time that is not finite leaves the cursor where it is.
void SetEditCurPos2(ReaProject* proj, double time, bool, bool seekplay) {
  ReaProject* p = live_project(proj, __func__);
  if (!p || !std::isfinite(time)) return;
  p->edit_cursor = std::max(time, 0.0);
  if (seekplay && p->play_state != 0) p->play_position = p->edit_cursor;
}

void SetEditCurPos(double time, bool moveview, bool seekplay) { SetEditCurPos2(nullptr, time, moveview, seekplay); }

// Moves the active project's cursor, held at 0 as SetEditCurPos holds it; with `dosel`
// the time from the old to the new position becomes the time selection.
void MoveEditCursor(double adjamt, bool dosel) {
  ReaProject* p = session().active();
  const double from = p->edit_cursor;
  if (!std::isfinite(from + adjamt)) return;
  p->edit_cursor = std::max(from + adjamt, 0.0);
  if (dosel) {
    p->selection_start = std::min(from, static_cast<double>(p->edit_cursor));
    p->selection_end = std::max(from, static_cast<double>(p->edit_cursor));
  }
}

void CSurf_GoEnd() {
  ReaProject* p = session().active();
  p->edit_cursor = GetProjectLength(p);
}

double TimeMap_curFrameRate(ReaProject* proj, bool* dropFrameOut) {
  ReaProject* p = live_project(proj, __func__);
  if (dropFrameOut) *dropFrameOut = p && p->drop_frame;
  return p ? p->frame_rate : 0;
}

MediaTrack* GetLastTouchedTrack() {
  MediaTrack* t = session().active()->last_touched;
  return session().is_live(t, "MediaTrack*") ? t : nullptr;
}

// The time selection, which the loop points follow (the host's default link between
// them; without it the two would be kept apart). Get answers the range, 0 and 0 when
// there is none; set stores the two times in order. Playback never runs, so autoseek
// changes nothing. The host's Lua passes start and end in and gets them back.
void GetSet_LoopTimeRange2(ReaProject* proj, bool isSet, bool, double* start, double* end, bool) {
  ReaProject* p = live_project(proj, __func__);
  if (!p) return;
  if (isSet && start && end && std::isfinite(*start) && std::isfinite(*end)) {
    p->selection_start = std::min(*start, *end);
    p->selection_end = std::max(*start, *end);
  }
  if (start) *start = p->selection_start;
  if (end) *end = p->selection_end;
}

void GetSet_LoopTimeRange(bool isSet, bool isLoop, double* start, double* end, bool allowautoseek) {
  GetSet_LoopTimeRange2(nullptr, isSet, isLoop, start, end, allowautoseek);
}

// The host declares the two times as startOut and endOut, yet its Lua passes them in and
// returns them; named without the suffix here, the bridges pass them in and out as the
// host's do.
SIM_HOST_FUNCTION(GetSet_LoopTimeRange2, "proj,isSet,isLoop,start,end,allowautoseek");
SIM_HOST_FUNCTION(GetSet_LoopTimeRange, "isSet,isLoop,start,end,allowautoseek");
SIM_HOST_FUNCTION(GetProjectLength, "proj");
SIM_HOST_FUNCTION(GetPlayState, "");
SIM_HOST_FUNCTION(GetPlayStateEx, "proj");
SIM_HOST_FUNCTION(MoveEditCursor, "adjamt,dosel");
SIM_HOST_FUNCTION(GetPlayPositionEx, "proj");
SIM_HOST_FUNCTION(GetPlayPosition, "");
SIM_HOST_FUNCTION(GetCursorPositionEx, "proj");
SIM_HOST_FUNCTION(GetCursorPosition, "");
SIM_HOST_FUNCTION(SetEditCurPos2, "proj,time,moveview,seekplay");
SIM_HOST_FUNCTION(SetEditCurPos, "time,moveview,seekplay");
SIM_HOST_FUNCTION(CSurf_GoEnd, "");
SIM_HOST_FUNCTION(TimeMap_curFrameRate, "proj,dropFrameOut");
SIM_HOST_FUNCTION(GetLastTouchedTrack, "");

}  // namespace
}  // namespace sim
