// The on/off options of the host that actions switch and scripts read as toggle states
// (snapping, item grouping, trimming behind items, auto-crossfades), kept for the whole
// session as the host keeps them for the whole program.
#pragma once

namespace sim::toggles {

// The option an action id stands for; null when the id is not one of them.
bool* option(int command);

}  // namespace sim::toggles
