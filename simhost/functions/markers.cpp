// The host's marker and region functions, as the plug-in and scripts call them. The
// enumeration index counts markers and regions together in position order; the shown
// number addresses one of a kind.
#include <algorithm>
#include <memory>
#include <string>

#include "simhost/host/host_support.h"

namespace sim {
namespace {

Session& session() { return Host::get().session(); }

// Keeps the enumeration in position order; markers at the same position keep the
// order they had.
void reorder(ReaProject* p) {
  std::stable_sort(p->markers.begin(), p->markers.end(),
                   [](const auto& a, const auto& b) { return a->pos < b->pos; });
}

ProjectMarker* at(ReaProject* p, int idx) {
  if (!p || idx < 0 || idx >= static_cast<int>(p->markers.size())) return nullptr;
  return p->markers[static_cast<size_t>(idx)].get();
}

ProjectMarker* numbered(ReaProject* p, int number, bool isrgn) {
  for (const auto& m : p->markers)
    if (m->number == number && m->is_region == isrgn) return m.get();
  return nullptr;
}

// The wanted number when it is free, else the next free one above it; without a
// wanted number, the lowest free one.
int free_number(ReaProject* p, bool isrgn, int wantidx) {
  int number = std::max(wantidx, 1);
  while (numbered(p, number, isrgn)) ++number;
  return number;
}

template <class T>
void put(T* out, const T& value) {
  if (out) *out = value;
}

int CountProjectMarkers(ReaProject* proj, int* num_markersOut, int* num_regionsOut) {
  ReaProject* p = live_project(proj, __func__);
  int regions = 0;
  if (p)
    for (const auto& m : p->markers) regions += m->is_region ? 1 : 0;
  const int total = p ? static_cast<int>(p->markers.size()) : 0;
  put(num_markersOut, total - regions);
  put(num_regionsOut, regions);
  return total;
}

// Fills the outputs asked for and returns idx + 1; past the end it returns 0 and
// leaves them alone.
int EnumProjectMarkers3(ReaProject* proj, int idx, bool* isrgnOut, double* posOut, double* rgnendOut,
                        const char** nameOut, int* markrgnindexnumberOut, int* colorOut) {
  const ProjectMarker* m = at(live_project(proj, __func__), idx);
  if (!m) return 0;
  put(isrgnOut, m->is_region);
  put(posOut, m->pos);
  put(rgnendOut, m->end);
  put(nameOut, m->name.c_str());
  put(markrgnindexnumberOut, m->number);
  put(colorOut, m->color);
  return idx + 1;
}

int EnumProjectMarkers2(ReaProject* proj, int idx, bool* isrgnOut, double* posOut, double* rgnendOut,
                        const char** nameOut, int* markrgnindexnumberOut) {
  return EnumProjectMarkers3(proj, idx, isrgnOut, posOut, rgnendOut, nameOut, markrgnindexnumberOut, nullptr);
}

// As the host does: an empty name leaves the name as it is, and a colour of 0 leaves
// the colour.
bool SetProjectMarker3(ReaProject* proj, int markrgnindexnumber, bool isrgn, double pos, double rgnend,
                       const char* name, int color) {
  ReaProject* p = live_project(proj, __func__);
  ProjectMarker* m = p ? numbered(p, markrgnindexnumber, isrgn) : nullptr;
  if (!m || session().refused(m, __func__)) return false;
  m->pos = pos;
  m->end = isrgn ? rgnend : 0;
  if (name && *name) m->name = name;
  if (color != 0) m->color = color;
  reorder(p);
  return true;
}

int AddProjectMarker2(ReaProject* proj, bool isrgn, double pos, double rgnend, const char* name, int wantidx,
                      int color) {
  ReaProject* p = live_project(proj, __func__);
  if (!p || session().refused(p, __func__)) return -1;
  auto m = std::make_unique<ProjectMarker>();
  m->is_region = isrgn;
  m->pos = pos;
  m->end = isrgn ? rgnend : 0;
  m->name = name ? name : "";
  m->number = free_number(p, isrgn, wantidx);
  m->color = color;
  const int number = m->number;
  p->markers.push_back(std::move(m));
  reorder(p);
  return number;
}

bool DeleteProjectMarkerByIndex(ReaProject* proj, int markrgnidx) {
  ReaProject* p = live_project(proj, __func__);
  ProjectMarker* m = at(p, markrgnidx);
  if (!m || session().refused(m, __func__)) return false;
  p->markers.erase(p->markers.begin() + markrgnidx);
  return true;
}

// Which markers and regions a time falls after or within, as enumeration indexes (-1 for
// none). Simulated host's choices: a marker exactly at `time` counts as before it, a
// region holds [start, end), and of overlapping regions the one starting last wins.
void GetLastMarkerAndCurRegion(ReaProject* proj, double time, int* markeridxOut, int* regionidxOut) {
  ReaProject* p = live_project(proj, __func__);
  int marker = -1, region = -1;
  for (int i = 0; p && i < static_cast<int>(p->markers.size()); ++i) {
    const ProjectMarker& m = *p->markers[static_cast<size_t>(i)];
    if (!(m.pos <= time)) continue;
    if (!m.is_region) marker = i;
    else if (time < m.end) region = i;
  }
  put(markeridxOut, marker);
  put(regionidxOut, region);
}

// Rewrites the marker or region at an enumeration index. `IDnumber` < 0 keeps the shown
// number; a number another region already shows is refused (markers may share one).
// flags&1 clears the name (else an empty name keeps it), flags&2 leaves the order as it
// is until a call with index -1 and flags&2 sorts it. A colour of 0 keeps the colour
// (simulated host's choice). The kind follows `isrgn`.
bool set_by_index(const char* function, ReaProject* proj, int markrgnidx, bool isrgn, double pos, double rgnend,
                  int IDnumber, const char* name, int color, int flags) {
  constexpr int CLEAR_NAME = 1, NO_SORT = 2;
  ReaProject* p = live_project(proj, function);
  if (p && markrgnidx == -1 && (flags & NO_SORT)) {
    reorder(p);
    return true;
  }
  ProjectMarker* m = at(p, markrgnidx);
  if (!m || session().refused(m, function)) return false;
  if (IDnumber >= 0 && isrgn) {
    const ProjectMarker* same = numbered(p, IDnumber, true);
    if (same && same != m) return false;
  }
  m->is_region = isrgn;
  m->pos = pos;
  m->end = isrgn ? rgnend : 0;
  if (IDnumber >= 0) m->number = IDnumber;
  if (flags & CLEAR_NAME) m->name.clear();
  else if (name && *name) m->name = name;
  if (color != 0) m->color = color;
  if (!(flags & NO_SORT)) reorder(p);
  return true;
}

bool SetProjectMarkerByIndex2(ReaProject* proj, int markrgnidx, bool isrgn, double pos, double rgnend, int IDnumber,
                              const char* name, int color, int flags) {
  return set_by_index(__func__, proj, markrgnidx, isrgn, pos, rgnend, IDnumber, name, color, flags);
}

bool SetProjectMarkerByIndex(ReaProject* proj, int markrgnidx, bool isrgn, double pos, double rgnend, int IDnumber,
                             const char* name, int color) {
  return set_by_index(__func__, proj, markrgnidx, isrgn, pos, rgnend, IDnumber, name, color, 0);
}

// The first marker (or region) showing that number; several of one number: the first
// in position order goes (simulated host's choice).
bool DeleteProjectMarker(ReaProject* proj, int markrgnindexnumber, bool isrgn) {
  ReaProject* p = live_project(proj, __func__);
  ProjectMarker* m = p ? numbered(p, markrgnindexnumber, isrgn) : nullptr;
  if (!m || session().refused(m, __func__)) return false;
  p->markers.erase(std::find_if(p->markers.begin(), p->markers.end(), [m](const auto& e) { return e.get() == m; }));
  return true;
}

// ---- the older forms --------------------------------------------------------------------

int EnumProjectMarkers(int idx, bool* isrgnOut, double* posOut, double* rgnendOut, const char** nameOut,
                       int* markrgnindexnumberOut) {
  return EnumProjectMarkers3(nullptr, idx, isrgnOut, posOut, rgnendOut, nameOut, markrgnindexnumberOut, nullptr);
}

int AddProjectMarker(ReaProject* proj, bool isrgn, double pos, double rgnend, const char* name, int wantidx) {
  return AddProjectMarker2(proj, isrgn, pos, rgnend, name, wantidx, 0);
}

// flags&1 clears the name; otherwise as SetProjectMarker3.
bool SetProjectMarker4(ReaProject* proj, int markrgnindexnumber, bool isrgn, double pos, double rgnend,
                       const char* name, int color, int flags) {
  ReaProject* p = live_project(proj, __func__);
  ProjectMarker* m = p ? numbered(p, markrgnindexnumber, isrgn) : nullptr;
  if (!m || session().refused(m, __func__)) return false;
  if (!SetProjectMarker3(p, markrgnindexnumber, isrgn, pos, rgnend, name, color)) return false;
  if (flags & 1) m->name.clear();
  return true;
}

bool SetProjectMarker2(ReaProject* proj, int markrgnindexnumber, bool isrgn, double pos, double rgnend,
                       const char* name) {
  return SetProjectMarker3(proj, markrgnindexnumber, isrgn, pos, rgnend, name, 0);
}

bool SetProjectMarker(int markrgnindexnumber, bool isrgn, double pos, double rgnend, const char* name) {
  return SetProjectMarker3(nullptr, markrgnindexnumber, isrgn, pos, rgnend, name, 0);
}

// ---- the region render matrix ------------------------------------------------------------

// `regionindex` is the region's shown number. A flag above 0 adds the track (or changes
// its channel flag), below 0 removes it; 0 changes nothing. A region number no region
// shows, or a track of another project, changes nothing.
void SetRegionRenderMatrix(ReaProject* proj, int regionindex, MediaTrack* track, int flag) {
  ReaProject* p = live_project(proj, __func__);
  if (!p || !session().is_live(track, "MediaTrack*")) {
    if (p) Host::get().note_violation(std::string(__func__) + ": not a live track");
    return;
  }
  if (track->project != p || !numbered(p, regionindex, true) || flag == 0) return;
  auto& tracks = p->render_matrix[regionindex];
  const auto found = std::find_if(tracks.begin(), tracks.end(), [track](const auto& e) { return e.first == track; });
  if (flag < 0) {
    if (found != tracks.end()) tracks.erase(found);
  } else if (found != tracks.end()) {
    found->second = flag;
  } else {
    tracks.emplace_back(track, flag);
  }
}

// The i-th track of the region's render list, in the order added; deleted tracks are
// skipped.
MediaTrack* EnumRegionRenderMatrix(ReaProject* proj, int regionindex, int rendertrack) {
  ReaProject* p = live_project(proj, __func__);
  if (!p || rendertrack < 0) return nullptr;
  const auto found = p->render_matrix.find(regionindex);
  if (found == p->render_matrix.end()) return nullptr;
  int n = 0;
  for (const auto& [track, flag] : found->second)
    if (session().is_live(track, "MediaTrack*") && n++ == rendertrack) return track;
  return nullptr;
}

SIM_HOST_FUNCTION(EnumProjectMarkers, "idx,isrgnOut,posOut,rgnendOut,nameOut,markrgnindexnumberOut");
SIM_HOST_FUNCTION(AddProjectMarker, "proj,isrgn,pos,rgnend,name,wantidx");
SIM_HOST_FUNCTION(SetProjectMarker, "markrgnindexnumber,isrgn,pos,rgnend,name");
SIM_HOST_FUNCTION(SetProjectMarker2, "proj,markrgnindexnumber,isrgn,pos,rgnend,name");
SIM_HOST_FUNCTION(SetProjectMarker4, "proj,markrgnindexnumber,isrgn,pos,rgnend,name,color,flags");
SIM_HOST_FUNCTION(SetRegionRenderMatrix, "proj,regionindex,track,flag");
SIM_HOST_FUNCTION(EnumRegionRenderMatrix, "proj,regionindex,rendertrack");
SIM_HOST_FUNCTION(CountProjectMarkers, "proj,num_markersOut,num_regionsOut");
SIM_HOST_FUNCTION(EnumProjectMarkers2, "proj,idx,isrgnOut,posOut,rgnendOut,nameOut,markrgnindexnumberOut");
SIM_HOST_FUNCTION(EnumProjectMarkers3,
                  "proj,idx,isrgnOut,posOut,rgnendOut,nameOut,markrgnindexnumberOut,colorOut");
SIM_HOST_FUNCTION(SetProjectMarker3, "proj,markrgnindexnumber,isrgn,pos,rgnend,name,color");
SIM_HOST_FUNCTION(AddProjectMarker2, "proj,isrgn,pos,rgnend,name,wantidx,color");
SIM_HOST_FUNCTION(DeleteProjectMarkerByIndex, "proj,markrgnidx");
SIM_HOST_FUNCTION(GetLastMarkerAndCurRegion, "proj,time,markeridxOut,regionidxOut");
SIM_HOST_FUNCTION(SetProjectMarkerByIndex, "proj,markrgnidx,isrgn,pos,rgnend,IDnumber,name,color");
SIM_HOST_FUNCTION(SetProjectMarkerByIndex2, "proj,markrgnidx,isrgn,pos,rgnend,IDnumber,name,color,flags");
SIM_HOST_FUNCTION(DeleteProjectMarker, "proj,markrgnindexnumber,isrgn");

}  // namespace
}  // namespace sim
