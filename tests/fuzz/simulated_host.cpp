#include "simulated_host.h"

#include <cstdlib>

#include "plugin/host_api.h"
#include "simhost/host/host.h"
#include "stand_in_host.h"

namespace mx_fuzz {

void* simulated_host_function(const char* name) { return sim::Host::get().get_func(name); }

void bind_simulated_host() {
  bind_sink();
  sim::Host::get().make_sandbox();  // the session's project folders live in its home
  REAPERAPI_LoadAPI(&simulated_host_function);
  std::atexit([] { sim::Host::get().remove_sandbox(); });
}

}  // namespace mx_fuzz
