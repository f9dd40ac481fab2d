// What the host's source, envelope and command functions share: the objects a call
// names, checked against the session, and the take behind an envelope or a source.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "simhost/host/host_support.h"

namespace sim::media {

inline Session& session() { return Host::get().session(); }

// The object a call names, or null after noting the violation. A null pointer is
// "none" for the functions that accept it and is passed through quietly when
// `null_is_none` is set.
template <class T>
T* live(T* object, const char* function, bool null_is_none = false) {
  if (!object && null_is_none) return nullptr;
  if (session().is_live(object, type_text<T*>::value)) return object;
  Host::get().note_violation(std::string(function) + ": not a live " + type_text<T*>::value);
  return nullptr;
}

// The reading side of a state chunk: the object's whole text into the caller's buffer;
// false for a dead object, a missing buffer or a text the buffer cannot hold.
template <class T, class Text>
bool chunk_out(T* object, const char* function, char* buffer, int size, Text text) {
  T* o = live(object, function);
  if (!o || !buffer || size <= 0) return false;
  return copy_whole_text(buffer, size, text(*o));
}

// The text keys items, takes and tracks share: extension data under "P_EXT:name" (false
// when absent) and the object's GUID (false for text that is not one). Any other key is
// unknown: false, and reported.
bool text_key(const char* function, std::map<std::string, std::string>& ext, GUID& guid, const void* object,
              const char* key, char* text, int capacity, bool set);

// The envelopes of a take or a track, by index and by name: null (0 for the count) for a
// dead owner, an index out of range or a name it has no envelope of.
template <class O>
int envelope_count(O* owner, const char* function) {
  O* o = live(owner, function);
  return o ? static_cast<int>(o->envelopes.size()) : 0;
}

template <class O>
TrackEnvelope* envelope_at(O* owner, int index, const char* function) {
  O* o = live(owner, function);
  if (!o || index < 0 || index >= static_cast<int>(o->envelopes.size())) return nullptr;
  return o->envelopes[static_cast<size_t>(index)];
}

template <class O>
TrackEnvelope* envelope_named(O* owner, const char* name, const char* function) {
  O* o = live(owner, function);
  if (!o || !name) return nullptr;
  for (TrackEnvelope* e : o->envelopes)
    if (e->name == name) return e;
  return nullptr;
}

// Copies the named fields of one object to another of its type.
template <class O, auto... Fields>
void copy_fields(O& to, const O& from) {
  ((to.*Fields = from.*Fields), ...);
}

// The take that holds a source, searching every project; null when none does.
inline MediaItem_Take* holder_of(const PCM_source* source) {
  if (!source) return nullptr;
  for (ReaProject* project : session().projects())
    for (MediaItem* item : session().items_of(project))
      for (MediaItem_Take* take : item->takes)
        if (take->source == source) return take;
  return nullptr;
}

// The envelope scaling curves: mode 1 is the fader curve of take volume envelopes
// (raw 0..1000 for amplitude 0..2, strictly increasing), any other mode the identity.
double scale_to_mode(int mode, double amplitude);
double scale_from_mode(int mode, double raw);
int scaling_mode(const TrackEnvelope& envelope);

// A new take envelope as the host makes one: "Volume" envelopes are fader-scaled.
TrackEnvelope* add_take_envelope(MediaItem_Take* take, const std::string& name);

// The raw value of an envelope at take time `time`, interpolated by point shape; the
// neutral value of its kind when it has no points.
double envelope_value(const TrackEnvelope& envelope, double time);
double neutral_value(const TrackEnvelope& envelope);
// The same over points already in time order, for callers that evaluate many times.
double points_value(const std::vector<EnvelopePoint>& sorted, double neutral, double time);

// An envelope's state text ("<VOLENV", its lines, ">"), reading such a text into an
// envelope (its kind stays its own), the block name of an envelope kind on a take or a
// track, and the kind a block name stands for (null: none modelled).
std::string envelope_state(const TrackEnvelope& envelope);
void read_envelope_state(const std::string& text, TrackEnvelope& envelope);
const char* envelope_chunk_tag(const std::string& name, bool on_track);
const char* envelope_kind(const std::string& tag, bool on_track);

// An item's state text (an <ITEM block), and an item rebuilt from one: false, with why in
// `error`, for a text that does not read, the item then unchanged.
std::string item_state(const MediaItem& item);
bool set_item_state(MediaItem* item, const std::string& text, std::string& error);

// The clipboard's item actions: copying the selected items, and pasting them at the edit
// cursor on the current (last-touched) track.
void copy_items(ReaProject* project);
void paste_items(ReaProject* project);

// A track's value under a key of Get/SetMediaTrackInfo_Value, kept with that key's type and
// range: the write answers false for a value the key refuses. The key must be one the
// track knows.
double track_value(const MediaTrack& track, const char* key);
bool set_track_value(MediaTrack& track, const char* key, double value);

// Every Main_OnCommand and Main_OnCommandEx call since the session began, in order:
// the project as passed (null for the active one).
struct CommandCall {
  int command = 0, flag = 0;
  ReaProject* project = nullptr;
};
const std::vector<CommandCall>& command_log();

}  // namespace sim::media
