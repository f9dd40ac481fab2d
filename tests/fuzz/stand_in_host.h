// The least of a host that a fuzz target needs to run the plug-in's operations in its own
// process: an error-code sink to read each call's outcome, and host functions bound by
// name (every other one keeps the plug-in's stub, which fails the call it is used in).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace mx_fuzz {

// Binds the plug-in's error-code reporting to an in-process sink.
void bind_sink();
// The code the last operation left.
int error_code();

// Binds the named host functions, and only them, as the host's lookup would.
void bind_host(const std::vector<std::pair<const char*, void*>>& functions);

// A new folder /tmp/mx-fuzz-<name>-XXXXXX for the target's files, removed at exit.
std::filesystem::path scratch_folder(const char* name);

}  // namespace mx_fuzz
