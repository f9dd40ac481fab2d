// For targets that run the plug-in's code against the simulated host: its functions bound
// as a load would bind them, in a sandbox home of its own, errors to the in-process sink.
#pragma once

namespace mx_fuzz {

// Once, from LLVMFuzzerInitialize; the sandbox is removed at exit.
void bind_simulated_host();

// Looks up one of the host's functions the plug-in does not import.
void* simulated_host_function(const char* name);

}  // namespace mx_fuzz
