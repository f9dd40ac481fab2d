// The host's actions that extensions and scripts run by command id: crop to the active
// take, render the active take to a new take and toggle the take volume envelope (on the
// selected items), and the everyday selection, insertion, splitting, removal and cursor
// actions. Every call is logged, known or not; an id the simulated host does not model
// changes nothing and is reported, so that a script's missing work is never silent.
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "simhost/functions/interface.h"
#include "simhost/functions/toggles.h"
#include "simhost/host/host_media.h"
#include "simhost/model/source.h"

namespace fs = std::filesystem;

namespace sim {

namespace {

std::vector<media::CommandCall>& log() {
  static std::vector<media::CommandCall> calls;
  return calls;
}
const reset_hook forget_commands{[] { log().clear(); }};

}  // namespace

const std::vector<media::CommandCall>& media::command_log() { return log(); }

namespace {

using media::session;

std::vector<MediaItem*> selected_items(ReaProject* p) { return session().selected_items_of(p); }

// ---- crop ------------------------------------------------------------------------------

void crop_to_active_take(MediaItem* item) {
  MediaItem_Take* keep = item->active();
  if (!keep) return;
  const std::vector<MediaItem_Take*> takes = item->takes;
  for (MediaItem_Take* take : takes)
    if (take != keep) session().delete_take(take);
}

// ---- render ----------------------------------------------------------------------------

// The folder the project's media goes to: what GetProjectPath says while it is active.
std::string media_folder(ReaProject* p) {
  auto* get_path = reinterpret_cast<void (*)(char*, int)>(Host::get().get_func("GetProjectPath"));
  if (!get_path) return {};
  ReaProject* was = session().active();
  session().set_active(p);
  std::string folder(4096, '\0');
  get_path(folder.data(), static_cast<int>(folder.size()));
  session().set_active(was);
  folder.resize(std::strlen(folder.c_str()));
  return folder;
}

// The take's name without an audio file extension and without characters a file name
// cannot hold.
std::string file_stem(const std::string& take_name) {
  std::string stem = take_name;
  const size_t dot = stem.rfind('.');
  if (dot != std::string::npos) {
    std::string ext = stem.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* known : {"wav", "wave", "flac", "aif", "aiff", "mp3", "ogg", "opus", "w64", "rf64", "caf"})
      if (ext == known) stem.erase(dot);
  }
  for (char& c : stem)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) c = '_';
  return stem.empty() ? "take" : stem;
}

std::string unique_path(const std::string& folder, const std::string& stem) {
  std::error_code ignored;
  for (int n = 1;; ++n) {
    const fs::path candidate = fs::path(folder) / (stem + " render " + std::to_string(n) + ".wav");
    if (!fs::exists(candidate, ignored)) return candidate.string();
  }
}

// The WAV sample encoding that keeps the source's depth; sources without one get 24 bits.
int wav_encoding(int source_format) {
  const int sub = source_format & SF_FORMAT_SUBMASK;
  switch (sub) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_S8: return SF_FORMAT_PCM_U8;
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE: return sub;
    default: return SF_FORMAT_PCM_24;
  }
}

bool write_wav(const std::string& path, const std::vector<float>& frames, int channels, int rate, int encoding) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = SF_FORMAT_WAV | encoding;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  const sf_count_t count = static_cast<sf_count_t>(frames.size() / static_cast<size_t>(channels));
  const bool ok = sf_writef_float(file, frames.data(), count) == count;
  return sf_close(file) == 0 && ok;
}

// The active take as it sounds on its own: its audio times take volume, take pan (no
// pan law) and its "Volume" envelope when that is active and has points. Item volume
// and fades stay with the item.
std::vector<float> rendered(const MediaItem_Take* take, int rate, int channels) {
  const double length = take->item->length;
  const size_t count = std::isfinite(length) && length > 0 ? static_cast<size_t>(std::floor(length * rate + 1e-9)) : 0;
  std::vector<float> audio = take_audio(take, 0.0, count, rate, channels);
  const double pan = std::isfinite(take->pan) ? std::clamp(take->pan, -1.0, 1.0) : 0.0;
  std::vector<double> gain(static_cast<size_t>(channels), std::isfinite(take->volume) ? take->volume : 0.0);
  if (channels >= 2) {
    gain[0] *= pan > 0 ? 1.0 - pan : 1.0;
    gain[1] *= pan < 0 ? 1.0 + pan : 1.0;
  }
  const TrackEnvelope* envelope = nullptr;
  for (const TrackEnvelope* e : take->envelopes)
    if (e->name == "Volume" && e->active && !e->points.empty()) envelope = e;
  std::vector<EnvelopePoint> points = envelope ? envelope->points : std::vector<EnvelopePoint>{};
  std::stable_sort(points.begin(), points.end(), [](const EnvelopePoint& a, const EnvelopePoint& b) { return a.time < b.time; });
  const int mode = envelope ? media::scaling_mode(*envelope) : 0;
  const double neutral = envelope ? media::neutral_value(*envelope) : 0.0;
  const double play_rate = std::isfinite(take->play_rate) && take->play_rate > 0 ? take->play_rate : 1.0;
  for (size_t i = 0; i < count; ++i) {
    double factor = 1.0;
    if (envelope) {
      const double take_time = static_cast<double>(i) / rate * play_rate;
      factor = media::scale_from_mode(mode, media::points_value(points, neutral, take_time));
      if (!std::isfinite(factor)) factor = 0.0;
    }
    for (size_t c = 0; c < static_cast<size_t>(channels); ++c) {
      float& sample = audio[i * static_cast<size_t>(channels) + c];
      sample = static_cast<float>(sample * gain[c] * factor);
    }
  }
  return audio;
}

void render_to_new_take(MediaItem* item, ReaProject* p) {
  MediaItem_Take* take = item->active();
  // A test can make the render leave an item as it was, as a failed render does.
  if (!take || session().refused(item, "41999") || !session().is_live(take->source, "PCM_source*")) return;
  const SourceAudio* audio = audio_of(take->source);
  const int channels = take_channels(take);
  if (!audio || channels <= 0 || !(item->length > 0)) return;
  const std::string folder = media_folder(p);
  std::error_code failed;
  if (folder.empty() || (fs::create_directories(folder, failed), failed)) return;
  const std::string path = unique_path(folder, file_stem(take->name));
  if (!write_wav(path, rendered(take, audio->sample_rate, channels), channels, audio->sample_rate,
                 wav_encoding(audio->format)))
    return;
  PCM_source* source = open_file_source(path);
  if (!source) return;
  MediaItem_Take* render = session().add_take(item);
  render->source = source;
  render->name = take->name + " render";
  item->active_take = static_cast<int>(item->takes.size()) - 1;
}

// ---- the take volume envelope ----------------------------------------------------------

void toggle_take_volume_envelope(MediaItem* item) {
  MediaItem_Take* take = item->active();
  // A test can make the toggle leave an item's take as it was.
  if (!take || session().refused(item, "40693")) return;
  for (TrackEnvelope* e : take->envelopes) {
    if (e->name != "Volume") continue;
    if (e->visible) {
      e->visible = false;
    } else {
      e->visible = true;
      e->active = true;
    }
    return;
  }
  TrackEnvelope* e = media::add_take_envelope(take, "Volume");
  e->active = true;
  e->visible = true;
  e->armed = false;
  e->points = {EnvelopePoint{0.0, media::scale_to_mode(media::scaling_mode(*e), 1.0), e->default_shape, 0.0, false}};
}

// ---- selection, insertion, splitting, removal, the cursor ---------------------------------

void select_items(ReaProject* p, bool selected) {
  for (MediaItem* item : session().items_of(p)) item->selected = selected;
}

// Every numbered track; whether the host includes the master is not known, and the
// simulated host leaves it out. The last-touched track stays.
void select_tracks(ReaProject* p, bool selected) {
  if (!selected) p->master->selected = false;
  for (MediaTrack* t : p->tracks) t->selected = selected;
}

void first_selected_as_last_touched(ReaProject* p) {
  for (MediaTrack* t : p->tracks)
    if (t->selected) {
      p->last_touched = t;
      return;
    }
}

// The items of the selected tracks become the selection (others unselected: the
// simulated host's choice).
void select_items_of_selected_tracks(ReaProject* p) {
  for (MediaTrack* t : p->tracks)
    for (MediaItem* item : t->items) item->selected = t->selected;
}

// An empty item over the time selection on the last-touched track, selected, the other
// selected items left as they were. Without a time selection or a last-touched track
// nothing is inserted (simulated host's choice).
void insert_empty_item(ReaProject* p) {
  MediaTrack* t = p->last_touched;
  if (!session().is_live(t, "MediaTrack*") || t->is_master || !(p->selection_end > p->selection_start)) return;
  MediaItem* item = session().add_item(t);
  item->length = p->selection_end - p->selection_start;
  item->selected = true;
  item->position = p->selection_start;
  session().reorder_items(t);
}

// The selected items the edit cursor crosses are split there; both parts stay selected.
// With none selected nothing is split (the host's preference here is not known).
void split_at_edit_cursor(ReaProject* p) {
  auto* split = reinterpret_cast<MediaItem* (*)(MediaItem*, double)>(Host::get().get_func("SplitMediaItem"));
  for (MediaItem* item : selected_items(p))
    if (split && !session().refused(item, "40757")) split(item, p->edit_cursor);
}

// Ripple editing is not modelled: the gaps stay.
void remove_items(ReaProject* p) {
  for (MediaItem* item : selected_items(p)) session().delete_item(item);
}

void go_to_end(ReaProject* p) {
  auto* length = reinterpret_cast<double (*)(ReaProject*)>(Host::get().get_func("GetProjectLength"));
  p->edit_cursor = length ? length(p) : 0.0;
}

// ---- time selection, transport, options --------------------------------------------------

// From the earliest start to the latest end of the selected items; with none selected
// the time selection stays (simulated host's choice).
void time_selection_to_items(ReaProject* p) {
  const std::vector<MediaItem*> items = selected_items(p);
  if (items.empty()) return;
  double start = items.front()->position, end = start;
  for (const MediaItem* item : items) {
    start = std::min(start, static_cast<double>(item->position));
    end = std::max(end, item->position + item->length);
  }
  p->selection_start = start;
  p->selection_end = end;
}

void cursor_to_start_of_items(ReaProject* p) {
  const std::vector<MediaItem*> items = selected_items(p);
  if (items.empty()) return;
  double start = items.front()->position;
  for (const MediaItem* item : items) start = std::min(start, static_cast<double>(item->position));
  p->edit_cursor = std::max(start, 0.0);
}

// The simulated host never plays: starting playback or recording sets the state and
// puts the heard position at the edit cursor, stopping clears it.
constexpr int PLAYING = 1, RECORDING = 5;
void start(ReaProject* p, int state) {
  p->play_state = state;
  p->play_position = p->edit_cursor;
}

template <int Command>
void toggle_option(ReaProject*) {
  bool* on = toggles::option(Command);
  *on = !*on;
}

template <int Command, bool On>
void set_option(ReaProject*) {
  *toggles::option(Command) = On;
}

// ---- tracks ------------------------------------------------------------------------------

void for_tracks(ReaProject* p, void (*each)(MediaTrack&)) {
  for (MediaTrack* t : p->tracks) each(*t);
}

// A new track below the last-touched one (at the end without one), which becomes the only
// selected and the last-touched track.
void insert_new_track(ReaProject* p) {
  MediaTrack* current = session().is_live(p->last_touched, "MediaTrack*") && !p->last_touched->is_master
                            ? p->last_touched
                            : nullptr;
  MediaTrack* track = session().insert_track(p, current ? session().index_of(current) + 1
                                                        : static_cast<int>(p->tracks.size()));
  p->master->selected = false;
  for (MediaTrack* t : p->tracks) t->selected = t == track;
  p->last_touched = track;
}

// A selected track's envelope of that name is shown or hidden; a track without one gets
// it, shown, with one point at the start holding the neutral value.
template <const char* Name>
void toggle_track_envelope(ReaProject* p) {
  for (MediaTrack* t : p->tracks) {
    if (!t->selected) continue;
    const auto found = std::find_if(t->envelopes.begin(), t->envelopes.end(),
                                    [](const TrackEnvelope* e) { return e->name == Name; });
    if (found != t->envelopes.end()) {
      (*found)->visible = !(*found)->visible;
      continue;
    }
    TrackEnvelope* e = session().add_envelope(t, Name);
    e->fader_scaling = e->name == "Volume";
    e->points = {EnvelopePoint{0.0, media::neutral_value(*e), e->default_shape, 0.0, false}};
  }
}
constexpr char VOLUME[] = "Volume", PAN[] = "Pan";

// ---- grouping ----------------------------------------------------------------------------

double group_of(const MediaItem& item) {
  const auto found = item.settings.find("I_GROUPID");
  return found == item.settings.end() ? 0 : found->second;
}

// The selected items (two or more) share a new group number, one above the highest in use.
void group_items(ReaProject* p) {
  const std::vector<MediaItem*> items = selected_items(p);
  if (items.size() < 2) return;
  double highest = 0;
  for (const MediaItem* item : session().items_of(p)) highest = std::max(highest, group_of(*item));
  for (MediaItem* item : items) item->settings["I_GROUPID"] = highest + 1;
}

void select_groups(ReaProject* p) {
  std::vector<double> groups;
  for (const MediaItem* item : selected_items(p))
    if (group_of(*item) != 0) groups.push_back(group_of(*item));
  for (MediaItem* item : session().items_of(p))
    if (std::find(groups.begin(), groups.end(), group_of(*item)) != groups.end()) item->selected = true;
}

// ---- items -------------------------------------------------------------------------------

// Items of the selected tracks that overlap the time selection become the selection; all
// others are unselected (simulated host's choice). Without a time selection nothing is
// selected.
void select_items_in_time_selection(ReaProject* p) {
  for (MediaTrack* t : p->tracks)
    for (MediaItem* item : t->items)
      item->selected = t->selected && item->position < p->selection_end &&
                       item->position + item->length > p->selection_start;
}

// The active take goes; an item left without takes stays as an empty item.
void delete_active_take(MediaItem* item) {
  if (MediaItem_Take* take = item->active()) session().delete_take(take);
}

// The selected items are split at both ends of the time selection where they cross them.
void split_at_time_selection(ReaProject* p) {
  if (!(p->selection_end > p->selection_start)) return;
  auto* split = reinterpret_cast<MediaItem* (*)(MediaItem*, double)>(Host::get().get_func("SplitMediaItem"));
  for (MediaItem* item : selected_items(p)) {
    MediaItem* right = split(item, p->selection_start);
    split(right ? right : item, p->selection_end);
  }
}

// Overlapping selected items on one track get a fade-out and a fade-in over the overlap.
void crossfade_overlaps(ReaProject* p) {
  for (MediaTrack* t : p->tracks) {
    std::vector<MediaItem*> items;
    for (MediaItem* item : t->items)
      if (item->selected) items.push_back(item);
    for (size_t i = 0; i + 1 < items.size(); ++i) {
      MediaItem& left = *items[i];
      MediaItem& right = *items[i + 1];
      const double overlap = std::min(left.position + left.length, right.position + right.length) - right.position;
      if (!(overlap > 0)) continue;
      left.fade_out_len = overlap;
      right.fade_in_len = overlap;
    }
  }
}

// ---- the mouse and the focus -------------------------------------------------------------

// The mouse is where the test placed it (sim.set_mouse); the actions below act on what
// lies under it in the headless layout and change nothing when nothing does.
interface::Hit under_mouse() { return interface::hit(interface::state().mouse_x, interface::state().mouse_y); }

// In the arrange view only, without snapping; never before the project start.
void edit_cursor_to_mouse(ReaProject* p) {
  const interface::Hit h = under_mouse();
  if (h.arrange) p->edit_cursor = std::max(0.0, h.time);
}

// The track under the mouse becomes the only selected track. Whether it becomes the
// current track too is not established; it does not, as selecting never does here.
void select_track_under_mouse(ReaProject* p) {
  MediaTrack* t = under_mouse().track;
  if (!t || t->project != p) return;
  p->master->selected = false;
  for (MediaTrack* other : p->tracks) other->selected = other == t;
}

// The item under the mouse (locked or not) becomes the only selected item.
void select_item_under_mouse(ReaProject* p) {
  MediaItem* hit = interface::item_at(interface::state().mouse_x, interface::state().mouse_y, true);
  if (!hit || hit->track->project != p) return;
  for (MediaItem* item : session().items_of(p)) item->selected = item == hit;
}

// What "remove" removes follows the focus: the selected items, the selected tracks, or
// the selected points of the selected envelope. With no focus known nothing is removed,
// and it is reported.
void remove_by_focus(ReaProject* p) {
  switch (interface::state().cursor_context) {
    case 1: return remove_items(p);
    case 0: {
      const std::vector<MediaTrack*> tracks = p->tracks;
      for (MediaTrack* t : tracks)
        if (t->selected) session().delete_track(t);
      return;
    }
    case 2: {
      TrackEnvelope* e = p->selected_envelope;
      if (!session().is_live(e, "TrackEnvelope*")) return;
      e->points.erase(std::remove_if(e->points.begin(), e->points.end(), [](const EnvelopePoint& pt) { return pt.selected; }),
                      e->points.end());
      return;
    }
    default:
      Host::get().report("action 40697: no focus (GetCursorContext2 is -1); nothing removed");
  }
}

// ---- the entry points ------------------------------------------------------------------

struct Action {
  int id;
  void (*run)(ReaProject*);
};

template <void (*Each)(MediaItem*)>
void on_selected_items(ReaProject* p) {
  for (MediaItem* item : selected_items(p)) Each(item);
}

void render_selected(ReaProject* p) {
  for (MediaItem* item : selected_items(p)) render_to_new_take(item, p);
}

const Action actions[] = {
    {40131, on_selected_items<crop_to_active_take>},  // Take: Crop to active take in items
    {41999, render_selected},                          // Item: Render items to new take
    {40693, on_selected_items<toggle_take_volume_envelope>},  // Take: Toggle take volume envelope
    {40182, [](ReaProject* p) { select_items(p, true); }},     // Item: Select all items
    {40289, [](ReaProject* p) { select_items(p, false); }},    // Item: Unselect all items
    {40296, [](ReaProject* p) { select_tracks(p, true); }},    // Track: Select all tracks
    {40297, [](ReaProject* p) { select_tracks(p, false); }},   // Track: Unselect all tracks
    {40914, first_selected_as_last_touched},  // Track: Set first selected track as last touched track
    {40421, select_items_of_selected_tracks},  // Item: Select all items in track
    {40142, insert_empty_item},                // Insert empty item
    {40757, split_at_edit_cursor},  // Item: Split items at edit cursor (no change selection)
    {40006, remove_items},          // Item: Remove items
    {40042, [](ReaProject* p) { p->edit_cursor = 0; }},  // Transport: Go to start of project
    {40043, go_to_end},                                   // Transport: Go to end of project
    {40290, time_selection_to_items},   // Time selection: Set time selection to items
    {40635, [](ReaProject* p) { p->selection_start = p->selection_end = 0; }},  // Time selection: Remove
    {41173, cursor_to_start_of_items},  // Item navigation: Move cursor to start of items
    {1007, [](ReaProject* p) { start(p, PLAYING); }},   // Transport: Play
    {1013, [](ReaProject* p) { start(p, RECORDING); }},  // Transport: Record
    {1016, [](ReaProject* p) { p->play_state = 0; }},    // Transport: Stop
    {40044, [](ReaProject* p) { p->play_state ? void(p->play_state = 0) : start(p, PLAYING); }},  // Play/stop
    {1068, [](ReaProject* p) { p->repeat = !p->repeat; }},  // Transport: Toggle repeat
    {1156, toggle_option<1156>},          // Options: Toggle item grouping override
    {1157, toggle_option<1157>},          // Options: Toggle snapping
    {41117, toggle_option<41117>},        // Options: Toggle trim behind items when editing
    {41121, set_option<41117, false>},    // Options: Disable trim behind items when editing
    {41120, set_option<41117, true>},     // Options: Enable trim behind items when editing
    {40041, toggle_option<40041>},        // Options: Toggle auto-crossfade on/off
    {40032, group_items},                 // Item grouping: Group items
    {40034, select_groups},               // Item grouping: Select all items in groups
    {40718, select_items_in_time_selection},  // Item: Select all items on selected tracks in time selection
    {40129, on_selected_items<delete_active_take>},  // Take: Delete active take from items
    {40061, split_at_time_selection},     // Item: Split items at time selection
    {41059, crossfade_overlaps},          // Item: Crossfade any overlapping items
    {40001, insert_new_track},            // Track: Insert new track
    {40698, media::copy_items},           // Edit: Copy items
    {42398, media::paste_items},          // Item: Paste items/tracks
    {40058, media::paste_items},          // Item: Paste items/tracks (old-style handling of hidden tracks)
    {40514, edit_cursor_to_mouse},        // View: Move edit cursor to mouse cursor (no snapping)
    {41110, select_track_under_mouse},    // Track: Select track under mouse
    {40528, select_item_under_mouse},     // Item: Select item under mouse cursor
    {40697, remove_by_focus},             // Remove items/tracks/envelope points (depending on focus)
    {40406, toggle_track_envelope<VOLUME>},  // Track: Toggle track volume envelope visible
    {40407, toggle_track_envelope<PAN>},     // Track: Toggle track pan envelope visible
    {40340, [](ReaProject* p) { for_tracks(p, [](MediaTrack& t) { t.solo = 0; }); }},  // Track: Unsolo all tracks
    {40339, [](ReaProject* p) { for_tracks(p, [](MediaTrack& t) { t.mute = 0; }); }},  // Track: Unmute all tracks
    {42406, [](ReaProject* p) { for_tracks(p, [](MediaTrack& t) { t.texts.erase("P_RAZOREDITS_EXT"); }); }},  // Razor edit: Clear all areas
    {40859, [](ReaProject*) { session().set_active(session().new_project()); }},  // New project tab
    // The view and peak files: nothing a script can read changes.
    {40913, [](ReaProject*) {}},  // Track: Vertical scroll selected tracks into view
    {40441, [](ReaProject*) {}},  // Peaks: Rebuild peaks for selected items
};

void Main_OnCommandEx(int command, int flag, ReaProject* proj) {
  log().push_back({command, flag, proj});
  ReaProject* p = live_project(proj, __func__);
  if (!p) return;
  for (const Action& action : actions)
    if (action.id == command) return action.run(p);
  // Reported once per id, however often a script calls it.
  for (size_t i = 0; i + 1 < log().size(); ++i)
    if (log()[i].command == command) return;
  Host::get().report("action " + std::to_string(command) + " is not modelled by the simulated host");
}
void Main_OnCommand(int command, int flag) { Main_OnCommandEx(command, flag, nullptr); }

SIM_HOST_FUNCTION(Main_OnCommandEx, "command,flag,proj");
SIM_HOST_FUNCTION(Main_OnCommand, "command,flag");

}  // namespace
}  // namespace sim
