// The host's clipboard as the item actions use it: "Edit: Copy items" keeps the selected
// items as their state texts, each with its track's distance from the first copied track
// and its start relative to the earliest copied start; "Item: Paste items/tracks" makes
// them anew at the edit cursor, the first copied track's items on the current
// (last-touched) track and the others on the tracks below it. The clipboard belongs to
// the session, not to a project, so items copied in one project tab paste into another.
#include <algorithm>
#include <string>
#include <vector>

#include "simhost/host/host_media.h"

namespace sim {
namespace {

using media::session;

struct Copied {
  int track_offset = 0;
  double start = 0;  // from the earliest copied start
  std::string text;
};

std::vector<Copied>& clipboard() {
  static std::vector<Copied> items;
  return items;
}
const reset_hook empty_clipboard{[] { clipboard().clear(); }};

// A pasted item is a new object: new identifiers for it and its takes.
void renew_identity(MediaItem* item) {
  item->guid = session().new_guid();
  for (MediaItem_Take* take : item->takes) take->guid = session().new_guid();
}

}  // namespace

// With no item selected the clipboard keeps what it held (simulated host's choice).
void media::copy_items(ReaProject* p) {
  const std::vector<MediaItem*> items = session().selected_items_of(p);
  if (items.empty()) return;
  int first_track = session().index_of(items.front()->track);
  double earliest = items.front()->position;
  for (const MediaItem* item : items) {
    first_track = std::min(first_track, session().index_of(item->track));
    earliest = std::min(earliest, static_cast<double>(item->position));
  }
  std::vector<Copied> copied;
  for (const MediaItem* item : items)
    copied.push_back({session().index_of(item->track) - first_track, item->position - earliest, item_state(*item)});
  clipboard() = std::move(copied);
}

// The pasted items become the selection and the edit cursor moves to their end, as the
// host does by default. Tracks are added below the last one when the copied rows need
// them. Without a current track of the project nothing is pasted, and it is reported.
void media::paste_items(ReaProject* p) {
  if (clipboard().empty()) return;
  MediaTrack* target = session().is_live(p->last_touched, "MediaTrack*") && !p->last_touched->is_master &&
                               p->last_touched->project == p
                           ? p->last_touched
                           : nullptr;
  if (!target) {
    Host::get().report("paste: the project has no current track to paste on; nothing pasted");
    return;
  }
  for (MediaItem* item : session().selected_items_of(p)) item->selected = false;
  const int first = session().index_of(target);
  double end = p->edit_cursor;
  for (const Copied& c : clipboard()) {
    while (first + c.track_offset >= static_cast<int>(p->tracks.size()))
      session().insert_track(p, static_cast<int>(p->tracks.size()));
    MediaItem* item = session().add_item(p->tracks[static_cast<size_t>(first + c.track_offset)]);
    std::string error;
    set_item_state(item, c.text, error);  // its own text always reads
    renew_identity(item);
    item->position = p->edit_cursor + c.start;
    item->selected = true;
    session().reorder_items(item->track);
    end = std::max(end, item->position + item->length);
  }
  p->edit_cursor = end;
}

}  // namespace sim
