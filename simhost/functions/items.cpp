// The host's media item and take functions, as the plug-in and scripts call them, and
// the insertion of a file as a new item (InsertMedia). Items keep their track's
// position order; the project's item index counts track by track.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "simhost/functions/guid_text.h"
#include "simhost/host/host_media.h"
#include "simhost/host/property_keys.h"
#include "simhost/model/source.h"

namespace sim {
namespace {

// The object a call names, or null after noting the violation: a dead or mistyped
// pointer answers the neutral value.
using media::live;
using media::session;

template <class T>
int count_of(const std::vector<T>& list) {
  return static_cast<int>(list.size());
}

template <class T>
T* at(const std::vector<T*>& list, int index) {
  return index >= 0 && index < count_of(list) ? list[static_cast<size_t>(index)] : nullptr;
}

int index_in(const std::vector<MediaItem*>& list, const MediaItem* item) {
  return static_cast<int>(std::find(list.begin(), list.end(), item) - list.begin());
}

ReaProject* project_of(const MediaItem* item) { return item->track->project; }

double pointer_value(const void* p) { return static_cast<double>(reinterpret_cast<uint64_t>(p)); }

// ---- keys of the _Value functions ------------------------------------------------------

using keys::field;
using keys::fixed;
using keys::from_double;
using keys::Key;
using keys::Rule;
using keys::setting;
using keys::to_double;
using keys::Type;

// The headless host's screen layout: every track panel this tall, in pixels.
constexpr double TRACK_HEIGHT = 56;
constexpr double ANY = 1e300;

const Key<MediaItem> item_keys[] = {
    {"D_POSITION", [](const MediaItem& i) { return static_cast<double>(i.position); },
     [](MediaItem& i, double value) {
       double position = 0;
       if (!from_double(value, Rule::any, position)) return false;
       i.position = position;
       session().reorder_items(i.track);
       return true;
     }},
    field<&MediaItem::length, Rule::non_negative>("D_LENGTH"),
    field<&MediaItem::volume, Rule::non_negative>("D_VOL"),
    // Muting through B_MUTE ends an item solo; B_MUTE_ACTUAL leaves it.
    {"B_MUTE", [](const MediaItem& i) { return to_double(i.mute); },
     [](MediaItem& i, double value) {
       if (!from_double(value, Rule::any, i.mute)) return false;
       i.mute_solo = 0;
       return true;
     }},
    field<&MediaItem::mute>("B_MUTE_ACTUAL"),
    field<&MediaItem::mute_solo, Rule::byte>("C_MUTE_SOLO"),
    field<&MediaItem::loop_source>("B_LOOPSRC"),
    field<&MediaItem::lock, Rule::byte>("C_LOCK"),
    field<&MediaItem::fade_in_len, Rule::non_negative>("D_FADEINLEN"),
    field<&MediaItem::fade_out_len, Rule::non_negative>("D_FADEOUTLEN"),
    field<&MediaItem::fade_in_shape>("C_FADEINSHAPE"),
    field<&MediaItem::fade_out_shape>("C_FADEOUTSHAPE"),
    field<&MediaItem::snap_offset>("D_SNAPOFFSET"),
    field<&MediaItem::all_takes>("B_ALLTAKESPLAY"),
    field<&MediaItem::color>("I_CUSTOMCOLOR"),
    {"B_UISEL", [](const MediaItem& i) { return to_double<bool>(i.selected); },
     [](MediaItem& i, double value) {
       bool selected = false;
       if (!from_double(value, Rule::any, selected)) return false;
       i.selected = selected;
       return true;
     }},
    {"I_CURTAKE", [](const MediaItem& i) { return to_double(std::max(i.active_take, 0)); },
     [](MediaItem& i, double value) {
       int index = 0;
       if (!from_double(value, Rule::any, index) || index < 0 || index >= count_of(i.takes)) return false;
       i.active_take = index;
       return true;
     }},
    {"IP_ITEMNUMBER", [](const MediaItem& i) { return to_double(index_in(i.track->items, &i)); }, nullptr},
    {"P_TRACK", [](const MediaItem& i) { return pointer_value(i.track); }, nullptr},
    // Automatic (crossfade) fade lengths: 0 or less is none.
    setting<MediaItem>("D_FADEINLEN_AUTO", Type::real, -ANY, ANY),
    setting<MediaItem>("D_FADEOUTLEN_AUTO", Type::real, -ANY, ANY),
    setting<MediaItem>("D_FADEINDIR", Type::real, -1, 1),
    setting<MediaItem>("D_FADEOUTDIR", Type::real, -1, 1),
    setting<MediaItem>("I_GROUPID", Type::integer, 0, INT_MAX),
    setting<MediaItem>("F_FREEMODE_Y", Type::real, 0, 1),
    setting<MediaItem>("F_FREEMODE_H", Type::real, 0, 1, 1),
    setting<MediaItem>("I_FIXEDLANE", Type::integer, 0, INT_MAX),
    // Item timebase: -1 the track's, 0 time, 1 beats (position, length, rate), 2 beats
    // (position only).
    setting<MediaItem>("C_BEATATTACHMODE", Type::character, -1, 2, -1),
    setting<MediaItem>("C_AUTOSTRETCH", Type::character, 0, 1),
    fixed<MediaItem>("I_LASTH", TRACK_HEIGHT),
    fixed<MediaItem>("I_LASTY", 0),
    fixed<MediaItem>("B_FIXEDLANE_HIDDEN", 0),
};

const Key<MediaItem_Take> take_keys[] = {
    field<&MediaItem_Take::start_offset>("D_STARTOFFS"),
    field<&MediaItem_Take::volume>("D_VOL"),
    field<&MediaItem_Take::pan, Rule::pan>("D_PAN"),
    field<&MediaItem_Take::play_rate, Rule::positive>("D_PLAYRATE"),
    field<&MediaItem_Take::pitch>("D_PITCH"),
    field<&MediaItem_Take::preserve_pitch>("B_PPITCH"),
    field<&MediaItem_Take::chan_mode>("I_CHANMODE"),
    field<&MediaItem_Take::pitch_mode>("I_PITCHMODE"),
    field<&MediaItem_Take::color>("I_CUSTOMCOLOR"),
    {"IP_TAKENUMBER",
     [](const MediaItem_Take& t) {
       const auto& takes = t.item->takes;
       return to_double(static_cast<int>(std::find(takes.begin(), takes.end(), &t) - takes.begin()));
     },
     nullptr},
    {"P_TRACK", [](const MediaItem_Take& t) { return pointer_value(t.item->track); }, nullptr},
    {"P_ITEM", [](const MediaItem_Take& t) { return pointer_value(t.item); }, nullptr},
    // -1 the default pan law, else the gain at centre (0.5 = -6 dB, 1 = 0 dB); the
    // simulated host accepts up to +12 dB.
    setting<MediaItem_Take>("D_PANLAW", Type::real, -1, 4, -1),
    setting<MediaItem_Take>("I_STRETCHFLAGS", Type::integer, 0, INT_MAX),
    // The take's source as a number. Setting one hands the take another live source
    // that no take plays yet; the old one is then the script's to destroy.
    {"P_SOURCE", [](const MediaItem_Take& t) { return pointer_value(t.source); },
     [](MediaItem_Take& t, double value) {
       if (!(value >= 0 && value < 18446744073709551616.0)) return false;
       auto* source = reinterpret_cast<PCM_source*>(static_cast<uintptr_t>(value));
       if (!session().is_live(source, "PCM_source*") || media::holder_of(source)) return false;
       t.source = source;
       return true;
     }},
};

// An unknown key reads 0.0 and is reported.
template <class O, size_t N>
double get_value(const Key<O> (&table)[N], O* object, const char* name, const char* function) {
  O* o = live(object, function);
  if (!o) return 0.0;
  const Key<O>* key = keys::find(table, name);
  if (!key) keys::report_unknown(function, name);
  return key ? keys::read(*key, *o) : 0.0;
}

// False for an unknown (reported) or read-only key, a value the field cannot hold, or a
// key the test made the host refuse on this object.
template <class O, size_t N>
bool set_value(const Key<O> (&table)[N], O* object, const char* name, double value, const char* function) {
  O* o = live(object, function);
  if (!o) return false;
  const Key<O>* key = keys::find(table, name);
  if (!key) keys::report_unknown(function, name);
  if (!key || session().refused(o, name)) return false;
  return keys::write(*key, *o, value);
}

// ---- enumeration -----------------------------------------------------------------------

int CountMediaItems(ReaProject* proj) {
  ReaProject* p = live_project(proj, __func__);
  int n = 0;
  if (p)
    for (const MediaTrack* t : p->tracks) n += count_of(t->items);
  return n;
}

MediaItem* GetMediaItem(ReaProject* proj, int itemidx) {
  ReaProject* p = live_project(proj, __func__);
  if (!p || itemidx < 0) return nullptr;
  for (const MediaTrack* t : p->tracks) {
    if (itemidx < count_of(t->items)) return t->items[static_cast<size_t>(itemidx)];
    itemidx -= count_of(t->items);
  }
  return nullptr;
}

// The session keeps the selection counted per track, as the host answers these without
// walking the project.
int CountSelectedMediaItems(ReaProject* proj) {
  ReaProject* p = live_project(proj, __func__);
  return p ? p->selected_items : 0;
}

MediaItem* GetSelectedMediaItem(ReaProject* proj, int selitem) {
  ReaProject* p = live_project(proj, __func__);
  return p ? session().selected_item(p, selitem) : nullptr;
}

bool IsMediaItemSelected(MediaItem* item) {
  MediaItem* i = live(item, __func__);
  return i && i->selected;
}

int CountTrackMediaItems(MediaTrack* track) {
  MediaTrack* t = live(track, __func__);
  return t ? count_of(t->items) : 0;
}

MediaItem* GetTrackMediaItem(MediaTrack* tr, int itemidx) {
  MediaTrack* t = live(tr, __func__);
  return t ? at(t->items, itemidx) : nullptr;
}

MediaTrack* GetMediaItem_Track(MediaItem* item) {
  MediaItem* i = live(item, __func__);
  return i ? i->track : nullptr;
}

ReaProject* GetItemProjectContext(MediaItem* item) {
  MediaItem* i = live(item, __func__);
  return i ? project_of(i) : nullptr;
}

// ---- making, deleting, moving, selecting -----------------------------------------------

// The master track holds no items.
MediaItem* AddMediaItemToTrack(MediaTrack* tr) {
  MediaTrack* t = live(tr, __func__);
  return t && !t->is_master ? session().add_item(t) : nullptr;
}

bool DeleteTrackMediaItem(MediaTrack* tr, MediaItem* it) {
  MediaTrack* t = live(tr, __func__);
  MediaItem* i = live(it, __func__);
  if (!t || !i || i->track != t || session().refused(i, __func__)) return false;
  session().delete_item(i);
  return true;
}

bool MoveMediaItemToTrack(MediaItem* item, MediaTrack* desttr) {
  MediaItem* i = live(item, __func__);
  MediaTrack* t = live(desttr, __func__);
  if (!i || !t || t->is_master || t->project != project_of(i) || session().refused(i, __func__)) return false;
  session().move_item(i, t);
  return true;
}

void SetMediaItemSelected(MediaItem* item, bool selected) {
  if (MediaItem* i = live(item, __func__)) i->selected = selected;
}

void SelectAllMediaItems(ReaProject* proj, bool selected) {
  if (ReaProject* p = live_project(proj, __func__))
    for (MediaItem* item : session().items_of(p)) item->selected = selected;
}

double GetMediaItemInfo_Value(MediaItem* item, const char* parmname) {
  return get_value(item_keys, item, parmname, __func__);
}

bool SetMediaItemInfo_Value(MediaItem* item, const char* parmname, double newvalue) {
  return set_value(item_keys, item, parmname, newvalue, __func__);
}

// ---- takes -----------------------------------------------------------------------------

MediaItem_Take* GetActiveTake(MediaItem* item) {
  MediaItem* i = live(item, __func__);
  return i ? i->active() : nullptr;
}

MediaItem_Take* GetTake(MediaItem* item, int takeidx) {
  MediaItem* i = live(item, __func__);
  return i ? at(i->takes, takeidx) : nullptr;
}

int CountTakes(MediaItem* item) {
  MediaItem* i = live(item, __func__);
  return i ? count_of(i->takes) : 0;
}

MediaItem_Take* AddTakeToMediaItem(MediaItem* item) {
  MediaItem* i = live(item, __func__);
  return i ? session().add_take(i) : nullptr;
}

const char* GetTakeName(MediaItem_Take* take) {
  MediaItem_Take* t = live(take, __func__);
  return t ? t->name.c_str() : nullptr;
}

double GetMediaItemTakeInfo_Value(MediaItem_Take* take, const char* parmname) {
  return get_value(take_keys, take, parmname, __func__);
}

bool SetMediaItemTakeInfo_Value(MediaItem_Take* take, const char* parmname, double newvalue) {
  return set_value(take_keys, take, parmname, newvalue, __func__);
}

// No size travels with the buffer: the host writes at most 4095 bytes and the zero.
// Keys: the name, extension data under "P_EXT:name" and the GUID, as on items.
bool GetSetMediaItemTakeInfo_String(MediaItem_Take* tk, const char* parmname, char* stringNeedBig, bool setNewValue) {
  MediaItem_Take* t = live(tk, __func__);
  if (!t || !parmname || !stringNeedBig) return false;
  if (std::strcmp(parmname, "P_NAME") != 0)
    return media::text_key(__func__, t->ext, t->guid, t, parmname, stringNeedBig, 4096, setNewValue);
  if (setNewValue) {
    if (session().refused(t, parmname)) return false;
    t->name = stringNeedBig;
  } else {
    copy_text(stringNeedBig, 4096, t->name);
  }
  return true;
}

MediaItem* GetMediaItemTake_Item(MediaItem_Take* take) {
  MediaItem_Take* t = live(take, __func__);
  return t ? t->item : nullptr;
}

MediaTrack* GetMediaItemTake_Track(MediaItem_Take* take) {
  MediaItem_Take* t = live(take, __func__);
  return t ? t->item->track : nullptr;
}

// ---- the forms scripts use ---------------------------------------------------------------

MediaTrack* GetMediaItemTrack(MediaItem* item) {
  MediaItem* i = live(item, __func__);
  return i ? i->track : nullptr;
}

// -1 names the active take, as extensions pass it.
MediaItem_Take* GetMediaItemTake(MediaItem* item, int tk) {
  MediaItem* i = live(item, __func__);
  if (!i) return nullptr;
  return tk == -1 ? i->active() : at(i->takes, tk);
}

// Empty take slots are not modelled, so the count is that of the takes.
int GetMediaItemNumTakes(MediaItem* item) {
  MediaItem* i = live(item, __func__);
  return i ? count_of(i->takes) : 0;
}

int GetTrackNumMediaItems(MediaTrack* tr) {
  MediaTrack* t = live(tr, __func__);
  return t ? count_of(t->items) : 0;
}

void SetActiveTake(MediaItem_Take* take) {
  MediaItem_Take* t = live(take, __func__);
  if (!t) return;
  const auto& takes = t->item->takes;
  t->item->active_take = static_cast<int>(std::find(takes.begin(), takes.end(), t) - takes.begin());
}

// The simulated host draws nothing, so refreshUI changes nothing.
bool SetMediaItemPosition(MediaItem* item, double position, bool) {
  return set_value(item_keys, item, "D_POSITION", position, __func__);
}

bool SetMediaItemLength(MediaItem* item, double length, bool) {
  return set_value(item_keys, item, "D_LENGTH", length, __func__);
}

// A take continued in the right-hand part of a split: the same settings and a duplicate
// of the source, starting `shift` seconds of take time later, its envelopes moved along
// with a point at the new start holding the value the envelope had there.
void continue_take(const MediaItem_Take* from, MediaItem* into, double shift) {
  MediaItem_Take* t = session().add_take(into);
  const GUID guid = t->guid;
  *t = *from;
  t->item = into;
  t->guid = guid;
  t->envelopes.clear();
  t->start_offset = from->start_offset + shift;
  t->source = nullptr;
  if (session().is_live(from->source, "PCM_source*")) {
    t->source = from->source->Duplicate();
    session().adopt_source(t->source);
  }
  for (const TrackEnvelope* e : from->envelopes) {
    TrackEnvelope* copy = session().add_envelope(t, e->name);
    const std::vector<EnvelopePoint> points = e->points;
    *copy = *e;
    copy->take = t;
    copy->points.clear();
    if (!points.empty()) copy->points.push_back({0.0, media::envelope_value(*e, shift), points.front().shape, 0, false});
    for (EnvelopePoint p : points)
      if (p.time > shift) p.time -= shift, copy->points.push_back(p);
  }
}

// Splits strictly inside the item: the item keeps the left part and its fade-in, the new
// item gets the right part, the fade-out, the selection and every take continued. The
// cut itself gets no fades (the host's split crossfades follow user preferences).
MediaItem* SplitMediaItem(MediaItem* item, double position) {
  MediaItem* i = live(item, __func__);
  if (!i || !std::isfinite(position) || !(position > i->position && position < i->position + i->length) ||
      session().refused(i, __func__))
    return nullptr;
  MediaItem* right = session().add_item(i->track);
  const double left_length = position - i->position;
  right->length = i->length - left_length;
  i->length = left_length;
  media::copy_fields<MediaItem, &MediaItem::volume, &MediaItem::mute, &MediaItem::mute_solo, &MediaItem::loop_source,
                     &MediaItem::lock, &MediaItem::all_takes, &MediaItem::color, &MediaItem::notes, &MediaItem::ext,
                     &MediaItem::fade_out_len, &MediaItem::fade_out_shape>(*right, *i);
  i->fade_out_len = 0;
  for (const MediaItem_Take* take : i->takes) continue_take(take, right, left_length * take->play_rate);
  right->active_take = i->active_take;
  right->selected = static_cast<bool>(i->selected);
  right->position = position;
  session().reorder_items(i->track);
  return right;
}

// Text keys of an item: its notes, extension data under "P_EXT:name", and its GUID.
// An unknown key, or a GUID that is not one, answers false.
bool GetSetMediaItemInfo_String(MediaItem* item, const char* parmname, char* stringNeedBig, bool setNewValue) {
  MediaItem* i = live(item, __func__);
  if (!i || !parmname || !stringNeedBig) return false;
  if (std::strcmp(parmname, "P_NOTES") != 0)
    return media::text_key(__func__, i->ext, i->guid, i, parmname, stringNeedBig, NEED_BIG, setNewValue);
  if (setNewValue) {
    if (session().refused(i, parmname)) return false;
    i->notes = stringNeedBig;
  } else {
    copy_text(stringNeedBig, NEED_BIG, i->notes);
  }
  return true;
}

// The take's colour, else the item's, else the track's (the host's user preference
// that orders them is taken at its default); 0 for none. A colour counts only with its
// custom flag: one stored without it is not drawn.
int displayed_color(const MediaItem* i, const MediaItem_Take* t) {
  constexpr int CUSTOM = 0x1000000;
  for (int color : {t ? t->color : 0, i->color, i->track->color})
    if (color & CUSTOM) return color;
  return 0;
}

int GetDisplayedMediaItemColor2(MediaItem* item, MediaItem_Take* take) {
  MediaItem* i = live(item, __func__);
  MediaItem_Take* t = take ? live(take, __func__) : nullptr;
  return i && (t || !take) ? displayed_color(i, t) : 0;
}

int GetDisplayedMediaItemColor(MediaItem* item) {
  MediaItem* i = live(item, __func__);
  return i ? displayed_color(i, i->active()) : 0;
}

// The simulated host keeps no MIDI sources (a state chunk's MIDI source leaves the take
// without one), so every take it holds answers false; the test stands for when it does.
bool TakeIsMIDI(MediaItem_Take* take) {
  MediaItem_Take* t = live(take, __func__);
  if (!t || !session().is_live(t->source, "PCM_source*")) return false;
  const std::string type = t->source->GetType();
  return type == "MIDI" || type == "MIDIPOOL";
}

// ---- stretch markers ---------------------------------------------------------------------

int GetTakeNumStretchMarkers(MediaItem_Take* take) {
  MediaItem_Take* t = live(take, __func__);
  return t ? count_of(t->stretch_markers) : 0;
}

// Marker `idx`: its position in the item and in the source; -1 for a bad index.
int GetTakeStretchMarker(MediaItem_Take* take, int idx, double* posOut, double* srcposOutOptional) {
  MediaItem_Take* t = live(take, __func__);
  if (!t || idx < 0 || idx >= count_of(t->stretch_markers)) return -1;
  const auto& [pos, srcpos] = t->stretch_markers[static_cast<size_t>(idx)];
  if (posOut) *posOut = pos;
  if (srcposOutOptional) *srcposOutOptional = srcpos;
  return idx;
}

// idx < 0 adds a marker at `pos` (its source position, when not given, where the take
// plays at that point: start offset plus pos at the play rate); -1 when one is there
// already. idx >= 0 moves that marker, kept strictly between its neighbours, its source
// position kept unless given. Answers the marker's index in position order.
// The host declares srcpos const; it is only read.
int SetTakeStretchMarker(MediaItem_Take* take, int idx, double pos, double* srcposInOptional) {
  MediaItem_Take* t = live(take, __func__);
  if (!t) return -1;
  auto& markers = t->stretch_markers;
  if (!std::isfinite(pos) || (srcposInOptional && !std::isfinite(*srcposInOptional)) || idx >= count_of(markers))
    return -1;
  const auto at = [&markers](double p) {
    return std::find_if(markers.begin(), markers.end(), [p](const auto& m) { return m.first == p; });
  };
  if (idx < 0) {
    if (at(pos) != markers.end()) return -1;
    const double srcpos = srcposInOptional ? *srcposInOptional : t->start_offset + pos * t->play_rate;
    const auto place = std::find_if(markers.begin(), markers.end(), [pos](const auto& m) { return m.first > pos; });
    const auto added = markers.insert(place, {pos, srcpos});
    return static_cast<int>(added - markers.begin());
  }
  const auto i = static_cast<size_t>(idx);
  const double low = i > 0 ? std::nextafter(markers[i - 1].first, INFINITY) : -INFINITY;
  const double high = i + 1 < markers.size() ? std::nextafter(markers[i + 1].first, -INFINITY) : INFINITY;
  markers[i].first = std::clamp(pos, low, high);
  if (srcposInOptional) markers[i].second = *srcposInOptional;
  return idx;
}

// ---- inserting a file ------------------------------------------------------------------

enum InsertMode { to_current_track = 0, on_new_track = 1, as_takes = 3 };

// A take playing the file, named after it with its extension.
void add_file_take(MediaItem* item, PCM_source* source, const std::string& file) {
  MediaItem_Take* take = session().add_take(item);
  take->source = source;
  take->name = std::filesystem::path(file).filename().string();
  item->active_take = count_of(item->takes) - 1;
}

// The current track is the last-touched one of the active project; the master track
// takes no items.
MediaTrack* current_track(ReaProject* p) {
  MediaTrack* t = p->last_touched;
  return session().is_live(t, "MediaTrack*") && !t->is_master ? t : nullptr;
}

// Mode 0 puts the file on the current track, 1 on a new track below it (at the end
// without one), which becomes the only selected and the current track, 3 into every
// selected item as its new active take. The flags above the mode are not modelled.
// Nothing changes when the file cannot be read or there is nowhere to put it.
int InsertMedia(const char* file, int mode) {
  ReaProject* p = session().active();
  const int kind = mode & 3;
  if (!file || (kind != to_current_track && kind != on_new_track && kind != as_takes)) return 0;
  MediaTrack* current = current_track(p);
  const std::vector<MediaItem*> targets = kind == as_takes ? session().selected_items_of(p) : std::vector<MediaItem*>{};
  if ((kind == to_current_track && !current) || (kind == as_takes && targets.empty())) return 0;
  PCM_source* source = open_file_source(file);
  if (!source) return 0;

  if (kind == as_takes) {
    add_file_take(targets.front(), source, file);
    for (size_t n = 1; n < targets.size(); ++n) {
      PCM_source* copy = source->Duplicate();
      if (copy) session().adopt_source(copy);
      add_file_take(targets[n], copy, file);
    }
    return 1;
  }

  MediaTrack* track = current;
  if (kind == on_new_track) {
    track = session().insert_track(p, current ? session().index_of(current) + 1 : count_of(p->tracks));
    p->master->selected = false;
    for (MediaTrack* t : p->tracks) t->selected = t == track;
    p->last_touched = track;
  }
  for (MediaItem* item : session().selected_items_of(p)) item->selected = false;
  MediaItem* item = session().add_item(track);
  item->position = p->edit_cursor;
  item->length = source->GetLength();
  item->selected = true;
  session().reorder_items(track);
  add_file_take(item, source, file);
  p->edit_cursor = item->position + item->length;
  return 1;
}

SIM_HOST_FUNCTION(CountMediaItems, "proj");
SIM_HOST_FUNCTION(GetMediaItem, "proj,itemidx");
SIM_HOST_FUNCTION(CountSelectedMediaItems, "proj");
SIM_HOST_FUNCTION(GetSelectedMediaItem, "proj,selitem");
SIM_HOST_FUNCTION(IsMediaItemSelected, "item");
SIM_HOST_FUNCTION(CountTrackMediaItems, "track");
SIM_HOST_FUNCTION(GetTrackMediaItem, "tr,itemidx");
SIM_HOST_FUNCTION(GetMediaItem_Track, "item");
SIM_HOST_FUNCTION(GetItemProjectContext, "item");
SIM_HOST_FUNCTION(AddMediaItemToTrack, "tr");
SIM_HOST_FUNCTION(DeleteTrackMediaItem, "tr,it");
SIM_HOST_FUNCTION(MoveMediaItemToTrack, "item,desttr");
SIM_HOST_FUNCTION(SetMediaItemSelected, "item,selected");
SIM_HOST_FUNCTION(SelectAllMediaItems, "proj,selected");
SIM_HOST_FUNCTION(GetMediaItemInfo_Value, "item,parmname");
SIM_HOST_FUNCTION(SetMediaItemInfo_Value, "item,parmname,newvalue");
SIM_HOST_FUNCTION(GetActiveTake, "item");
SIM_HOST_FUNCTION(GetTake, "item,takeidx");
SIM_HOST_FUNCTION(CountTakes, "item");
SIM_HOST_FUNCTION(AddTakeToMediaItem, "item");
SIM_HOST_FUNCTION(GetTakeName, "take");
SIM_HOST_FUNCTION(GetMediaItemTakeInfo_Value, "take,parmname");
SIM_HOST_FUNCTION(SetMediaItemTakeInfo_Value, "take,parmname,newvalue");
SIM_HOST_FUNCTION(GetSetMediaItemTakeInfo_String, "tk,parmname,stringNeedBig,setNewValue");
SIM_HOST_FUNCTION(GetMediaItemTake_Item, "take");
SIM_HOST_FUNCTION(GetMediaItemTake_Track, "take");
SIM_HOST_FUNCTION(InsertMedia, "file,mode");
SIM_HOST_FUNCTION(GetMediaItemTrack, "item");
SIM_HOST_FUNCTION(GetMediaItemTake, "item,tk");
SIM_HOST_FUNCTION(GetMediaItemNumTakes, "item");
SIM_HOST_FUNCTION(GetTrackNumMediaItems, "tr");
SIM_HOST_FUNCTION(SetActiveTake, "take");
SIM_HOST_FUNCTION(SetMediaItemPosition, "item,position,refreshUI");
SIM_HOST_FUNCTION(SetMediaItemLength, "item,length,refreshUI");
SIM_HOST_FUNCTION(SplitMediaItem, "item,position");
SIM_HOST_FUNCTION(GetSetMediaItemInfo_String, "item,parmname,stringNeedBig,setNewValue");
SIM_HOST_FUNCTION(GetDisplayedMediaItemColor, "item");
SIM_HOST_FUNCTION(GetDisplayedMediaItemColor2, "item,take");
SIM_HOST_FUNCTION(TakeIsMIDI, "take");
SIM_HOST_FUNCTION(GetTakeNumStretchMarkers, "take");
SIM_HOST_FUNCTION(GetTakeStretchMarker, "take,idx,posOut,srcposOutOptional");
SIM_HOST_FUNCTION(SetTakeStretchMarker, "take,idx,pos,srcposInOptional");

}  // namespace
}  // namespace sim
