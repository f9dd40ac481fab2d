// What the host's screen, mouse and interface functions answer in a headless session:
// the test set-up places the mouse and names the focused context; what a script showed
// (tooltip, help line) is kept for the test to read. A session reset restores these.
#pragma once

#include <string>

namespace sim::interface {

struct State {
  int mouse_x = 0, mouse_y = 0;  // a point that hits no track, item or window
  int cursor_context = -1;       // 0 tracks, 1 items, 2 envelopes, -1 unknown
  std::string tooltip, help;
};

State& state();

}  // namespace sim::interface
