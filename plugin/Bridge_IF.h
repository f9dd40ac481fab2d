// Binding to the error-code sink extension, which keeps the last failure's code.
#pragma once

namespace Bridge_IF {

extern void (*_set_errorCode)(int code);
extern void (*_reset_errorCode)();
extern int (*_get_errorCode)();

// Opens the sink in the user plug-in folder of the host's resource folder (on macOS, when
// that finds nothing, at its place in a standard install under the home folder) and binds
// its three functions; a missing sink leaves every report silently dropped.
void bridge_init(const char* resource_path);

void set_errorCode(int code) noexcept;
void reset_errorCode() noexcept;
int get_errorCode() noexcept;

}  // namespace Bridge_IF
