// The host's screen and interface functions in a headless session. No window is drawn:
// the screen is one fixed monitor with a fixed layout (track panels, arrange view) in
// which hit tests find the tracks and items of the active project, the arrange view is a
// time range kept per project, and texts a script shows are kept for the test.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "simhost/functions/interface.h"
#include "simhost/host/host_media.h"

namespace sim {

interface::State& interface::state() {
  static State s;
  return s;
}

namespace {

const reset_hook reset_interface{[] { interface::state() = interface::State{}; }};

// The screen's size in pixels and the layout on it (the simulated host's choice): the
// arrange view's width maps pixel columns to times; the panel column left of it and the
// band above both are such that the point (0, 0) hits nothing.
constexpr int SCREEN_WIDTH = 1920, SCREEN_HEIGHT = 1080;
constexpr int ARRANGE_WIDTH = 1600;
constexpr int PANELS_WIDTH = SCREEN_WIDTH - ARRANGE_WIDTH, TOP_BAND = 80;

}  // namespace

interface::Hit interface::hit(int x, int y) {
  Hit h;
  if (x < 0 || x >= SCREEN_WIDTH || y < TOP_BAND || y >= SCREEN_HEIGHT) return h;
  ReaProject* p = Host::get().session().active();
  h.arrange = x >= PANELS_WIDTH;
  h.time = p->view_start + (x - PANELS_WIDTH) * (p->view_end - p->view_start) / ARRANGE_WIDTH;
  const double row = y - TOP_BAND;
  for (MediaTrack* t : p->tracks) {
    const double top = media::track_value(*t, "I_TCPY"), height = media::track_value(*t, "I_TCPH");
    if (row < top || row >= top + height) continue;
    h.track = t;
    h.height = (row - top) / height;
    if (media::track_value(*t, "I_FREEMODE") == 2) {
      const double lanes = media::track_value(*t, "I_NUMFIXEDLANES");
      h.lane = static_cast<int>(std::min(lanes - 1, std::floor(h.height * lanes)));
    }
  }
  return h;
}

namespace {

// Whether an item is drawn at the height of a hit in its track's row.
bool drawn_at(const MediaItem& item, const interface::Hit& h) {
  const auto kept = [&](const char* key, double initial) {
    const auto found = item.settings.find(key);
    return found == item.settings.end() ? initial : found->second;
  };
  switch (static_cast<int>(media::track_value(*h.track, "I_FREEMODE"))) {
    case 2: return kept("I_FIXEDLANE", 0) == h.lane;
    case 1: {
      const double top = kept("F_FREEMODE_Y", 0);
      return h.height >= top && h.height < top + kept("F_FREEMODE_H", 1);
    }
    default: return true;
  }
}

}  // namespace

MediaItem* interface::item_at(int x, int y, bool allow_locked) {
  const Hit h = hit(x, y);
  if (!h.track || !h.arrange) return nullptr;
  MediaItem* found = nullptr;
  for (MediaItem* item : h.track->items)
    if (item->position <= h.time && h.time < item->position + item->length && (allow_locked || !(item->lock & 1)) &&
        drawn_at(*item, h))
      found = item;
  return found;
}

namespace {

void GetMousePosition(int* xOut, int* yOut) {
  if (xOut) *xOut = interface::state().mouse_x;
  if (yOut) *yOut = interface::state().mouse_y;
}

// Every rectangle is on the one screen; the work area is the same (no task bar).
void my_getViewport(RECT* r, const RECT*, bool) {
  if (r) *r = RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
}

void TrackCtl_SetToolTip(const char* fmt, int, int, bool) { interface::state().tooltip = fmt ? fmt : ""; }

void Help_Set(const char* helpstring, bool) { interface::state().help = helpstring ? helpstring : ""; }

// A window handle scripts only pass on: never null, never a window.
HWND GetMainHwnd() {
  static char main_window;
  return reinterpret_cast<HWND>(&main_window);
}

// The take hit is the item's active take (no lanes of takes are drawn).
MediaItem* GetItemFromPoint(int screen_x, int screen_y, bool allow_locked, MediaItem_Take** takeOutOptional) {
  MediaItem* item = interface::item_at(screen_x, screen_y, allow_locked);
  if (takeOutOptional) *takeOutOptional = item ? item->active() : nullptr;
  return item;
}

// No envelope lanes or effects windows are drawn, so the low byte is always 0; the second
// byte is the fixed lane under the point.
MediaTrack* GetTrackFromPoint(int screen_x, int screen_y, int* infoOutOptional) {
  const interface::Hit h = interface::hit(screen_x, screen_y);
  if (infoOutOptional) *infoOutOptional = h.track ? h.lane << 8 : 0;
  return h.track;
}

// "arrange" anywhere in the arrange view, "tcp" on a track's panel, "" elsewhere.
MediaTrack* GetThingFromPoint(int screen_x, int screen_y, char* infoOut, int infoOut_sz) {
  const interface::Hit h = interface::hit(screen_x, screen_y);
  copy_text(infoOut, infoOut_sz, h.arrange ? "arrange" : h.track ? "tcp" : "");
  return h.track;
}

int GetCursorContext2(bool) { return interface::state().cursor_context; }

// Pixels per second of the arrange view.
double GetHZoomLevel() {
  const ReaProject* p = Host::get().session().active();
  const double span = p->view_end - p->view_start;
  return span > 0 ? ARRANGE_WIDTH / span : 100.0;
}

// Get: the visible range, or the times at pixel columns x0 and x1 when they differ.
// Set: the view shows [start, end] (pixels ignored); a range that is empty, reversed or
// not finite leaves the view. New projects show the first ten seconds (simulated host's
// choice).
void GetSet_ArrangeView2(ReaProject* proj, bool isSet, int screen_x_start, int screen_x_end, double* start_time,
                         double* end_time) {
  ReaProject* p = live_project(proj, __func__);
  if (!p || !start_time || !end_time) return;
  if (isSet) {
    if (std::isfinite(*start_time) && std::isfinite(*end_time) && *end_time > *start_time)
      p->view_start = *start_time, p->view_end = *end_time;
  } else if (screen_x_start != screen_x_end) {
    const double per_pixel = (p->view_end - p->view_start) / ARRANGE_WIDTH;
    *start_time = p->view_start + screen_x_start * per_pixel;
    *end_time = p->view_start + screen_x_end * per_pixel;
    return;
  }
  *start_time = p->view_start;
  *end_time = p->view_end;
}

// No theme is loaded: every key is one the host cannot answer, and none can be set.
int GetThemeColor(const char*, int) { return -1; }
int SetThemeColor(const char*, int, int) { return -1; }

// No language pack: the text itself.
const char* LocalizeString(const char* src_string, const char*, int) { return src_string ? src_string : ""; }

SIM_HOST_FUNCTION(GetMousePosition, "xOut,yOut");
SIM_HOST_FUNCTION(my_getViewport, "r,sr,wantWorkArea");
SIM_HOST_FUNCTION(TrackCtl_SetToolTip, "fmt,xpos,ypos,topmost");
SIM_HOST_FUNCTION(Help_Set, "helpstring,is_temporary_help");
SIM_HOST_FUNCTION(GetMainHwnd, "");
SIM_HOST_FUNCTION(GetItemFromPoint, "screen_x,screen_y,allow_locked,takeOutOptional");
SIM_HOST_FUNCTION(GetTrackFromPoint, "screen_x,screen_y,infoOutOptional");
SIM_HOST_FUNCTION(GetThingFromPoint, "screen_x,screen_y,infoOut,infoOut_sz");
SIM_HOST_FUNCTION(GetCursorContext2, "want_last_valid");
SIM_HOST_FUNCTION(GetHZoomLevel, "");
// The host names the two times ...InOut; named without the suffix here, the bridges pass
// them in and out as the host's do (as for the time selection).
SIM_HOST_FUNCTION(GetSet_ArrangeView2, "proj,isSet,screen_x_start,screen_x_end,start_time,end_time");
SIM_HOST_FUNCTION(GetThemeColor, "ini_key,flagsOptional");
SIM_HOST_FUNCTION(SetThemeColor, "ini_key,color,flagsOptional");
SIM_HOST_FUNCTION(LocalizeString, "src_string,section,flagsOptional");

}  // namespace
}  // namespace sim
