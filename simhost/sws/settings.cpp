/*
 * Keeps the simulated user settings and the fault recorder as file-level state.
 * MXSIM_SWS_Configure writes this state and the accessors read it. A fault goes to the recorder
 * when one is set, and to standard error otherwise.
 */
#include "simhost/sws/settings.h"

#include <cstdio>

namespace sws::settings {

namespace {
bool locked = false;
bool dual = false;
void (*recorder)(const char*) = nullptr;
}  // namespace

bool take_envelopes_locked() { return locked; }
bool dual_mono() { return dual; }

void fault(const char* what) {
  if (recorder) recorder(what);
  else std::fprintf(stderr, "SWS stand-in: %s\n", what);
}

}  // namespace sws::settings

extern "C" __attribute__((visibility("default"))) void MXSIM_SWS_Configure(int lockTakeEnvelopes, int dualMono,
                                                                           void (*noteFault)(const char*)) {
  sws::settings::locked = lockTakeEnvelopes != 0;
  sws::settings::dual = dualMono != 0;
  if (noteFault) sws::settings::recorder = noteFault;
}
