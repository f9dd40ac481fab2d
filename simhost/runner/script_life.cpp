/*
 * Keeps one process-wide pair of queues, deferred calls and exit calls, which the bridges fill
 * through defer and at_exit. finish drives them in order: run_deferred drains the deferred queue
 * cycle by cycle, end runs the exit calls, and clear empties both so the next script starts with
 * none.
 */
#include "simhost/runner/script_life.h"

#include <string>
#include <utility>

#include "simhost/host/host.h"

namespace sim::script_life {

namespace {
struct Queue {
  std::vector<call> deferred, exits;
};
Queue& queue() {
  static Queue q;
  return q;
}
}  // namespace

bool defer(call fn) {
  if (queue().deferred.size() >= MAX_PENDING) return false;
  queue().deferred.push_back(std::move(fn));
  return true;
}

void at_exit(call fn) { queue().exits.push_back(std::move(fn)); }

size_t pending() { return queue().deferred.size(); }

outcome run_deferred(int max_cycles) {
  for (int cycle = 0; !queue().deferred.empty(); ++cycle) {
    if (cycle >= max_cycles) {
      Host::get().report("the script was still deferring after " + std::to_string(max_cycles) +
                         " cycles of the idle loop and was stopped, as a user stops a script that runs on");
      queue().deferred.clear();
      return outcome::stopped;
    }
    // Taking the whole queue first sends calls deferred during this cycle to the next one, so a
    // call that defers itself runs once per cycle until it stops or max_cycles is hit.
    const std::vector<call> now = std::exchange(queue().deferred, {});
    for (const call& fn : now) {
      if (fn()) continue;
      Host::get().report("a deferred call failed; the script was stopped");
      queue().deferred.clear();
      return outcome::failed;
    }
  }
  return outcome::finished;
}

void end() {
  queue().deferred.clear();
  // An exit function may register another; those run too, in order.
  for (size_t i = 0; i < queue().exits.size(); ++i) {
    // A copy, not a reference, because an exit call that registers another may grow the vector and
    // move its elements while fn runs.
    const call fn = queue().exits[i];
    fn();
  }
  queue().exits.clear();
}

void clear() {
  queue().deferred.clear();
  queue().exits.clear();
}

bool finish(bool body_ok) {
  const bool failed = body_ok && run_deferred() == outcome::failed;
  end();
  clear();
  return body_ok && !failed;
}

}  // namespace sim::script_life
