// What the host's screen, mouse and interface functions answer in a headless session:
// the test set-up places the mouse and names the focused context; what a script showed
// (tooltip, help line) is kept for the test to read. A session reset restores these.
#pragma once

#include <string>

struct MediaTrack;
struct MediaItem;

namespace sim::interface {

struct State {
  int mouse_x = 0, mouse_y = 0;  // a point that hits no track, item or window
  int cursor_context = -1;       // 0 tracks, 1 items, 2 envelopes, -1 unknown
  std::string tooltip, help;
};

State& state();

// What lies under a screen point of the headless layout: the track panels in a column at
// the left, the arrange view beside them, both under a band of toolbar and ruler that
// holds nothing a script can hit. `track` is the track whose row the point is in (null
// outside every row), `arrange` whether it is in the arrange view, at `time`. `height` is
// where in the row the point lies (0 top .. 1 bottom), and `lane` the fixed lane there on
// a track with fixed lanes (0 otherwise).
struct Hit {
  MediaTrack* track = nullptr;
  bool arrange = false;
  double time = 0;
  double height = 0;
  int lane = 0;
};
Hit hit(int x, int y);

// The item drawn at a point of the arrange view (the last of those under it, drawn on
// top): on a track with fixed lanes one of the lane under the point, on a free-positioning
// track one whose band of the row holds it. Locked items count only when `allow_locked`.
MediaItem* item_at(int x, int y, bool allow_locked);

}  // namespace sim::interface
