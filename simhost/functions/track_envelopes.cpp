// A track's envelopes as scripts find them, the points of an envelope by time, and
// automation items (none in the simulated host), with the actions that show a track's
// volume and pan envelopes. A track has no envelope until one of those actions (or a
// test) makes it.
#include <algorithm>
#include <cstring>

#include "simhost/host/host_media.h"

namespace sim {
namespace {

using media::live;
using media::session;

int CountTrackEnvelopes(MediaTrack* track) { return media::envelope_count(track, __func__); }

TrackEnvelope* GetTrackEnvelope(MediaTrack* track, int envidx) { return media::envelope_at(track, envidx, __func__); }

// By the name the host shows (no language pack: the English names).
TrackEnvelope* GetTrackEnvelopeByName(MediaTrack* track, const char* envname) {
  return media::envelope_named(track, envname, __func__);
}

// The envelope the test marked selected while it still exists.
TrackEnvelope* GetSelectedEnvelope(ReaProject* proj) {
  ReaProject* p = live_project(proj, __func__);
  return p && session().is_live(p->selected_envelope, "TrackEnvelope*") ? p->selected_envelope : nullptr;
}

// The last point at or before `time`; -1 when every point is later.
int GetEnvelopePointByTime(TrackEnvelope* envelope, double time) {
  TrackEnvelope* e = live(envelope, __func__);
  if (!e) return -1;
  const auto after = std::upper_bound(e->points.begin(), e->points.end(), time,
                                      [](double t, const EnvelopePoint& p) { return t < p.time; });
  return static_cast<int>(after - e->points.begin()) - 1;
}

// Automation item -1 is the envelope itself; there are no automation items.
bool GetEnvelopePointEx(TrackEnvelope* envelope, int autoitem_idx, int ptidx, double* timeOut, double* valueOut,
                        int* shapeOut, double* tensionOut, bool* selectedOut) {
  using point_reader = bool (*)(TrackEnvelope*, int, double*, double*, int*, double*, bool*);
  if (autoitem_idx == -1) {
    auto* read = reinterpret_cast<point_reader>(Host::get().get_func("GetEnvelopePoint"));
    return read && read(envelope, ptidx, timeOut, valueOut, shapeOut, tensionOut, selectedOut);
  }
  live(envelope, __func__);
  if (timeOut) *timeOut = 0;
  if (valueOut) *valueOut = 0;
  if (shapeOut) *shapeOut = 0;
  if (tensionOut) *tensionOut = 0;
  if (selectedOut) *selectedOut = false;
  return false;
}

int CountAutomationItems(TrackEnvelope* env) {
  live(env, __func__);
  return 0;
}

// No automation item exists, so every index is bad: 0 and nothing set (the simulated
// host's answer; the host's own for a bad index is not documented).
double GetSetAutomationItemInfo(TrackEnvelope* env, int, const char*, double, bool) {
  live(env, __func__);
  return 0;
}

SIM_HOST_FUNCTION(CountTrackEnvelopes, "track");
SIM_HOST_FUNCTION(GetTrackEnvelope, "track,envidx");
SIM_HOST_FUNCTION(GetTrackEnvelopeByName, "track,envname");
SIM_HOST_FUNCTION(GetSelectedEnvelope, "proj");
SIM_HOST_FUNCTION(GetEnvelopePointByTime, "envelope,time");
SIM_HOST_FUNCTION(GetEnvelopePointEx, "envelope,autoitem_idx,ptidx,timeOut,valueOut,shapeOut,tensionOut,selectedOut");
SIM_HOST_FUNCTION(CountAutomationItems, "env");
SIM_HOST_FUNCTION(GetSetAutomationItemInfo, "env,autoitem_idx,desc,value,is_set");

}  // namespace
}  // namespace sim
