// A script's life after its main body, as the host runs it: functions deferred to the
// host's idle loop (called once each, a script loops by deferring again), then the
// functions registered to run at its end. Bridges hand over their own callables (a Lua
// function, a string of Python code); the order, the limits and the reports are here.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace sim::script_life {

// A call into the script; false when it raised an error (the bridge has printed it).
using call = std::function<bool()>;

// Pending deferred calls one script may have at once; a further defer is refused.
constexpr size_t MAX_PENDING = 1024;
// Idle-loop cycles after which a script that is still deferring is stopped, as a user
// would stop it: a few minutes of the host's idle loop.
constexpr int MAX_CYCLES = 10000;

// False when the script already has MAX_PENDING calls waiting.
bool defer(call fn);
void at_exit(call fn);
size_t pending();

// Runs idle-loop cycles until nothing is deferred, a deferred call fails, or `max_cycles`
// cycles have run; each cycle calls what was pending when it began. Answers how the
// script's deferring ended, reporting a stop or a failure.
enum class outcome { finished, stopped, failed };
outcome run_deferred(int max_cycles = MAX_CYCLES);
// The script ends: pending calls are dropped, then the exit functions run in the order
// they were registered.
void end();
// Forgets everything (a bridge shutting its interpreter down without running them).
void clear();

// The script's life after its main body, as the runners run it: when the body ended
// normally (`body_ok`), the idle loop until nothing is deferred; then the exit functions,
// and whatever those deferred is dropped with the script. False when the body or a
// deferred call failed: the runner's exit status is then 1.
bool finish(bool body_ok);

}  // namespace sim::script_life
