// What the user has set that changes the extension's results, as the simulated host
// hands it over: the host's envelope lock (take envelopes among the locked kinds) and
// the extension's own "dual mono mode for mono takes". Both are off until the host says
// otherwise, and are read at every call that depends on them. Also where the extension
// reports a call that would bring the real host down.
#pragma once

namespace sws::settings {

bool take_envelopes_locked();
bool dual_mono();

// A call the real extension would not survive (it dereferences what it was not given);
// the simulated host records it as a violation.
void fault(const char* what);

}  // namespace sws::settings

// The simulator's control entry, looked up by the host with dlsym: the current settings
// and the host's recorder of faults (null leaves the recorder as it was).
extern "C" void MXSIM_SWS_Configure(int lockTakeEnvelopes, int dualMono, void (*noteFault)(const char* what));
