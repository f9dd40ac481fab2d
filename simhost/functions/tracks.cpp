// The host's track functions, as the plug-in and scripts call them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "simhost/host/host_media.h"
#include "simhost/host/property_keys.h"

namespace sim {
namespace {

Session& session() { return Host::get().session(); }

MediaTrack* live_track(MediaTrack* track, const char* function) {
  if (session().is_live(track, "MediaTrack*")) return track;
  Host::get().note_violation(std::string(function) + ": not a live track");
  return nullptr;
}


// Selecting a track does not make it the current (last-touched) track: scripts make it
// current with action 40914 after selecting it.
void select(MediaTrack* t, bool selected) { t->selected = selected; }

std::vector<MediaTrack*> selected_tracks(ReaProject* project, bool with_master) {
  std::vector<MediaTrack*> out;
  if (with_master && project->master->selected) out.push_back(project->master);
  for (MediaTrack* t : project->tracks)
    if (t->selected) out.push_back(t);
  return out;
}

int CountTracks(ReaProject* proj) {
  ReaProject* p = live_project(proj, __func__);
  return p ? static_cast<int>(p->tracks.size()) : 0;
}

MediaTrack* GetTrack(ReaProject* proj, int trackidx) {
  ReaProject* p = live_project(proj, __func__);
  if (!p || trackidx < 0 || trackidx >= static_cast<int>(p->tracks.size())) return nullptr;
  return p->tracks[static_cast<size_t>(trackidx)];
}

MediaTrack* GetMasterTrack(ReaProject* proj) {
  ReaProject* p = live_project(proj, __func__);
  return p ? p->master : nullptr;
}

int CountSelectedTracks(ReaProject* proj) {
  ReaProject* p = live_project(proj, __func__);
  return p ? static_cast<int>(selected_tracks(p, false).size()) : 0;
}

int CountSelectedTracks2(ReaProject* proj, bool wantmaster) {
  ReaProject* p = live_project(proj, __func__);
  return p ? static_cast<int>(selected_tracks(p, wantmaster).size()) : 0;
}

MediaTrack* GetSelectedTrack(ReaProject* proj, int seltrackidx) {
  ReaProject* p = live_project(proj, __func__);
  if (!p) return nullptr;
  const auto selected = selected_tracks(p, false);
  if (seltrackidx < 0 || seltrackidx >= static_cast<int>(selected.size())) return nullptr;
  return selected[static_cast<size_t>(seltrackidx)];
}

void InsertTrackAtIndex(int idx, bool) { session().insert_track(session().active(), idx); }

void DeleteTrack(MediaTrack* tr) {
  if (MediaTrack* t = live_track(tr, __func__); t && !t->is_master) session().delete_track(t);
}

MediaTrack* GetParentTrack(MediaTrack* track) {
  MediaTrack* t = live_track(track, __func__);
  return t ? session().parent_of(t) : nullptr;
}

int GetTrackDepth(MediaTrack* track) {
  MediaTrack* t = live_track(track, __func__);
  return t ? session().depth_of(t) : 0;
}


std::string display_name(const MediaTrack* t) {
  if (t->is_master) return "MASTER";
  if (!t->name.empty()) return t->name;
  return "Track " + std::to_string(session().index_of(t) + 1);
}

bool GetTrackName(MediaTrack* track, char* bufOut, int bufOut_sz) {
  MediaTrack* t = live_track(track, __func__);
  if (!t || session().refused(t, "GetTrackName")) return false;
  copy_text(bufOut, bufOut_sz, display_name(t));
  return true;
}

// A track's colour is "I_CUSTOMCOLOR": the native colour, used only with the custom bit.
constexpr int CUSTOM_COLOR = 0x1000000;
constexpr int NATIVE_COLOR = 0xFFFFFF;

// The custom colour with its bit (black is 0x1000000), 0 for a track without one.
int GetTrackColor(MediaTrack* track) {
  MediaTrack* t = live_track(track, __func__);
  return t && (t->color & CUSTOM_COLOR) ? (t->color & NATIVE_COLOR) | CUSTOM_COLOR : 0;
}

// A colour with or without the bit becomes the track's custom colour.
void SetTrackColor(MediaTrack* track, int color) {
  if (MediaTrack* t = live_track(track, __func__)) t->color = (color & NATIVE_COLOR) | CUSTOM_COLOR;
}

// The platform's native order: 0xBBGGRR on Windows, 0xRRGGBB on macOS and Linux.
#ifdef _WIN32
constexpr int RED_SHIFT = 0, BLUE_SHIFT = 16;
#else
constexpr int RED_SHIFT = 16, BLUE_SHIFT = 0;
#endif

int ColorToNative(int r, int g, int b) { return (r & 0xFF) << RED_SHIFT | (g & 0xFF) << 8 | (b & 0xFF) << BLUE_SHIFT; }

void ColorFromNative(int col, int* rOut, int* gOut, int* bOut) {
  if (rOut) *rOut = (col >> RED_SHIFT) & 0xFF;
  if (gOut) *gOut = (col >> 8) & 0xFF;
  if (bOut) *bOut = (col >> BLUE_SHIFT) & 0xFF;
}

// ---- keys of the _Value and _String functions ---------------------------------------------

using keys::field;
using keys::fixed;
using keys::Key;
using keys::Rule;
using keys::setting;
using keys::Type;

double pointer_value(const void* p) { return static_cast<double>(reinterpret_cast<uint64_t>(p)); }

// The headless host's screen layout: panels of this height unless overridden, one under
// another in track order (hidden ones take no room), and mixer strips of this size side
// by side.
constexpr double TRACK_HEIGHT = 56, STRIP_WIDTH = 80, STRIP_HEIGHT = 300;

double kept(const MediaTrack& t, const char* key, double initial) {
  const auto found = t.settings.find(key);
  return found == t.settings.end() ? initial : found->second;
}

double panel_height(const MediaTrack& t) {
  if (!t.is_master && kept(t, "B_SHOWINTCP", 1) == 0) return 0;
  const double override_height = kept(t, "I_HEIGHTOVERRIDE", 0);
  return override_height > 0 ? override_height : TRACK_HEIGHT;
}

double panel_top(const MediaTrack& t) {
  if (t.is_master) return 0;
  double y = 0;
  for (const MediaTrack* above : t.project->tracks) {
    if (above == &t) break;
    y += panel_height(*above);
  }
  return y;
}

// The free item positioning switch of older hosts, read and written through the mode.
bool set_free_mode(MediaTrack& t, double value) {
  if (!std::isfinite(value)) return false;
  t.settings["I_FREEMODE"] = value != 0 ? 1 : 0;
  return true;
}

// How the lanes of a track play, each 0 silent, 1 exclusively, 2 with others. A track
// without fixed lanes has one lane. The host's initial states are not documented; here
// lane 0 plays and the lanes added after it are silent.
constexpr char LANE_PLAYS[] = "C_LANEPLAYS:";
std::string lane_plays_key(int lane) { return LANE_PLAYS + std::to_string(lane); }
int lane_count(const MediaTrack& t) {
  return kept(t, "I_FREEMODE", 0) == 2 ? static_cast<int>(kept(t, "I_NUMFIXEDLANES", 1)) : 1;
}
double lane_play(const MediaTrack& t, int lane) { return kept(t, lane_plays_key(lane).c_str(), lane == 0 ? 1 : 0); }

// Whether the lanes play: 0 none, 1 all, 2 some. It follows from the lanes, and setting
// it (0 or 1 only) sets every lane.
double all_lanes_play(const MediaTrack& t) {
  int playing = 0;
  for (int lane = 0; lane < lane_count(t); ++lane) playing += lane_play(t, lane) != 0;
  return playing == 0 ? 0 : playing == lane_count(t) ? 1 : 2;
}
bool set_all_lanes_play(MediaTrack& t, double value) {
  if (value != 0 && value != 1) return false;
  const int lanes = lane_count(t);
  for (int lane = 0; lane < lanes; ++lane)
    t.settings[lane_plays_key(lane)] = value == 0 ? 0 : lanes == 1 ? 1 : 2;
  return true;
}

// A lane that plays exclusively silences the others; one that plays with others ends
// another's exclusive play.
void lanes_after(MediaTrack& t, int changed) {
  const double state = lane_play(t, changed);
  for (int lane = 0; lane < lane_count(t); ++lane) {
    if (lane == changed) continue;
    if (state == 1) t.settings[lane_plays_key(lane)] = 0;
    else if (state == 2 && lane_play(t, lane) == 1) t.settings[lane_plays_key(lane)] = 2;
  }
}

const Key<MediaTrack> track_keys[] = {
    field<&MediaTrack::mute>("B_MUTE"),
    {"I_SOLO", [](const MediaTrack& t) { return t.solo; },
     [](MediaTrack& t, double v) { return std::isfinite(v) && (t.solo = std::trunc(v), true); }},
    field<&MediaTrack::volume>("D_VOL"),
    field<&MediaTrack::pan, Rule::pan>("D_PAN"),
    {"I_FOLDERDEPTH", [](const MediaTrack& t) { return static_cast<double>(t.folder_depth); },
     [](MediaTrack& t, double v) { return std::isfinite(v) && (t.folder_depth = std::trunc(v), true); }},
    {"I_SELECTED", [](const MediaTrack& t) { return t.selected ? 1.0 : 0.0; },
     [](MediaTrack& t, double v) { return std::isfinite(v) && (select(&t, v != 0), true); }},
    field<&MediaTrack::color>("I_CUSTOMCOLOR"),
    {"IP_TRACKNUMBER", [](const MediaTrack& t) { return t.is_master ? -1.0 : session().index_of(&t) + 1.0; }, nullptr},
    {"P_PROJECT", [](const MediaTrack& t) { return pointer_value(t.project); }, nullptr},
    {"P_PARTRACK", [](const MediaTrack& t) { return pointer_value(session().parent_of(&t)); }, nullptr},
    setting<MediaTrack>("B_SHOWINTCP", Type::boolean, 0, 1, 1),
    setting<MediaTrack>("B_SHOWINMIXER", Type::boolean, 0, 1, 1),
    setting<MediaTrack>("I_RECARM", Type::integer, 0, 1),
    setting<MediaTrack>("B_AUTO_RECARM", Type::boolean, 0, 1),
    setting<MediaTrack>("I_RECINPUT", Type::integer, -1, INT_MAX),
    setting<MediaTrack>("I_RECMON", Type::integer, 0, 2, 1),
    setting<MediaTrack>("I_RECMODE", Type::integer, 0, 16),
    setting<MediaTrack>("I_MIDIHWOUT", Type::integer, -1, INT_MAX, -1),
    setting<MediaTrack>("B_MAINSEND", Type::boolean, 0, 1, 1),
    setting<MediaTrack>("C_MAINSEND_OFFS", Type::character, 0, 127),
    // Track channels: an even count from 2 to 128.
    {"I_NCHAN", [](const MediaTrack& t) { return kept(t, "I_NCHAN", 2); },
     [](MediaTrack& t, double v) {
       const bool even = std::isfinite(v) && v >= 2 && v <= 128 && std::fmod(std::trunc(v), 2) == 0;
       return even && (t.settings["I_NCHAN"] = std::trunc(v), true);
     }},
    setting<MediaTrack>("D_WIDTH", Type::real, -1, 1, 1),
    // Pan modes: -1 the project's default (the simulated host's initial value), 0 classic,
    // 3 balance, 5 stereo pan, 6 dual pan.
    {"I_PANMODE", [](const MediaTrack& t) { return kept(t, "I_PANMODE", -1); },
     [](MediaTrack& t, double v) {
       const bool known = v == -1 || v == 0 || v == 3 || v == 5 || v == 6;
       return known && (t.settings["I_PANMODE"] = v, true);
     }},
    setting<MediaTrack>("D_DUALPANL", Type::real, -1, 1, -1),
    setting<MediaTrack>("D_DUALPANR", Type::real, -1, 1, 1),
    setting<MediaTrack>("I_FREEMODE", Type::integer, 0, 2),
    // Absent from the current host's list; the simulated host answers it as the free
    // positioning mode, as older hosts did.
    {"B_FREEMODE", [](const MediaTrack& t) { return kept(t, "I_FREEMODE", 0) == 1 ? 1.0 : 0.0; }, set_free_mode},
    setting<MediaTrack>("I_NUMFIXEDLANES", Type::integer, 1, 128, 1),
    {"C_ALLLANESPLAY", all_lanes_play, set_all_lanes_play},
    setting<MediaTrack>("C_LANESCOLLAPSED", Type::character, 0, 2),
    setting<MediaTrack>("I_FOLDERCOMPACT", Type::integer, 0, 2),
    setting<MediaTrack>("I_PLAY_OFFSET_FLAG", Type::integer, 0, 3),
    setting<MediaTrack>("D_PLAY_OFFSET", Type::real, -1e9, 1e9),
    setting<MediaTrack>("I_AUTOMODE", Type::integer, 0, 5),
    setting<MediaTrack>("I_FXEN", Type::integer, INT_MIN, INT_MAX, 1),
    setting<MediaTrack>("I_HEIGHTOVERRIDE", Type::integer, 0, INT_MAX),
    setting<MediaTrack>("B_HEIGHTLOCK", Type::boolean, 0, 1),
    setting<MediaTrack>("B_TCPPIN", Type::boolean, 0, 1),
    setting<MediaTrack>("C_BEATATTACHMODE", Type::character, -1, 2, -1),
    setting<MediaTrack>("I_PERFFLAGS", Type::integer, 0, 3),
    setting<MediaTrack>("I_SPACER", Type::integer, 0, 1),
    {"I_TCPH", [](const MediaTrack& t) { return panel_height(t); }, nullptr},
    {"I_WNDH", [](const MediaTrack& t) { return panel_height(t); }, nullptr},
    {"I_TCPY", [](const MediaTrack& t) { return panel_top(t); }, nullptr},
    {"I_MCPX", [](const MediaTrack& t) { return t.is_master ? 0.0 : (session().index_of(&t) + 1) * STRIP_WIDTH; }, nullptr},
    fixed<MediaTrack>("I_MCPY", 0),
    fixed<MediaTrack>("I_MCPW", STRIP_WIDTH),
    fixed<MediaTrack>("I_MCPH", STRIP_HEIGHT),
};

// A lane key ("P_LANENAME:N", "C_LANEPLAYS:N") names a lane of a track with fixed lanes:
// its index, -1 when the track has no such lane.
int lane_of(const MediaTrack& t, const std::string& key, const std::string& prefix) {
  if (key.rfind(prefix, 0) != 0) return -1;
  const char* digits = key.c_str() + prefix.size();
  char* end = nullptr;
  const long lane = std::strtol(digits, &end, 10);
  const bool exists = *end == '\0' && end != digits && kept(t, "I_FREEMODE", 0) == 2 && lane >= 0 &&
                      lane < kept(t, "I_NUMFIXEDLANES", 1);
  return exists ? static_cast<int>(lane) : -1;
}

// The row of a key: the table's, or the one of a lane the track has, kept under its
// lane's own name (in `name`). A lane key naming no lane of the track, and any other key
// not in the table, are reported when `function` is given.
const Key<MediaTrack>* track_key(const MediaTrack& t, const char* key, const char* function, std::string& name,
                                 Key<MediaTrack>& lane_key) {
  if (const Key<MediaTrack>* row = keys::find(track_keys, key)) return row;
  const bool lane_plays = key && std::strncmp(key, LANE_PLAYS, sizeof LANE_PLAYS - 1) == 0;
  const int lane = lane_plays ? lane_of(t, key, LANE_PLAYS) : -1;
  if (lane >= 0) {
    name = lane_plays_key(lane);
    lane_key = setting<MediaTrack>(name.c_str(), Type::character, 0, 2, lane == 0 ? 1 : 0);
    return &lane_key;
  }
  if (function && lane_plays) Host::get().report(std::string(function) + ": the track has no lane " + (key + sizeof LANE_PLAYS - 1) + " (\"" + key + "\")");
  else if (function) keys::report_unknown(function, key);
  return nullptr;
}

// Writes a key's value; a lane's play state also settles the other lanes'.
bool write_key(const Key<MediaTrack>& key, MediaTrack& t, double value) {
  if (!keys::write(key, t, value)) return false;
  if (std::strncmp(key.name, LANE_PLAYS, sizeof LANE_PLAYS - 1) == 0)
    lanes_after(t, std::atoi(key.name + sizeof LANE_PLAYS - 1));
  return true;
}

double GetMediaTrackInfo_Value(MediaTrack* tr, const char* parmname) {
  MediaTrack* t = live_track(tr, __func__);
  if (!t) return 0;
  std::string name;
  Key<MediaTrack> lane;
  const Key<MediaTrack>* key = track_key(*t, parmname, __func__, name, lane);
  return key ? keys::read(*key, *t) : 0;
}

bool SetMediaTrackInfo_Value(MediaTrack* tr, const char* parmname, double newvalue) {
  MediaTrack* t = live_track(tr, __func__);
  if (!t) return false;
  std::string name;
  Key<MediaTrack> lane;
  const Key<MediaTrack>* key = track_key(*t, parmname, __func__, name, lane);
  if (!key || session().refused(t, parmname)) return false;
  return write_key(*key, *t, newvalue);
}

// Razor-edit areas: each a start, an end not before it, the quoted GUID of an envelope
// ("" the track itself) and, in the extended form, the top and bottom of the area (0..1)
// on lane tracks. The track keeps them in the extended form; the plain one is the same
// areas without top and bottom.
struct RazorArea {
  double start = 0, end = 0;
  std::string envelope;
  double top = 0, bottom = 1;
};

bool read_razor(const std::string& text, bool extended, std::vector<RazorArea>& out) {
  const char* c = text.c_str();
  auto skip = [&c] { while (*c == ' ' || *c == '\t') ++c; };
  auto number = [&c, &skip](double& v) {
    skip();
    char* end = nullptr;
    v = std::strtod(c, &end);
    if (end == c || !std::isfinite(v)) return false;
    c = end;
    return true;
  };
  for (skip(); *c;) {
    RazorArea a;
    if (!number(a.start) || !number(a.end) || a.end < a.start) return false;
    skip();
    if (*c == '"') {
      const char* close = std::strchr(c + 1, '"');
      if (!close) return false;
      a.envelope.assign(c + 1, close);
      c = close + 1;
      skip();
      if (extended && *c && *c != ',' && (!number(a.top) || !number(a.bottom) || a.top > a.bottom)) return false;
    } else if (!extended) {
      return false;
    }
    out.push_back(a);
    skip();
    if (extended && *c == ',') ++c, skip();
  }
  return true;
}

std::string razor_text(const std::vector<RazorArea>& areas, bool extended) {
  std::string text;
  for (const RazorArea& a : areas) {
    if (!text.empty()) text += extended ? "," : " ";
    char numbers[80];
    std::snprintf(numbers, sizeof numbers, "%.14f %.14f", a.start, a.end);
    text += numbers;
    text += " \"" + a.envelope + "\"";
    if (extended) std::snprintf(numbers, sizeof numbers, " %.14f %.14f", a.top, a.bottom), text += numbers;
  }
  return text;
}

// Text keys kept as given: layouts and the icon.
bool plain_text_key(const std::string& key) { return key == "P_TCP_LAYOUT" || key == "P_MCP_LAYOUT" || key == "P_ICON"; }

bool GetSetMediaTrackInfo_String(MediaTrack* tr, const char* parmname, char* stringNeedBig, bool setNewValue) {
  MediaTrack* t = live_track(tr, __func__);
  if (!t || !parmname || !stringNeedBig) return false;
  const std::string key = parmname;
  if (setNewValue && session().refused(t, parmname)) return false;
  std::string value;
  if (key == "P_NAME") {
    if (setNewValue) t->name = stringNeedBig;
    value = t->name;
  } else if (key == "P_RAZOREDITS" || key == "P_RAZOREDITS_EXT") {
    const bool extended = key == "P_RAZOREDITS_EXT";
    std::vector<RazorArea> areas;
    if (setNewValue) {
      if (!read_razor(stringNeedBig, extended, areas)) return false;
      t->texts["P_RAZOREDITS_EXT"] = razor_text(areas, true);
    } else {
      read_razor(t->texts["P_RAZOREDITS_EXT"], true, areas);
    }
    value = razor_text(areas, extended);
  } else if (plain_text_key(key) || key.rfind("P_LANENAME:", 0) == 0) {
    if (key.rfind("P_LANENAME:", 0) == 0 && lane_of(*t, key, "P_LANENAME:") < 0) return false;
    if (setNewValue) t->texts[key] = stringNeedBig;
    value = t->texts[key];
  } else {
    return media::text_key(__func__, t->ext, t->guid, t, parmname, stringNeedBig, NEED_BIG, setNewValue);
  }
  if (!setNewValue) copy_text(stringNeedBig, NEED_BIG, value);
  return true;
}

void SetTrackSelected(MediaTrack* track, bool selected) {
  if (MediaTrack* t = live_track(track, __func__)) select(t, selected);
}

// The track ends the only selected one. Whether the host also makes it the current
// track is not known; it does not here, the stricter answer, so that a script that
// inserts without action 40914 fails here as it may in the host.
void SetOnlyTrackSelected(MediaTrack* track) {
  MediaTrack* t = live_track(track, __func__);
  if (!t) return;
  t->project->master->selected = false;
  for (MediaTrack* other : t->project->tracks) other->selected = false;
  select(t, true);
}

// ---- the forms scripts and control surfaces use ---------------------------------------

// The volume and pan the track's panel shows: its own settings, as no automation plays in
// the simulated host. A dead track: false, and both 0.
bool GetTrackUIVolPan(MediaTrack* track, double* volumeOut, double* panOut) {
  MediaTrack* t = live_track(track, __func__);
  if (volumeOut) *volumeOut = t ? t->volume : 0;
  if (panOut) *panOut = t ? t->pan : 0;
  return t != nullptr;
}

bool IsTrackSelected(MediaTrack* track) {
  MediaTrack* t = live_track(track, __func__);
  return t && t->selected;
}

int GetNumTracks() { return CountTracks(nullptr); }

MediaTrack* GetSelectedTrack2(ReaProject* proj, int seltrackidx, bool wantmaster) {
  ReaProject* p = live_project(proj, __func__);
  if (!p) return nullptr;
  const auto selected = selected_tracks(p, wantmaster);
  return seltrackidx >= 0 && seltrackidx < static_cast<int>(selected.size()) ? selected[static_cast<size_t>(seltrackidx)]
                                                                             : nullptr;
}

bool shown_in(const MediaTrack& t, bool mixer) { return kept(t, mixer ? "B_SHOWINMIXER" : "B_SHOWINTCP", 1) != 0; }

// Surface numbers: 0 the master, then the tracks in order; in the mixer's count only the
// tracks it shows.
MediaTrack* CSurf_TrackFromID(int idx, bool mcpView) {
  ReaProject* p = session().active();
  if (idx == 0) return p->master;
  int n = 0;
  for (MediaTrack* t : p->tracks)
    if ((!mcpView || shown_in(*t, true)) && ++n == idx) return t;
  return nullptr;
}

int CSurf_TrackToID(MediaTrack* track, bool mcpView) {
  MediaTrack* t = live_track(track, __func__);
  if (!t) return -1;
  if (t->is_master) return 0;
  if (!mcpView) return session().index_of(t) + 1;
  if (!shown_in(*t, true)) return -1;
  int n = 0;
  for (MediaTrack* other : t->project->tracks) {
    if (shown_in(*other, true)) ++n;
    if (other == t) break;
  }
  return n;
}

// Inside a collapsed folder a track still counts as shown (simulated host's choice).
bool IsTrackVisible(MediaTrack* track, bool mixer) {
  MediaTrack* t = live_track(track, __func__);
  return t && (t->is_master || shown_in(*t, mixer));
}

// Every numbered track; the master is left as it is.
void MuteAllTracks(bool mute) {
  for (MediaTrack* t : session().active()->tracks) t->mute = mute ? 1 : 0;
}

// The selected tracks, in their order, move to just above track `before` (counted in the
// list before the move). makePrevFolder 1: they become the last children of the track
// above them; 2: when that track closes a folder, the folder is extended over them.
// Folder changes: a moved track closing a folder keeps its change where it was (handed to
// the track above its old place), and the moved tracks get level changes of 0 except
// where a folder is made or extended (simulated host's choices).
bool ReorderSelectedTracks(int beforeTrackIdx, int makePrevFolder) {
  ReaProject* p = session().active();
  std::vector<MediaTrack*> moved, rest;
  for (MediaTrack* t : p->tracks) (t->selected ? moved : rest).push_back(t);
  const int count = static_cast<int>(p->tracks.size());
  if (moved.empty() || beforeTrackIdx < 0 || beforeTrackIdx > count) return false;
  // Where `before` ends up among the tracks that stay.
  size_t insert_at = rest.size();
  for (int i = beforeTrackIdx; i < count; ++i)
    if (!p->tracks[static_cast<size_t>(i)]->selected) {
      insert_at = static_cast<size_t>(std::find(rest.begin(), rest.end(), p->tracks[static_cast<size_t>(i)]) - rest.begin());
      break;
    }
  // A moved track's folder change stays with the tracks left behind.
  for (MediaTrack* t : moved) {
    const double change = t->folder_depth;
    if (change == 0) continue;
    const auto at = std::find(p->tracks.begin(), p->tracks.end(), t);
    for (auto above = std::make_reverse_iterator(at); above != p->tracks.rend(); ++above)
      if (!(*above)->selected) {
        (*above)->folder_depth = (*above)->folder_depth + change;
        break;
      }
    t->folder_depth = 0;
  }
  MediaTrack* above = insert_at > 0 ? rest[insert_at - 1] : nullptr;
  if (above && makePrevFolder == 1) {
    moved.back()->folder_depth = above->folder_depth - 1;
    above->folder_depth = 1;
  } else if (above && makePrevFolder == 2 && above->folder_depth < 0) {
    moved.back()->folder_depth = above->folder_depth;
    above->folder_depth = 0;
  }
  rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(insert_at), moved.begin(), moved.end());
  p->tracks = rest;
  p->hierarchy_stale = true;
  for (MediaTrack* t : p->tracks) t->index_hint = -1;
  return true;
}

// The project a live object of a type the host checks belongs to. A project is valid
// whatever project is named, and so is a source: which project the host counts a source
// in (one a script made and no take holds yet, or a take's) is not known, and a source
// is checked by itself here.
struct owner {
  bool any_project = false;
  ReaProject* project = nullptr;
};

ReaProject* project_of(const MediaItem_Take* take) { return take->item->track->project; }

owner owner_of(void* pointer, const char* ctypename) {
  static constexpr const char* known[] = {"ReaProject*", "MediaTrack*", "MediaItem*", "MediaItem_Take*",
                                          "TrackEnvelope*", "PCM_source*"};
  owner o;
  if (!ctypename || std::none_of(std::begin(known), std::end(known),
                                 [&](const char* k) { return std::strcmp(k, ctypename) == 0; }))
    return o;
  if (!session().is_live(pointer, ctypename)) return o;
  const std::string type = ctypename;
  if (type == "MediaTrack*") o.project = static_cast<MediaTrack*>(pointer)->project;
  else if (type == "MediaItem*") o.project = static_cast<MediaItem*>(pointer)->track->project;
  else if (type == "MediaItem_Take*") o.project = project_of(static_cast<MediaItem_Take*>(pointer));
  else if (type == "TrackEnvelope*") {
    // A take's envelope belongs to its item's project, a track's to its track's.
    const TrackEnvelope* env = static_cast<TrackEnvelope*>(pointer);
    o.project = env->take ? project_of(env->take) : env->track ? env->track->project : nullptr;
  }
  else o.any_project = true;
  return o;
}

// A live object of one of the types the host checks, within `proj` (null: the active
// project); a project is checked as open, whatever `proj` names.
bool ValidatePtr2(ReaProject* proj, void* pointer, const char* ctypename) {
  const owner o = owner_of(pointer, ctypename);
  if (o.any_project) return true;
  ReaProject* within = session().resolve(proj);
  return o.project && o.project == within;
}

// The active project only: an item of a background project tab is not valid here.
bool ValidatePtr(void* pointer, const char* ctypename) { return ValidatePtr2(nullptr, pointer, ctypename); }

void UpdateArrange() { ++session().update_arrange_count; }

}  // namespace

double media::track_value(const MediaTrack& track, const char* key) {
  std::string name;
  Key<MediaTrack> lane;
  const Key<MediaTrack>* k = track_key(track, key, nullptr, name, lane);
  return k ? keys::read(*k, track) : 0;
}

bool media::set_track_value(MediaTrack& track, const char* key, double value) {
  std::string name;
  Key<MediaTrack> lane;
  const Key<MediaTrack>* k = track_key(track, key, nullptr, name, lane);
  return k && write_key(*k, track, value);
}

namespace {

SIM_HOST_FUNCTION(CountTracks, "proj");
SIM_HOST_FUNCTION(GetTrack, "proj,trackidx");
SIM_HOST_FUNCTION(GetMasterTrack, "proj");
SIM_HOST_FUNCTION(CountSelectedTracks, "proj");
SIM_HOST_FUNCTION(CountSelectedTracks2, "proj,wantmaster");
SIM_HOST_FUNCTION(GetSelectedTrack, "proj,seltrackidx");
SIM_HOST_FUNCTION(InsertTrackAtIndex, "idx,wantDefaults");
SIM_HOST_FUNCTION(DeleteTrack, "tr");
SIM_HOST_FUNCTION(GetParentTrack, "track");
SIM_HOST_FUNCTION(GetTrackDepth, "track");
SIM_HOST_FUNCTION(GetTrackName, "track,bufOut,bufOut_sz");
SIM_HOST_FUNCTION(GetTrackColor, "track");
SIM_HOST_FUNCTION(SetTrackColor, "track,color");
SIM_HOST_FUNCTION(ColorToNative, "r,g,b");
SIM_HOST_FUNCTION(ColorFromNative, "col,rOut,gOut,bOut");
SIM_HOST_FUNCTION(GetMediaTrackInfo_Value, "tr,parmname");
SIM_HOST_FUNCTION(SetMediaTrackInfo_Value, "tr,parmname,newvalue");
SIM_HOST_FUNCTION(GetSetMediaTrackInfo_String, "tr,parmname,stringNeedBig,setNewValue");
SIM_HOST_FUNCTION(SetTrackSelected, "track,selected");
SIM_HOST_FUNCTION(SetOnlyTrackSelected, "track");
SIM_HOST_FUNCTION(ValidatePtr, "pointer,ctypename");
SIM_HOST_FUNCTION(ValidatePtr2, "proj,pointer,ctypename");
SIM_HOST_FUNCTION(IsTrackSelected, "track");
SIM_HOST_FUNCTION(GetTrackUIVolPan, "track,volumeOut,panOut");
SIM_HOST_FUNCTION(GetNumTracks, "");
SIM_HOST_FUNCTION(GetSelectedTrack2, "proj,seltrackidx,wantmaster");
SIM_HOST_FUNCTION(CSurf_TrackFromID, "idx,mcpView");
SIM_HOST_FUNCTION(CSurf_TrackToID, "track,mcpView");
SIM_HOST_FUNCTION(IsTrackVisible, "track,mixer");
SIM_HOST_FUNCTION(MuteAllTracks, "mute");
SIM_HOST_FUNCTION(ReorderSelectedTracks, "beforeTrackIdx,makePrevFolder");
SIM_HOST_FUNCTION(UpdateArrange, "");

}  // namespace
}  // namespace sim
