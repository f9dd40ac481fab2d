/*
 * Reads and writes media item properties (source format, channel mode, name, mute, times, fades,
 * volume, pitch, rate), moves, copies and deletes items, counts and selects the items of a scope,
 * inserts files and delivers a peak profile. Each item form runs its body in `frame`, checks in
 * the order item, take, source, value, and returns `frame`'s result. The `forms` template and the
 * index macros find an item by project, selection or track index inside their own `frame`, then
 * pass it to the item form, which reports a missing item itself. Scopes snapshot their items
 * through `collect`, so deleting or reselecting cannot shift the indices being walked. Inserting
 * depends on the host's edit cursor, track and item selection, and last-touched track, which
 * `insert_here` and `insert_on_track` change around `InsertMedia` and then restore.
 */
#include "api/mediaItem.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "api/cursol.h"
#include "object/mx_Path.h"
#include "plugin/api_registry.h"
#include "plugin/mx_error.h"
#include "plugin/project_check.h"
#include "utility/mx_utility.h"

namespace mx_api::mediaItem {

using namespace mx_error;
using mx_plugin::checked_project;
using mx_api::cursol::frame_rate;
using mx_api::cursol::seconds_to_frames;

namespace {

// Sizes of the fixed buffers used to store a take name, to read a source type and to copy a take
// name; the two buffers the host fills are zeroed and their last byte forced to '\0', so a
// completely filled buffer still ends as a string.
constexpr int NAME_BUFFER = 1024;
constexpr int TYPE_BUFFER = 1024;
constexpr int TAKE_NAME_BUFFER = 4096;

// --- Checks, in the order every item operation makes them: item, take, source, value.

MediaItem* live_item(MediaItem* item) {
  // Returns the item it checked, so the check can wrap an argument inline, as in
  // `GetActiveTake(live_item(item))`.
  if (!mx_plugin::is_live_object(item, "MediaItem*")) raise(ERR_INVALID_MEDIA_ITEM);
  return item;
}

// A track lookup that found no live track ends here with ERR_INVALID_TRACK, which is how a bad
// track index is reported rather than as a bad item.
MediaTrack* live_track(MediaTrack* track) {
  if (!mx_plugin::is_live_object(track, "MediaTrack*")) raise(ERR_INVALID_TRACK);
  return track;
}

// The item is checked before the host is asked for its take; an item with no active take raises
// ERR_NO_ACTIVE_TAKE.
MediaItem_Take* active_take(MediaItem* item) {
  MediaItem_Take* take = GetActiveTake(live_item(item));
  if (!take) raise(ERR_NO_ACTIVE_TAKE);
  return take;
}

// Always reached through `active_take`, so a take without a source is reported only after the item
// and take have passed.
PCM_source* source_of(MediaItem_Take* take) {
  PCM_source* source = GetMediaItemTake_Source(take);
  if (!source) raise(ERR_NO_SOURCE);
  return source;
}

// A time, length, pitch or rate the host is asked to store.
double finite(double value) {
  // NaN and both infinities raise ERR_INVALID_VALUE; any narrower range, such as non-negative, is
  // checked by the caller.
  if (!std::isfinite(value)) raise(ERR_INVALID_VALUE);
  return value;
}

ReaProject* project_of(MediaTrack* track) {
  // The host reports the track's project pointer as a number in a double; it is turned back into a
  // pointer through a 64-bit integer.
  return reinterpret_cast<ReaProject*>(static_cast<uint64_t>(GetMediaTrackInfo_Value(track, "P_PROJECT")));
}

// --- Host values.

double item_value(MediaItem* item, const char* key) { return GetMediaItemInfo_Value(item, key); }
// These readers check nothing; every caller has already run `live_item` or `active_take` on what
// it passes.
double take_value(MediaItem_Take* take, const char* key) { return GetMediaItemTakeInfo_Value(take, key); }

void set_item(MediaItem* item, const char* key, double value) {
  // Stops the operation at the first refused field, unlike `all_fields`, which keeps going.
  if (!SetMediaItemInfo_Value(item, key, value)) raise(ERR_SET_FAILED);
}
void set_take(MediaItem_Take* take, const char* key, double value) {
  if (!SetMediaItemTakeInfo_Value(take, key, value)) raise(ERR_SET_FAILED);
}

// Operations that store several fields try every one; a refusal is reported once the
// others are done.
class all_fields {
 public:
  // `refused_` is sticky: a single false from the host marks the whole group as refused, whatever
  // later fields do.
  void item(MediaItem* item, const char* key, double value) { refused_ |= !SetMediaItemInfo_Value(item, key, value); }
  void take(MediaItem_Take* take, const char* key, double value) {
    refused_ |= !SetMediaItemTakeInfo_Value(take, key, value);
  }
  // Reads `key` from the source item and stores it under the same key on the target, counting a
  // refused store like any other.
  void copy(MediaItem* from, MediaItem* to, const char* key) { item(to, key, item_value(from, key)); }
  void copy(MediaItem_Take* from, MediaItem_Take* to, const char* key) { take(to, key, take_value(from, key)); }
  // Records the outcome of any step that reports success as a bool, such as a created take or a
  // stored name.
  void note(bool done) { refused_ |= !done; }
  // Raises `code` once, however many fields were refused; callers make it their last step, after
  // `UpdateArrange`, so the fields that were stored are still shown.
  void report(mx_errorCode code) const {
    if (refused_) raise(code);
  }

 private:
  bool refused_ = false;
};

// For example, an item at 2.0 s with a length of 1.5 s ends at 3.5 s.
double end_time(MediaItem* item) { return item_value(item, "D_POSITION") + item_value(item, "D_LENGTH"); }
// The frame rate is taken from the item's own project, so items in different projects can convert
// the same time differently.
int item_frames(MediaItem* item, double seconds) { return seconds_to_frames(frame_rate(GetItemProjectContext(item)), seconds); }

// --- The addressing forms: each finds the item and hands it to the item form, which
// makes every check of its own; a bad project or track is reported here.

template <auto ItemForm, class Signature = decltype(ItemForm)>
struct forms;
// Only item forms that return bool and take the item first are matched; `A...` are the remaining
// parameters, passed through unchanged.
template <auto ItemForm, class... A>
struct forms<ItemForm, bool (*)(MediaItem*, A...)> {
  template <class Find>
  static bool through(Find find, A... a) {
    MediaItem* item = nullptr;
    // Finding runs in its own `frame`, so a bad project or track ends the call with false here and
    // the item form never runs; a null item found by an out-of-range index still goes on to the
    // item form, whose `live_item` reports it.
    if (!frame([&] { item = find(); })) return false;
    return ItemForm(item, a...);
  }
  static bool all(ReaProject* projID, int itemID, A... a) {
    // `itemID` counts among all items of the checked project.
    return through([&] { return GetMediaItem(checked_project(projID), itemID); }, a...);
  }
  static bool selected(ReaProject* projID, int selectItemID, A... a) {
    return through([&] { return GetSelectedMediaItem(checked_project(projID), selectItemID); }, a...);
  }
  static bool on_track(ReaProject* projID, int trackID, int itemID, A... a) {
    // `live_track` reports a bad track index as ERR_INVALID_TRACK before the item index is looked
    // at.
    return through([&] { return GetTrackMediaItem(live_track(GetTrack(checked_project(projID), trackID)), itemID); },
                   a...);
  }
  static bool on_selected_track(ReaProject* projID, int selectTrackID, int itemID, A... a) {
    return through(
        [&] { return GetTrackMediaItem(live_track(GetSelectedTrack(checked_project(projID), selectTrackID)), itemID); },
        a...);
  }
};

// --- Counting and collecting the items of a scope.

struct scope {
  // The count as the host gave it when the scope was built; `collect` may return fewer items if
  // `nth` yields null.
  int count;
  // A captureless lambda turned into a function pointer; it casts `owner` back to the project or
  // track it came from.
  MediaItem* (*nth)(const void* owner, int i);
  // The project from `checked_project`, or the track, which `track_items` checks only when
  // counting.
  const void* owner;
};

scope all_items(ReaProject* projID) {
  // The project is resolved once, so the count and every later lookup use the same one.
  ReaProject* project = checked_project(projID);
  return {CountMediaItems(project),
          [](const void* p, int i) { return GetMediaItem(static_cast<ReaProject*>(const_cast<void*>(p)), i); },
          project};
}
scope selected_items(ReaProject* projID) {
  ReaProject* project = checked_project(projID);
  return {CountSelectedMediaItems(project),
          [](const void* p, int i) { return GetSelectedMediaItem(static_cast<ReaProject*>(const_cast<void*>(p)), i); },
          project};
}
scope track_items(MediaTrack* track) {
  // `live_track` runs before the count, so a dead track raises ERR_INVALID_TRACK instead of being
  // counted.
  return {CountTrackMediaItems(live_track(track)),
          [](const void* t, int i) { return GetTrackMediaItem(static_cast<MediaTrack*>(const_cast<void*>(t)), i); },
          track};
}

std::vector<MediaItem*> collect(const scope& s) {
  std::vector<MediaItem*> items;
  // A negative count is clamped to zero before reserving, so a scope with no items reserves
  // nothing.
  items.reserve(static_cast<size_t>(std::max(s.count, 0)));
  for (int i = 0; i < s.count; ++i)
    if (MediaItem* item = s.nth(s.owner, i)) items.push_back(item);
  return items;
}

bool type_matches(MediaItem* item, const std::string& wanted) {
  // An item without an active take or without a source never matches.
  MediaItem_Take* take = GetActiveTake(item);
  PCM_source* source = take ? GetMediaItemTake_Source(take) : nullptr;
  if (!source) return false;
  char type[TYPE_BUFFER] = {};
  GetMediaSourceType(source, type, TYPE_BUFFER);
  type[TYPE_BUFFER - 1] = '\0';
  // A wanted type of WAV also matches a source whose type is WAVE; both comparisons ignore case.
  return mx_utility::Stricmp(wanted.c_str(), type) ||
         (mx_utility::Stricmp(type, "WAVE") && mx_utility::Stricmp(wanted.c_str(), "WAV"));
}

bool count_types(const scope& s, const char* type, int* countOut, int* typeCountOut) {
  const std::string wanted = mx_utility::text(type);
  int matching = 0;
  // An empty type counts every item of the scope without looking at any, so `typeCountOut` equals
  // `countOut`.
  if (wanted.empty()) {
    matching = s.count;
  } else {
    for (MediaItem* item : collect(s)) matching += type_matches(item, wanted) ? 1 : 0;
  }
  // `countOut` gets the scope's count, even when some index returned no item; the function returns
  // true, as every failure is raised earlier.
  put(countOut, s.count);
  put(typeCountOut, matching);
  return true;
}

// Deletes from the last item to the first; a refusal is reported after the others.
void delete_all(const scope& s) {
  // An empty scope returns before collecting or refreshing anything.
  if (s.count <= 0) return;
  // The items are snapshotted first, because each deletion shifts the host's indices.
  const std::vector<MediaItem*> items = collect(s);
  std::vector<MediaTrack*> tracks;
  tracks.reserve(items.size());
  // Each item's track is read before any deletion, while every item pointer is still valid.
  for (MediaItem* item : items) tracks.push_back(GetMediaItem_Track(item));
  all_fields deleted;
  // `i-- > 0` visits indices size-1 down to 0 and stops without wrapping the unsigned counter.
  for (size_t i = items.size(); i-- > 0;) deleted.note(DeleteTrackMediaItem(tracks[i], items[i]));
  UpdateArrange();
  // Reported after `UpdateArrange`, so the deletions that succeeded are shown.
  deleted.report(ERR_DELETE_FAILED);
}

// --- Inserting a file where the host's edit cursor and current track are.

// The host selects only the item it inserts; the earlier selection is put back after.
MediaItem* insert_here(ReaProject* project, const std::string& filePath) {
  // The current selection is kept and cleared, so that after inserting, the only selected item,
  // index 0, is the new one.
  const std::vector<MediaItem*> kept = collect(selected_items(project));
  for (MediaItem* item : kept) SetMediaItemSelected(item, false);
  // Mode 0 is passed to `InsertMedia`; a zero result counts as failure and yields a null item.
  const bool inserted = InsertMedia(filePath.c_str(), 0) != 0;
  MediaItem* item = inserted ? GetSelectedMediaItem(project, 0) : nullptr;
  // The kept items are reselected while the new item stays selected as well.
  for (MediaItem* k : kept) SetMediaItemSelected(k, true);
  return item;
}

// The new take is named after the file, with its extension.
MediaItem* named(MediaItem* item, const std::string& filePath) {
  // A failed insert arrives here as null and is reported as ERR_INVALID_MEDIA_ITEM.
  if (!item) raise(ERR_INVALID_MEDIA_ITEM);
  const mx_object::mx_Path path(filePath);
  // `SetMediaItemName` runs its own `frame`; its false ends this operation with the error that
  // call already reported.
  if (!SetMediaItemName(item, path.FileName().value.c_str())) fail_as_reported();
  return item;
}

constexpr int SET_FIRST_SELECTED_TRACK_AS_LAST_TOUCHED = 40914;

// Inserts on `track` after `place_cursor(project)` put the edit cursor; the track
// selection is restored around it.
template <class PlaceCursor>
MediaItem* insert_on_track(MediaTrack* track, const char* filePath, PlaceCursor place_cursor) {
  // Returns null when any step raises.
  return frame<MediaItem*>(nullptr, [&] {
    // The track is checked before its project is read from it.
    ReaProject* project = project_of(live_track(track));
    // The host inserts files into the active project only: a track of a background tab
    // would send the file to another project's current track.
    if (project != EnumProjects(-1, nullptr, 0)) raise(ERR_INVALID_TRACK);
    const std::string path = mx_utility::text(filePath);
    // The cursor setter runs in its own `frame`; its false means it has already reported why.
    if (!place_cursor(project)) fail_as_reported();
    // Snapshot of the track selection, so it can be put back after `SetOnlyTrackSelected` clears
    // it.
    std::vector<MediaTrack*> kept;
    const int selected = CountSelectedTracks(project);
    for (int i = 0; i < selected; ++i)
      if (MediaTrack* t = GetSelectedTrack(project, i)) kept.push_back(t);
    SetOnlyTrackSelected(track);
    // Inserting goes to the last-touched track; whether selecting a track touches it is
    // not the same in every host version, so the host's own action makes sure.
    Main_OnCommandEx(SET_FIRST_SELECTED_TRACK_AS_LAST_TOUCHED, 0, project);
    MediaItem* item = insert_here(project, path);
    // The target is deselected and the kept tracks reselected, so the target ends selected only if
    // it was selected before.
    SetTrackSelected(track, false);
    for (MediaTrack* t : kept) SetTrackSelected(t, true);
    // Naming comes after the selections are restored, so a failed insert is reported with the
    // selection already put back.
    return named(item, path);
  });
}

}  // namespace

// For each line of `name`, cuts from the first dot on that line to the line's end and keeps the
// line breaks. For "take.wav\nmix." the first line has its dot at 4 and its end at 8, so "take" is
// kept; the second line's dot is its last character, so "mix." stays whole, giving "take\nmix.". A
// leading dot, as in ".wav", leaves an empty line.
std::string without_extension(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  size_t line = 0;
  while (line < name.size()) {
    size_t end = name.find_first_of("\r\n", line);
    if (end == std::string::npos) end = name.size();
    // The search may find a dot on a later line; `dot < end` then rejects it for this line.
    size_t dot = name.find('.', line);
    // The dot must have at least one character of its own line after it.
    const size_t cut = dot < end && dot + 1 < end ? dot : end;
    out.append(name, line, cut - line);
    // The break character itself is kept; with "\r\n" the '\n' ends an empty line of its own on
    // the next pass.
    if (end < name.size()) out += name[end];
    line = end + 1;
  }
  return out;
}

// --- Properties, item form. Each says only its own conversion.

bool GetMediaItemBitRate(MediaItem* item, int* bitRateOut) {
  // The bit depth comes from the active take's source, not from the item.
  return frame([&] { put(bitRateOut, source_of(active_take(item))->GetBitsPerSample()); });
}

bool GetMediaItemSampleRate(MediaItem* item, int* sampleRateOut) {
  return frame([&] { put(sampleRateOut, GetMediaSourceSampleRate(source_of(active_take(item)))); });
}

bool GetMediaItemNumChannels(MediaItem* item, int* numChannelsOut) {
  return frame([&] {
    MediaItem_Take* take = active_take(item);
    const int channels = GetMediaSourceNumChannels(source_of(take));
    const double mode = take_value(take, "I_CHANMODE");
    // Normal and reversed stereo play every channel, a downmix or a single channel one,
    // a channel pair two.
    put(numChannelsOut, channels == 1 ? 1 : mode <= 1 ? channels : mode < 67 ? 1 : 2);
  });
}

bool GetMediaItemChannelMode(MediaItem* item, int* chanModeOut) {
  return frame([&] { put(chanModeOut, static_cast<int>(take_value(active_take(item), "I_CHANMODE"))); });
}

bool SetMediaItemChannelMode(MediaItem* item, int setChanMode) {
  return frame([&] {
    // The mode is not range-checked here; a value the host refuses raises ERR_SET_FAILED.
    set_take(active_take(item), "I_CHANMODE", setChanMode);
    UpdateArrange();
  });
}

bool GetMediaItemName(MediaItem* item, char* nameOut, int nameOut_sz) {
  return frame([&] {
    // The take's name with its extension cut per line by `without_extension`.
    const std::string name = mx_utility::text(GetTakeName(active_take(item)));
    mx_utility::strcpy(nameOut, nameOut_sz, without_extension(name));
  });
}

bool SetMediaItemName(MediaItem* item, const char* setName) {
  return frame([&] {
    MediaItem_Take* take = active_take(item);
    char name[NAME_BUFFER];
    // The name is copied into a writable buffer, since the host's string call takes a mutable
    // `char*`.
    mx_utility::strcpy(name, NAME_BUFFER, mx_utility::text(setName));
    if (!GetSetMediaItemTakeInfo_String(take, "P_NAME", name, true)) raise(ERR_SET_FAILED);
  });
}

bool GetMediaItemMute(MediaItem* item, bool* muteOut) {
  // Any nonzero B_MUTE reads as muted.
  return frame([&] { put(muteOut, item_value(live_item(item), "B_MUTE") != 0.0); });
}

bool SetMediaItemMute(MediaItem* item, bool setMute) {
  return frame([&] {
    set_item(live_item(item), "B_MUTE", setMute ? 1.0 : 0.0);
    UpdateArrange();
  });
}

bool GetMediaItemStartTimeSeconds(MediaItem* item, double* startTimeOut) {
  return frame([&] { put(startTimeOut, item_value(live_item(item), "D_POSITION")); });
}

bool GetMediaItemStartTimeFrame(MediaItem* item, int* startFrameOut) {
  // `live_item` runs while the argument is evaluated, before `item_frames` asks for the item's
  // project.
  return frame([&] { put(startFrameOut, item_frames(item, item_value(live_item(item), "D_POSITION"))); });
}

bool SetMediaItemStartTimeSeconds(MediaItem* item, double setStartTime) {
  return frame([&] {
    live_item(item);
    // Written as `!(x >= 0.0)` after `finite`, so a negative time such as -0.5 raises
    // ERR_INVALID_VALUE.
    if (!(finite(setStartTime) >= 0.0)) raise(ERR_INVALID_VALUE);
    set_item(item, "D_POSITION", setStartTime);
  });
}

// The frame rate is that of the item's own project, as when the position is read.
bool SetMediaItemStartTimeFrame(MediaItem* item, double setStartFrame) {
  return frame([&] {
    live_item(item);
    if (!(finite(setStartFrame) >= 0.0)) raise(ERR_INVALID_VALUE);
    // Fractional frames are accepted; at a frame rate of 30, frame 90 stores a position of 3.0 s.
    set_item(item, "D_POSITION", setStartFrame / frame_rate(GetItemProjectContext(item)));
  });
}

bool GetMediaItemLength(MediaItem* item, double* lengthOut) {
  return frame([&] { put(lengthOut, item_value(live_item(item), "D_LENGTH")); });
}

bool GetMediaItemEndTime(MediaItem* item, double* endTimeOut) {
  return frame([&] { put(endTimeOut, end_time(live_item(item))); });
}

bool GetMediaItemEndTimeFrame(MediaItem* item, int* endFrameOut) {
  return frame([&] { put(endFrameOut, item_frames(item, end_time(live_item(item)))); });
}

bool GetMediaItemFade(MediaItem* item, int* fadeInShapeOut, double* fadeInLenOut, int* fadeOutShapeOut,
                      double* fadeOutLenOut) {
  return frame([&] {
    live_item(item);
    // Both lengths are rounded to two decimal places before being handed out.
    const double in_len = mx_utility::round(item_value(item, "D_FADEINLEN"), 2);
    const double out_len = mx_utility::round(item_value(item, "D_FADEOUTLEN"), 2);
    put(fadeInShapeOut, static_cast<int>(item_value(item, "C_FADEINSHAPE")));
    put(fadeInLenOut, in_len);
    put(fadeOutShapeOut, static_cast<int>(item_value(item, "C_FADEOUTSHAPE")));
    put(fadeOutLenOut, out_len);
  });
}

bool SetMediaItemFade(MediaItem* item, int setFadeInShape, double setFadeInLen, int setFadeOutShape,
                      double setFadeOutLen) {
  return frame([&] {
    live_item(item);
    // Both lengths are checked before anything is stored, so an invalid length changes nothing;
    // the shapes are passed to the host unchecked.
    finite(setFadeInLen);
    finite(setFadeOutLen);
    // All four fields are tried, and a refusal is raised only after the arrange view has been
    // refreshed.
    all_fields fields;
    fields.item(item, "C_FADEINSHAPE", setFadeInShape);
    fields.item(item, "C_FADEOUTSHAPE", setFadeOutShape);
    fields.item(item, "D_FADEINLEN", setFadeInLen);
    fields.item(item, "D_FADEOUTLEN", setFadeOutLen);
    UpdateArrange();
    fields.report(ERR_SET_FAILED);
  });
}

bool GetMediaItemVolume(MediaItem* item, double* volumeOut) {
  // The linear D_VOL value is converted to dB and rounded to two places.
  return frame([&] { put(volumeOut, mx_utility::round(mx_utility::to_dB(item_value(live_item(item), "D_VOL")), 2)); });
}

// Silence (-inf dB) is a volume; no level or an infinitely loud one is not.
bool SetMediaItemVolume(MediaItem* item, double setVolume) {
  return frame([&] {
    live_item(item);
    // Negative infinity is let through and is stored as silence; NaN and positive infinity are
    // refused.
    if (std::isnan(setVolume) || setVolume == std::numeric_limits<double>::infinity()) raise(ERR_INVALID_VALUE);
    set_item(item, "D_VOL", mx_utility::to_reaper_volume(setVolume));
    UpdateArrange();
  });
}

bool SetMediaItemAddVolume(MediaItem* item, double addVolume) {
  return frame([&] {
    live_item(item);
    // The sum is worked out in dB: -6 dB plus 3 gives -3 dB. A silent item stays silent when added
    // to, while silence plus +inf gives NaN and is refused.
    const double level = mx_utility::to_dB(item_value(item, "D_VOL")) + addVolume;
    if (std::isnan(level) || level == std::numeric_limits<double>::infinity()) raise(ERR_INVALID_VALUE);
    set_item(item, "D_VOL", mx_utility::to_reaper_volume(level));
    UpdateArrange();
  });
}

bool GetMediaItemPitch(MediaItem* item, double* pitchOut) {
  return frame([&] { put(pitchOut, take_value(active_take(item), "D_PITCH")); });
}

bool SetMediaItemPitch(MediaItem* item, double setPitch) {
  return frame([&] {
    MediaItem_Take* take = active_take(item);
    // The pitch is checked as finite before the host stores it.
    set_take(take, "D_PITCH", finite(setPitch));
    UpdateArrange();
  });
}

bool SetMediaItemAddPitch(MediaItem* item, double addPitch) {
  return frame([&] {
    MediaItem_Take* take = active_take(item);
    // The sum is checked, so an addition that overflows to infinity is refused and the old pitch
    // stays.
    set_take(take, "D_PITCH", finite(take_value(take, "D_PITCH") + addPitch));
    UpdateArrange();
  });
}

bool GetMediaItemRate(MediaItem* item, double* rateOut) {
  return frame([&] { put(rateOut, take_value(active_take(item), "D_PLAYRATE")); });
}

// Keeps the played part of the source: the length and the fades scale with the rate.
bool SetMediaItemRate(MediaItem* item, double setRate) {
  return frame([&] {
    MediaItem_Take* take = active_take(item);
    const double old_rate = take_value(take, "D_PLAYRATE");
    // Both rates must be positive, which also keeps `k` away from a division by zero.
    if (!(finite(setRate) > 0.0) || !(old_rate > 0.0)) raise(ERR_INVALID_VALUE);
    // With an old rate of 1.0 and a new rate of 2.0, `k` is 2, so a 4 s item becomes 2 s long and
    // each fade is halved.
    const double k = setRate / old_rate;
    all_fields fields;
    fields.item(item, "D_LENGTH", item_value(item, "D_LENGTH") / k);
    fields.take(take, "D_PLAYRATE", setRate);
    fields.item(item, "D_FADEINLEN", item_value(item, "D_FADEINLEN") / k);
    fields.item(item, "D_FADEOUTLEN", item_value(item, "D_FADEOUTLEN") / k);
    UpdateArrange();
    fields.report(ERR_SET_FAILED);
  });
}

// --- Arrangement, item form.

bool DeleteMediaItem(MediaItem* item) {
  return frame([&] {
    // The item's track is read from the checked item before the host deletes it from that track.
    if (!DeleteTrackMediaItem(GetMediaItem_Track(live_item(item)), item)) raise(ERR_DELETE_FAILED);
    UpdateArrange();
  });
}

// The target track counts in the item's own project.
bool SetMediaItemMoveToTrack(MediaItem* item, int toTrackID) {
  return frame([&] {
    // `toTrackID` counts tracks of the item's own project; an index that names none raises
    // ERR_INVALID_TRACK.
    MediaTrack* track = live_track(GetTrack(GetItemProjectContext(live_item(item)), toTrackID));
    if (!MoveMediaItemToTrack(item, track)) raise(ERR_MOVE_FAILED);
    UpdateArrange();
  });
}

// A new item on the target track at `position` with the item's settings and a copy of its
// active take, which gets its own copy of the source.
bool SetMediaItemActiveTakeCopy(MediaItem* item, int toTrackID, double position) {
  return frame([&] {
    // Item, track and position are all checked before the new item is created; once it exists,
    // later refusals do not remove it but are reported after every field is tried.
    MediaTrack* track = live_track(GetTrack(GetItemProjectContext(live_item(item)), toTrackID));
    finite(position);
    MediaItem* copy = AddMediaItemToTrack(track);
    if (!copy) raise(ERR_SET_FAILED);
    all_fields fields;
    // Length and position are stored before the copied settings.
    fields.item(copy, "D_LENGTH", item_value(item, "D_LENGTH"));
    fields.item(copy, "D_POSITION", position);
    for (const char* key : {"C_FADEINSHAPE", "C_FADEOUTSHAPE", "D_FADEINLEN", "D_FADEOUTLEN", "B_MUTE",
                            "B_MUTE_ACTUAL", "B_LOOPSRC", "C_LOCK", "D_VOL"})
      fields.copy(item, copy, key);
    // An item without an active take gives a copy with no take.
    if (MediaItem_Take* take = GetActiveTake(item)) {
      MediaItem_Take* new_take = AddTakeToMediaItem(copy);
      fields.note(new_take != nullptr);
      if (new_take) {
        for (const char* key : {"D_STARTOFFS", "D_PAN", "D_PLAYRATE", "D_PITCH", "B_PPITCH", "I_CHANMODE", "I_PITCHMODE"})
          fields.copy(take, new_take, key);
        char name[TAKE_NAME_BUFFER] = {};
        // The name is read into the zeroed buffer and terminated, since the host may fill it
        // completely.
        GetSetMediaItemTakeInfo_String(take, "P_NAME", name, false);
        name[TAKE_NAME_BUFFER - 1] = '\0';
        fields.note(GetSetMediaItemTakeInfo_String(new_take, "P_NAME", name, true));
        if (PCM_source* source = GetMediaItemTake_Source(take)) {
          // The new take gets its own duplicate of the source rather than sharing the original's
          // pointer.
          PCM_source* own = source->Duplicate();
          fields.note(own != nullptr);
          if (own) {
            // Called with null, this reads the source the new take already has, so it can be
            // destroyed once the duplicate is in place.
            auto* old = static_cast<PCM_source*>(GetSetMediaItemTakeInfo(new_take, "P_SOURCE", nullptr));
            GetSetMediaItemTakeInfo(new_take, "P_SOURCE", own);
            PCM_Source_Destroy(old);
          }
        }
      }
    }
    UpdateArrange();
    fields.report(ERR_SET_FAILED);
  });
}

// --- The four index forms of every family above.

#define MX_DEFINE_FORMS(Verb, Property, Params, Args)                                                         \
  bool Verb##Media##Property(ReaProject* projID, int itemID MX_NATIVE_TAIL Params) {                        \
    return forms<&Verb##MediaItem##Property>::all(projID, itemID MX_NATIVE_TAIL Args);                     \
  }                                                                                                          \
  bool Verb##SelectedMedia##Property(ReaProject* projID, int selectItemID MX_NATIVE_TAIL Params) {          \
    return forms<&Verb##MediaItem##Property>::selected(projID, selectItemID MX_NATIVE_TAIL Args);          \
  }                                                                                                          \
  bool Verb##TrackMedia##Property(ReaProject* projID, int trackID, int itemID MX_NATIVE_TAIL Params) {      \
    return forms<&Verb##MediaItem##Property>::on_track(projID, trackID, itemID MX_NATIVE_TAIL Args);       \
  }                                                                                                          \
  bool Verb##SelectedTrackMedia##Property(ReaProject* projID, int selectTrackID, int itemID MX_NATIVE_TAIL Params) { \
    return forms<&Verb##MediaItem##Property>::on_selected_track(projID, selectTrackID, itemID MX_NATIVE_TAIL Args); \
  }
// Every family named by `MX_MEDIA_ITEM_FAMILIES` gets four functions here: by index among all
// items, among selected items, on a track and on a selected track, each passing through `forms` to
// that family's item form.
MX_MEDIA_ITEM_FAMILIES(MX_DEFINE_FORMS)
#undef MX_DEFINE_FORMS

// --- Lookups and counters.

MediaItem* GetMediaItemSelect(ReaProject* projID, int itemID, int itemType) {
  // Returns null on any raised error.
  return frame<MediaItem*>(nullptr, [&] {
    MediaItem* item = nullptr;
    switch (itemType) {
      case 0: item = GetMediaItem(checked_project(projID), itemID); break;
      case 1: item = GetSelectedMediaItem(checked_project(projID), itemID); break;
      // Only 0 (all items) and 1 (selected items) are accepted; any other type raises
      // ERR_INVALID_SELECT_TYPE.
      default: raise(ERR_INVALID_SELECT_TYPE);
    }
    // An index that names no item raises ERR_INVALID_MEDIA_ITEM.
    if (!item) raise(ERR_INVALID_MEDIA_ITEM);
    return item;
  });
}

// A track index that names no track finds no item.
MediaItem* GetMediaTrackItemSelect(ReaProject* projID, int trackID, int itemID, int trackType) {
  return frame<MediaItem*>(nullptr, [&] {
    MediaTrack* track = nullptr;
    switch (trackType) {
      case 0: track = GetTrack(checked_project(projID), trackID); break;
      case 1: track = GetSelectedTrack(checked_project(projID), trackID); break;
      default: raise(ERR_INVALID_SELECT_TYPE);
    }
    // A track index that names no track is reported as ERR_INVALID_MEDIA_ITEM, not
    // ERR_INVALID_TRACK.
    MediaItem* item = mx_plugin::is_live_object(track, "MediaTrack*") ? GetTrackMediaItem(track, itemID) : nullptr;
    if (!item) raise(ERR_INVALID_MEDIA_ITEM);
    return item;
  });
}

bool GetMediaTypeCount(ReaProject* projID, const char* type, int* countOut, int* typeCountOut) {
  return frame([&] { count_types(all_items(projID), type, countOut, typeCountOut); });
}
bool GetSelectedMediaTypeCount(ReaProject* projID, const char* type, int* countOut, int* typeCountOut) {
  return frame([&] { count_types(selected_items(projID), type, countOut, typeCountOut); });
}
bool GetTrackItemMediaTypeCount(MediaTrack* track, const char* type, int* countOut, int* typeCountOut) {
  return frame([&] { count_types(track_items(track), type, countOut, typeCountOut); });
}
bool GetTrackMediaTypeCount(ReaProject* projID, int trackID, const char* type, int* countOut, int* typeCountOut) {
  // An index naming no track reaches `track_items`, whose `live_track` raises ERR_INVALID_TRACK.
  return frame([&] { count_types(track_items(GetTrack(checked_project(projID), trackID)), type, countOut, typeCountOut); });
}
bool GetSelectedTrackMediaTypeCount(ReaProject* projID, int selectTrackID, const char* type, int* countOut,
                                    int* typeCountOut) {
  return frame([&] {
    count_types(track_items(GetSelectedTrack(checked_project(projID), selectTrackID)), type, countOut, typeCountOut);
  });
}

// --- Deleting every item of a scope.

bool DeleteAllMedia(ReaProject* projID) {
  // Deletes every item of the checked project, from the last to the first.
  return frame([&] { delete_all(all_items(projID)); });
}
bool DeleteAllSelectedMedia(ReaProject* projID) {
  return frame([&] { delete_all(selected_items(projID)); });
}
// A track index that names no track deletes nothing.
bool DeleteAllTrackMedia(ReaProject* projID, int trackID) {
  return frame([&] {
    MediaTrack* track = GetTrack(checked_project(projID), trackID);
    // Unlike the type counters, these succeed without deleting anything when the track index names
    // no track.
    if (mx_plugin::is_live_object(track, "MediaTrack*")) delete_all(track_items(track));
  });
}
bool DeleteAllSelectedTrackMedia(ReaProject* projID, int selectTrackID) {
  return frame([&] {
    MediaTrack* track = GetSelectedTrack(checked_project(projID), selectTrackID);
    if (mx_plugin::is_live_object(track, "MediaTrack*")) delete_all(track_items(track));
  });
}

// --- Selecting.

bool SetMediaSelected(ReaProject* projID, int itemID, bool setSelect) {
  return frame([&] {
    // An index that names no item raises ERR_INVALID_MEDIA_ITEM.
    SetMediaItemSelected(live_item(GetMediaItem(checked_project(projID), itemID)), setSelect);
    UpdateArrange();
  });
}

bool SetTrackMediaSelected(ReaProject* projID, int trackID, int itemID, bool setSelect) {
  return frame([&] {
    // The track is checked before the item index on it is looked at.
    MediaTrack* track = live_track(GetTrack(checked_project(projID), trackID));
    SetMediaItemSelected(live_item(GetTrackMediaItem(track, itemID)), setSelect);
    UpdateArrange();
  });
}

bool SetAllMediaSelected(ReaProject* projID, bool setSelect) {
  return frame([&] {
    int count = 0;
    // An empty type makes `GetMediaTypeCount` count without matching; each index is then selected
    // through `SetMediaSelected`, whose result this loop does not look at.
    if (!GetMediaTypeCount(projID, "", &count, nullptr)) fail_as_reported();
    for (int i = 0; i < count; ++i) SetMediaSelected(projID, i, setSelect);
  });
}

bool GetSelectedMediaItems(ReaProject* projID, std::vector<MediaItem*>& itemsOut) {
  return frame([&] {
    const std::vector<MediaItem*> items = collect(selected_items(projID));
    // Appends to `itemsOut` without clearing it first.
    itemsOut.insert(itemsOut.end(), items.begin(), items.end());
  });
}

// An item that no longer exists is skipped and reported after the others are done.
bool SelectMediaItems(std::vector<MediaItem*> items, bool setSelect) {
  return frame([&] {
    bool skipped = false;
    for (MediaItem* item : items) {
      // Each item is checked on its own, so the live items are selected even when some are not.
      if (mx_plugin::is_live_object(item, "MediaItem*")) SetMediaItemSelected(item, setSelect);
      else skipped = true;
    }
    if (skipped) raise(ERR_INVALID_MEDIA_ITEM);
  });
}

// --- Inserting files.

MediaItem* InsertMediaOutItem(ReaProject* projID, const char* filePath) {
  return frame<MediaItem*>(nullptr, [&] {
    const std::string path = mx_utility::text(filePath);
    // The file goes where the host's edit cursor and last-touched track are in the checked
    // project, and the new take is named after the file.
    return named(insert_here(checked_project(projID), path), path);
  });
}

MediaItem* InsertMediaTrackItemSecond(MediaTrack* track, const char* filePath, int startEndType, double position) {
  return insert_on_track(track, filePath, [&](ReaProject* project) {
    double ignored = 0;
    // The cursor is placed through the cursor module, with `startEndType` passed on; its output
    // value is not used.
    return mx_api::cursol::SetPlayCursorPosition(project, startEndType, position, &ignored);
  });
}

MediaItem* InsertMediaTrackItemFrame(MediaTrack* track, const char* filePath, int startEndType, int frame) {
  return insert_on_track(track, filePath, [&](ReaProject* project) {
    int ignored = 0;
    return mx_api::cursol::SetPlayCursorPositionFrame(project, startEndType, frame, &ignored);
  });
}

namespace {
// Inserts on the track an index names; the track form reports a track that is not one.
template <class Insert>
MediaItem* on_indexed_track(ReaProject* projID, int trackID, bool selected, Insert insert) {
  // The track is looked up inside a `frame`, so a bad project ends with null and `insert` never
  // runs; a null track from an out-of-range index goes on to `insert`, whose `live_track` reports
  // it.
  MediaTrack* track = nullptr;
  const bool found = frame([&] {
    ReaProject* project = checked_project(projID);
    track = selected ? GetSelectedTrack(project, trackID) : GetTrack(project, trackID);
  });
  return found ? insert(track) : nullptr;
}
}  // namespace

MediaItem* InsertMediaTrackIdSecond(ReaProject* projID, int trackID, const char* filePath, int startEndType,
                                    double position) {
  return on_indexed_track(projID, trackID, false, [&](MediaTrack* track) {
    return InsertMediaTrackItemSecond(track, filePath, startEndType, position);
  });
}
MediaItem* InsertMediaSelectedTrackIdSecond(ReaProject* projID, int selectTrackID, const char* filePath,
                                            int startEndType, double position) {
  return on_indexed_track(projID, selectTrackID, true, [&](MediaTrack* track) {
    return InsertMediaTrackItemSecond(track, filePath, startEndType, position);
  });
}
MediaItem* InsertMediaTrackIdFrame(ReaProject* projID, int trackID, const char* filePath, int startEndType, int frame) {
  return on_indexed_track(projID, trackID, false, [&](MediaTrack* track) {
    return InsertMediaTrackItemFrame(track, filePath, startEndType, frame);
  });
}
MediaItem* InsertMediaSelectedTrackIdFrame(ReaProject* projID, int selectTrackID, const char* filePath,
                                           int startEndType, int frame) {
  return on_indexed_track(projID, selectTrackID, true, [&](MediaTrack* track) {
    return InsertMediaTrackItemFrame(track, filePath, startEndType, frame);
  });
}

// A file that could not be inserted leaves a null entry; the next one goes where it
// would have started, plus the interval. The code of the last failure is left in the
// sink, though the list as a whole succeeds.
bool InsertMediaItems(MediaTrack* track, std::vector<std::string> filePaths, double startPos, double mediaInterval,
                      int unitType, std::vector<MediaItem*>& itemsOut) {
  return frame([&] {
    live_track(track);
    // A `unitType` of 1 treats the start, the interval and the running position as frames; any
    // other value treats them as seconds.
    const bool frames = unitType == 1;
    double pos = finite(startPos);
    finite(mediaInterval);
    int failure = ERR_NONE;
    for (const std::string& path : filePaths) {
      // In frame mode `pos` already holds frames, so converting at a rate of 1.0 passes it through
      // as a frame count.
      MediaItem* item = frames ? InsertMediaTrackItemFrame(track, path.c_str(), 0, seconds_to_frames(1.0, pos))
                               : InsertMediaTrackItemSecond(track, path.c_str(), 0, pos);
      // The code the failed insertion left is kept, or ERR_INVALID_MEDIA_ITEM when none was set.
      if (!item) failure = Bridge_IF::get_errorCode() ? Bridge_IF::get_errorCode() : ERR_INVALID_MEDIA_ITEM;
      itemsOut.push_back(item);
      if (item && frames) {
        int end = 0;
        if (GetMediaItemEndTimeFrame(item, &end)) pos = end;
      } else if (item) {
        double end = 0;
        if (GetMediaItemEndTime(item, &end)) pos = end;
      }
      // In seconds, with a start of 0 s, a 2.5 s file and an interval of 1 s, the next file starts
      // at 3.5 s; after a failed file, `pos` only moves on by the interval.
      pos += mediaInterval;
    }
    // The last failure's code is written once every file has been tried.
    if (failure != ERR_NONE) Bridge_IF::set_errorCode(failure);
  });
}

// --- The file behind a take.

std::string GetSourceName(MediaItem* item, int takeIndex, bool withoutExtension) {
  // Never raises: a dead item, a take index that names no take, a take without a source or a
  // source without a file name all give an empty string, and so does any exception.
  try {
    if (!mx_plugin::is_live_object(item, "MediaItem*")) return {};
    MediaItem_Take* take = GetTake(item, takeIndex);
    PCM_source* source = take ? GetMediaItemTake_Source(take) : nullptr;
    const char* file = source ? source->GetFileName() : nullptr;
    if (!file) return {};
    const mx_object::mx_Path path{std::string(file)};
    return withoutExtension ? path.FileNameWithoutExtension().value : path.FileName().value;
  } catch (...) {
    return {};
  }
}

bool GetSourceName(MediaItem* item, int takeIndex, bool withoutExtension, char* nameOut, int nameOut_sz) {
  return frame([&] {
    // Unlike the string form, this form reports a dead item as an error; every other missing part
    // gives an empty name.
    live_item(item);
    mx_utility::strcpy(nameOut, nameOut_sz, GetSourceName(item, takeIndex, withoutExtension));
  });
}

// --- Peak profile.

namespace {

// The profile of one item into `visitor`; raises the item's fault.
void visit_peaks(MediaItem* item, PeakVisitor& visitor) {
  MediaItem_Take* take = active_take(item);
  const double position = item_value(item, "D_POSITION");
  // One window per millisecond, rounded to the nearest: a 2.5 s item has 2500 windows, and a
  // 0.0004 s item has 0.
  const double windows = std::floor(item_value(item, "D_LENGTH") / 0.001 + 0.5);
  // The host counts peak samples in an int, three blocks of them.
  if (!(windows <= std::numeric_limits<int>::max() / 3)) raise(ERR_INVALID_VALUE);
  // An item shorter than half a window has none, and the host would deliver none.
  if (!(windows >= 1)) raise(ERR_NO_PEAKS);
  const int n = static_cast<int>(windows);
  // A long line is fetched in runs of windows: the host counts the peak samples it
  // returns in 20 bits, and a run of about a minute keeps its buffer (1.5 MB) in the
  // processor's cache from the host's writing to the last read. A run the host leaves
  // unfilled reads as silence, as a short answer does.
  constexpr int RUN = 1 << 16;
  static_assert(RUN <= 0xFFFFF, "a run the host can count");
  // The magnitude is rounded to four places and floored at 0.0001, then turned into dB rounded to
  // four places: 0.5 gives -6.0206 and 0 gives -80.
  const auto level = [](double v) {
    v = std::fabs(v);
    v = v < 0.0001 ? 0.0001 : std::floor(v * 10000 + 0.5) / 10000;
    return std::floor(20 * std::log10(v) * 10000 + 0.5) / 10000;
  };
  std::vector<double> buffer;
  // Reserved once for the largest run, three values per window.
  buffer.reserve(static_cast<size_t>(std::min(n, RUN)) * 3);
  mx_object::map_ahead(buffer.data(), buffer.capacity() * sizeof(double));
  for (int first = 0; first < n; first += RUN) {
    const int count = std::min(RUN, n - first);
    // Each run starts from zeros, so windows the host leaves unfilled read as 0 and come out as
    // -80 dB.
    buffer.assign(static_cast<size_t>(count) * 3, 0.0);
    // Asks for `count` peak samples at 1000 per second, starting at the run's first window in
    // project time.
    const int got = GetMediaItemTake_Peaks(take, 1000.0, position + first * 0.001, 1, count, 115, buffer.data());
    // Only the first run can end the profile with ERR_NO_PEAKS; a later run that returns nothing
    // is delivered as silence.
    if (first == 0 && (got & 0xFFFFF) == 0) raise(ERR_NO_PEAKS);
    // `count` is called once with the full number of windows, before the first `peak`.
    if (first == 0) visitor.count(static_cast<size_t>(n));
    // Maximums are the first `count` values and minimums the next `count`; times are seconds from
    // the item's start, so window 70000 of the second run is at 70.000 s.
    for (int j = 0; j < count; ++j)
      visitor.peak(static_cast<double>(first + j) * 0.001, level(buffer[static_cast<size_t>(j)]),
                   level(buffer[static_cast<size_t>(count + j)]));
  }
}

// Each entry is made in place: its cells are the ones the list keeps.
class into_records final : public PeakVisitor {
 public:
  explicit into_records(std::vector<mx_object::mx_Peak>& list) : list_(list) {}
  // Reserves room in the list for every entry before any arrives.
  void count(size_t entries) override { mx_object::mx_Peak::reserve(list_, entries); }
  void peak(double time, double maxPeak, double minPeak) override {
    // Each entry is appended and its cells set in place, so existing entries in the list are kept.
    mx_object::mx_Peak& peak = list_.emplace_back();
    peak.Time().set(time);
    peak.MaxPeak().set(maxPeak);
    peak.MinPeak().set(minPeak);
  }

 private:
  // Held by reference, so the list must outlive the visitor.
  std::vector<mx_object::mx_Peak>& list_;
};

}  // namespace

bool VisitMediaItemPeakList(MediaItem* item, PeakVisitor& visitor) {
  // Any raised error turns into a false result through `frame`.
  return frame([&] { visit_peaks(item, visitor); });
}
bool VisitMediaIdPeakList(ReaProject* proj, int itemID, PeakVisitor& visitor) {
  // Found through `forms`, so a bad project index fails before the visitor is called at all.
  return forms<&VisitMediaItemPeakList>::all(proj, itemID, visitor);
}
bool VisitSelectedMediaIdPeakList(ReaProject* proj, int selectItemID, PeakVisitor& visitor) {
  return forms<&VisitMediaItemPeakList>::selected(proj, selectItemID, visitor);
}

bool GetMediaItemPeakList(MediaItem* item, std::vector<mx_object::mx_Peak>& peakListOut) {
  // Appends to `peakListOut` without clearing it first.
  into_records records(peakListOut);
  return VisitMediaItemPeakList(item, records);
}

bool GetMediaIdPeakList(ReaProject* proj, int itemID, std::vector<mx_object::mx_Peak>& peakListOut) {
  return forms<&GetMediaItemPeakList>::all(proj, itemID, peakListOut);
}
bool GetSelectedMediaIdPeakList(ReaProject* proj, int selectItemID, std::vector<mx_object::mx_Peak>& peakListOut) {
  return forms<&GetMediaItemPeakList>::selected(proj, selectItemID, peakListOut);
}

namespace {
MX_FAMILY("Media items");
// Registers the three peak-list forms under the "Media items" family, as item, project index and
// selected index.
const mx_plugin::registrar definitions[] = {
    MX_DEF_LIST(115, GetMediaItemPeakList, "void", "MediaItem*,ObjectArray*", "item,peakListOut",
                "Get peak list of media item"),
    MX_DEF_LIST(116, GetMediaIdPeakList, "void", "ReaProject*,int,ObjectArray*", "proj,itemID,peakListOut",
                "Get peak list of media item"),
    MX_DEF_LIST(117, GetSelectedMediaIdPeakList, "void", "ReaProject*,int,ObjectArray*",
                "proj,selectItemID,peakListOut", "Get peak list of media item"),
};
}  // namespace

}  // namespace mx_api::mediaItem
