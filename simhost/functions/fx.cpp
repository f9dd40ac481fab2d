// The host's FX chain functions in a session without effects: every chain is empty, so
// counts are 0, names and states of any index are refused, and nothing can be added.
// Track and take are checked as in every host call.
#include "simhost/host/host_media.h"

namespace sim {
namespace {

using media::live;

int TrackFX_GetCount(MediaTrack* track) {
  live(track, __func__);
  return 0;
}

int TakeFX_GetCount(MediaItem_Take* take) {
  live(take, __func__);
  return 0;
}

bool TrackFX_GetFXName(MediaTrack* track, int, char* bufOut, int bufOut_sz) {
  live(track, __func__);
  copy_text(bufOut, bufOut_sz, "");
  return false;
}

// No effect can be found or instantiated: -1 whatever `instantiate` asks.
int TrackFX_AddByName(MediaTrack* track, const char*, bool, int) {
  live(track, __func__);
  return -1;
}

bool TrackFX_GetEnabled(MediaTrack* track, int) {
  live(track, __func__);
  return false;
}

void TrackFX_SetEnabled(MediaTrack* track, int, bool) { live(track, __func__); }

void TrackFX_Show(MediaTrack* track, int, int) { live(track, __func__); }

SIM_HOST_FUNCTION(TrackFX_GetCount, "track");
SIM_HOST_FUNCTION(TakeFX_GetCount, "take");
SIM_HOST_FUNCTION(TrackFX_GetFXName, "track,fx,bufOut,bufOut_sz");
SIM_HOST_FUNCTION(TrackFX_AddByName, "track,fxname,recFX,instantiate");
SIM_HOST_FUNCTION(TrackFX_GetEnabled, "track,fx");
SIM_HOST_FUNCTION(TrackFX_SetEnabled, "track,fx,enabled");
SIM_HOST_FUNCTION(TrackFX_Show, "track,index,showFlag");

}  // namespace
}  // namespace sim
