// The project's tempo map, grid, repeat and playback rate: times to quarter notes and
// measures through the tempo and time-signature markers, snapping to the grid, and the
// markers themselves.
#include <algorithm>
#include <cmath>
#include <vector>

#include "simhost/functions/measures.h"
#include "simhost/functions/toggles.h"
#include "simhost/host/host_support.h"

namespace sim {
namespace {

using TempoMarker = ReaProject::TempoMarker;

template <class T>
void put(T* out, const T& value) {
  if (out) *out = value;
}

// One stretch of the map: from `time` (at `qn` quarter notes, measure `measure`) the
// tempo `bpm`, ramping to `next_bpm` at `end` when linear, in the signature num/denom.
struct Segment {
  double time = 0, qn = 0, bpm = 120, end = INFINITY, next_bpm = 120;
  bool linear = false;
  int num = 4, denom = 4;
  double measure = 0;
  double qn_at(double t) const {
    if (!linear || !std::isfinite(end) || end <= time) return qn + (t - time) * bpm / 60;
    const double at = bpm + (next_bpm - bpm) * (t - time) / (end - time);
    return qn + (t - time) * (bpm + at) / 120;
  }
  double time_at(double q) const {
    const double dq = q - qn;
    if (!linear || !std::isfinite(end) || end <= time || next_bpm == bpm) return time + dq * 60 / bpm;
    // qn grows as bpm·x/60 + slope·x²/120 over x seconds: the root of that quadratic.
    const double slope = (next_bpm - bpm) / (end - time);
    return time + (-bpm + std::sqrt(std::max(0.0, bpm * bpm + 2 * slope * dq * 60))) / slope;
  }
  double bpm_at(double t) const {
    if (!linear || !std::isfinite(end) || end <= time) return bpm;
    return bpm + (next_bpm - bpm) * (std::min(t, end) - time) / (end - time);
  }
};

// The map from the project start: the base tempo and signature until the first marker,
// then one segment per marker. A marker's 0 numerator or denominator keeps the signature
// before it; a marker starting a new signature starts a new measure.
std::vector<Segment> tempo_map(const ReaProject& p) {
  std::vector<Segment> map(1);
  map[0].bpm = map[0].next_bpm = p.tempo;
  map[0].num = p.signature_num;
  map[0].denom = p.signature_denom;
  for (const TempoMarker& m : p.tempo_markers) {
    Segment& last = map.back();
    last.end = m.time;
    last.next_bpm = m.bpm;
    const double qn = last.qn_at(m.time);
    const double measures = last.measure + (qn - last.qn) * last.denom / 4.0 / last.num;
    if (m.time <= 0) map.clear();
    Segment s;
    s.time = std::max(m.time, 0.0);
    s.qn = map.empty() ? 0 : qn;
    s.bpm = s.next_bpm = m.bpm;
    s.linear = m.linear;
    s.num = m.num > 0 ? m.num : (map.empty() ? p.signature_num : map.back().num);
    s.denom = m.denom > 0 ? m.denom : (map.empty() ? p.signature_denom : map.back().denom);
    const bool new_signature = m.num > 0 || m.denom > 0;
    s.measure = map.empty() ? 0 : new_signature ? std::ceil(measures - 1e-9) : measures;
    map.push_back(s);
  }
  return map;
}

const Segment& segment_at(const std::vector<Segment>& map, double t) {
  size_t i = 0;
  while (i + 1 < map.size() && map[i + 1].time <= t) ++i;
  return map[i];
}

const Segment& segment_at_qn(const std::vector<Segment>& map, double qn) {
  size_t i = 0;
  while (i + 1 < map.size() && map[i + 1].qn <= qn) ++i;
  return map[i];
}

double time_to_qn(const ReaProject& p, double t) {
  const auto map = tempo_map(p);
  return segment_at(map, t).qn_at(t);
}

double qn_to_time(const ReaProject& p, double qn) {
  const auto map = tempo_map(p);
  return segment_at_qn(map, qn).time_at(qn);
}

}  // namespace

measures::Place measures::at(const ReaProject& p, double time) {
  const auto map = tempo_map(p);
  const Segment& s = segment_at(map, time);
  const double beats = (s.qn_at(time) - s.qn) * s.denom / 4.0 + (s.measure - std::floor(s.measure)) * s.num;
  const double whole = std::floor(beats / s.num + 1e-9);
  return {std::floor(s.measure) + whole, std::max(0.0, beats - whole * s.num), s.num, s.denom};
}

double measures::time_of(const ReaProject& p, double measure, double beat) {
  const auto map = tempo_map(p);
  size_t i = 0;
  while (i + 1 < map.size() && map[i + 1].measure <= measure + 1e-9) ++i;
  const Segment& s = map[i];
  const double qn = s.qn + ((measure - s.measure) * s.num + beat) * 4.0 / s.denom;
  return segment_at_qn(map, qn).time_at(qn);
}

namespace {

double TimeMap2_timeToQN(ReaProject* proj, double tpos) {
  ReaProject* p = live_project(proj, __func__);
  return p && std::isfinite(tpos) ? time_to_qn(*p, tpos) : 0;
}

double TimeMap2_QNToTime(ReaProject* proj, double qn) {
  ReaProject* p = live_project(proj, __func__);
  return p && std::isfinite(qn) ? qn_to_time(*p, qn) : 0;
}

double TimeMap_timeToQN(double tpos) { return TimeMap2_timeToQN(nullptr, tpos); }
double TimeMap_QNToTime(double qn) { return TimeMap2_QNToTime(nullptr, qn); }

// Beats within the measure, counted in the signature's beat unit; the measure index from
// the project start; `fullbeats` counts quarter notes from the project start (the
// simulated host's reading of "beats" there).
double TimeMap2_timeToBeats(ReaProject* proj, double tpos, int* measuresOutOptional, int* cmlOutOptional,
                            double* fullbeatsOutOptional, int* cdenomOutOptional) {
  ReaProject* p = live_project(proj, __func__);
  if (!p || !std::isfinite(tpos)) {
    put(measuresOutOptional, 0), put(cmlOutOptional, 0), put(fullbeatsOutOptional, 0.0), put(cdenomOutOptional, 0);
    return 0;
  }
  const measures::Place place = measures::at(*p, tpos);
  // Held within an int for times far beyond any project.
  put(measuresOutOptional, static_cast<int>(std::clamp(place.measure, -2e9, 2e9)));
  put(cmlOutOptional, place.num);
  put(fullbeatsOutOptional, time_to_qn(*p, tpos));
  put(cdenomOutOptional, place.denom);
  return place.beat;
}

double TimeMap2_GetDividedBpmAtTime(ReaProject* proj, double time) {
  ReaProject* p = live_project(proj, __func__);
  if (!p || !std::isfinite(time)) return 0;
  const auto map = tempo_map(*p);
  const Segment& s = segment_at(map, time);
  return s.bpm_at(time) * s.denom / 4.0;
}

// The tempo at the edit cursor (or the heard position while playing): the simulated
// host's reading of "current".
double Master_GetTempo() {
  const ReaProject& p = *Host::get().session().active();
  const double at = p.play_state ? p.play_position : p.edit_cursor;
  const auto map = tempo_map(p);
  return segment_at(map, at).bpm_at(at);
}

int CountTempoTimeSigMarkers(ReaProject* proj) {
  ReaProject* p = live_project(proj, __func__);
  return p ? static_cast<int>(p->tempo_markers.size()) : 0;
}

bool GetTempoTimeSigMarker(ReaProject* proj, int ptidx, double* timeposOut, int* measureposOut, double* beatposOut,
                           double* bpmOut, int* timesig_numOut, int* timesig_denomOut, bool* lineartempoOut) {
  ReaProject* p = live_project(proj, __func__);
  if (!p || ptidx < 0 || ptidx >= static_cast<int>(p->tempo_markers.size())) return false;
  const TempoMarker& m = p->tempo_markers[static_cast<size_t>(ptidx)];
  int measure = 0;
  const double beat = TimeMap2_timeToBeats(p, m.time, &measure, nullptr, nullptr, nullptr);
  put(timeposOut, m.time);
  put(measureposOut, measure);
  put(beatposOut, beat);
  put(bpmOut, m.bpm);
  put(timesig_numOut, m.num);
  put(timesig_denomOut, m.denom);
  put(lineartempoOut, m.linear);
  return true;
}

// Index -1 inserts. The position is the time given, or with time -1 the measure and beat
// given (counted through the map as it was). A tempo that is not positive, a position
// before the start or not finite, or a bad index is refused.
bool SetTempoTimeSigMarker(ReaProject* proj, int ptidx, double timepos, int measurepos, double beatpos, double bpm,
                           int timesig_num, int timesig_denom, bool lineartempo) {
  ReaProject* p = live_project(proj, __func__);
  if (!p) return false;
  auto& markers = p->tempo_markers;
  if (ptidx < -1 || ptidx >= static_cast<int>(markers.size()) || !(bpm > 0 && bpm <= 960)) return false;
  if (timepos < 0 && measurepos >= 0) {
    const auto map = tempo_map(*p);
    // The start of the measure asked for, then the beats into it.
    const Segment* s = &map.front();
    for (const Segment& each : map)
      if (each.measure <= measurepos) s = &each;
    const double qn = s->qn + ((measurepos - s->measure) * s->num + std::max(beatpos, 0.0)) * 4.0 / s->denom;
    timepos = segment_at_qn(map, qn).time_at(qn);
  }
  if (!(timepos >= 0) || !std::isfinite(timepos) || timesig_num < 0 || timesig_denom < 0 || timesig_num > 255 ||
      timesig_denom > 255)
    return false;
  TempoMarker m{timepos, bpm, timesig_num, timesig_denom, lineartempo};
  if (ptidx == -1) markers.push_back(m);
  else markers[static_cast<size_t>(ptidx)] = m;
  std::stable_sort(markers.begin(), markers.end(), [](const TempoMarker& a, const TempoMarker& b) { return a.time < b.time; });
  return true;
}

bool DeleteTempoTimeSigMarker(ReaProject* project, int markerindex) {
  ReaProject* p = live_project(project, __func__);
  if (!p || markerindex < 0 || markerindex >= static_cast<int>(p->tempo_markers.size())) return false;
  p->tempo_markers.erase(p->tempo_markers.begin() + markerindex);
  return true;
}

// ---- grid, snapping --------------------------------------------------------------------

// Get answers the grid; set takes each value given that the grid can hold (a division
// above 0, a swing mode 0, 1 or 3, a swing amount -1 .. 1). The flags result is 0.
int GetSetProjectGrid(ReaProject* project, bool set, double* division, int* swingmode, double* swingamt) {
  ReaProject* p = live_project(project, __func__);
  if (!p) return 0;
  if (set) {
    if (division && std::isfinite(*division) && *division > 0) p->grid_division = *division;
    if (swingmode && (*swingmode == 0 || *swingmode == 1 || *swingmode == 3)) p->grid_swing_mode = *swingmode;
    if (swingamt && std::isfinite(*swingamt)) p->grid_swing = std::clamp(*swingamt, -1.0, 1.0);
  }
  put(division, p->grid_division);
  put(swingmode, p->grid_swing_mode);
  put(swingamt, p->grid_swing);
  return 0;
}

// The nearest grid line while snapping (action 1157) is on, the time itself while it is
// off. Swing does not move the lines here.
double SnapToGrid(ReaProject* project, double time_pos) {
  ReaProject* p = live_project(project, __func__);
  const bool* snapping = toggles::option(1157);
  if (!p || !std::isfinite(time_pos) || !snapping || !*snapping) return time_pos;
  const double step = p->grid_division * 4;  // quarter notes between lines
  return qn_to_time(*p, std::round(time_to_qn(*p, time_pos) / step) * step);
}

// ---- repeat, playback rate, transport --------------------------------------------------

int GetSetRepeatEx(ReaProject* proj, int val) {
  ReaProject* p = live_project(proj, __func__);
  if (!p) return 0;
  if (val == 0 || val == 1) p->repeat = val == 1;
  else if (val > 1) p->repeat = !p->repeat;
  return p->repeat ? 1 : 0;
}

int GetSetRepeat(int val) { return GetSetRepeatEx(nullptr, val); }

// Rates outside 0.25 .. 4 are held at the nearer end; a rate that is not finite changes
// nothing.
void CSurf_OnPlayRateChange(double playrate) {
  if (std::isfinite(playrate)) Host::get().session().active()->play_rate = std::clamp(playrate, 0.25, 4.0);
}

double Master_GetPlayRate(ReaProject* project) {
  ReaProject* p = live_project(project, __func__);
  return p ? p->play_rate : 0;
}

SIM_HOST_FUNCTION(TimeMap2_timeToQN, "proj,tpos");
SIM_HOST_FUNCTION(TimeMap2_QNToTime, "proj,qn");
SIM_HOST_FUNCTION(TimeMap_timeToQN, "tpos");
SIM_HOST_FUNCTION(TimeMap_QNToTime, "qn");
SIM_HOST_FUNCTION(TimeMap2_timeToBeats,
                  "proj,tpos,measuresOutOptional,cmlOutOptional,fullbeatsOutOptional,cdenomOutOptional");
SIM_HOST_FUNCTION(TimeMap2_GetDividedBpmAtTime, "proj,time");
SIM_HOST_FUNCTION(Master_GetTempo, "");
SIM_HOST_FUNCTION(CountTempoTimeSigMarkers, "proj");
SIM_HOST_FUNCTION(GetTempoTimeSigMarker,
                  "proj,ptidx,timeposOut,measureposOut,beatposOut,bpmOut,timesig_numOut,timesig_denomOut,lineartempoOut");
SIM_HOST_FUNCTION(SetTempoTimeSigMarker,
                  "proj,ptidx,timepos,measurepos,beatpos,bpm,timesig_num,timesig_denom,lineartempo");
SIM_HOST_FUNCTION(DeleteTempoTimeSigMarker, "project,markerindex");
// The host names the three values ...InOutOptional; named without the suffix here, the
// bridges pass them in and out as the host's do.
SIM_HOST_FUNCTION(GetSetProjectGrid, "project,set,division,swingmode,swingamt");
SIM_HOST_FUNCTION(SnapToGrid, "project,time_pos");
SIM_HOST_FUNCTION(GetSetRepeatEx, "proj,val");
SIM_HOST_FUNCTION(GetSetRepeat, "val");
SIM_HOST_FUNCTION(CSurf_OnPlayRateChange, "playrate");
SIM_HOST_FUNCTION(Master_GetPlayRate, "project");

}  // namespace
}  // namespace sim
