// Object identifiers scripts hold: a track's GUID, and its text. Lua receives the text at
// once (its bridge turns a GUID* result into text, and a text given for a GUID* into a
// GUID that lives for the call); Python receives a GUID* handle, which no check accepts, so its guidToString
// receives null and writes "".
#include "simhost/functions/guid_text.h"
#include "simhost/host/host_media.h"

namespace sim {
namespace {

using media::live;

GUID* GetTrackGUID(MediaTrack* tr) {
  MediaTrack* t = live(tr, __func__);
  return t ? &t->guid : nullptr;
}

// destNeed64: the caller's buffer holds 64 bytes.
void guidToString(const GUID* g, char* destNeed64) {
  const GUID* guid = live(const_cast<GUID*>(g), __func__);
  copy_text(destNeed64, 64, guid ? guid_text(*guid) : "");
}

// A new identifier into the caller's GUID; nothing for none.
void genGuid(GUID* g) {
  if (g) *g = media::session().new_guid();
}

SIM_HOST_FUNCTION(GetTrackGUID, "tr");
SIM_HOST_FUNCTION(genGuid, "g");
SIM_HOST_FUNCTION(guidToString, "g,destNeed64");

}  // namespace
}  // namespace sim
