// Switching off every envelope of an item's active take: inactive and hidden, with its
// points and every other property kept.
#pragma once

#include "api/item_forms.h"
#include "plugin/host_api.h"

namespace mx_api::envelope {

// Every envelope is tried; one the extension would not write (the user's envelope lock)
// ends the call with ERR_SET_FAILED once the others are done.
bool SetMediaItemEnvelopeAllOFF(MediaItem* item);

MX_MEDIA_INDEX_FORMS(Set, EnvelopeAllOFF)

}  // namespace mx_api::envelope
