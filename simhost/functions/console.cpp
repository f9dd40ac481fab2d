// The host's console window, which scripts write progress and results to: here it is
// the runner's standard output, so a script written for the host prints unchanged.
#include <cstdio>
#include <cstring>

#include "simhost/host/host_support.h"

namespace sim {
namespace {

// The 7.x host takes a leading "!SHOW:" as a request not to open the window, and shows
// the rest; "" would clear the console, which here, as with ClearConsole, empties nothing:
// text already written to the runner's output stays there.
void ShowConsoleMsg(const char* msg) {
  if (!msg) return;
  constexpr char QUIET[] = "!SHOW:";
  if (Host::get().app_version.rfind("6.", 0) != 0 && std::strncmp(msg, QUIET, sizeof QUIET - 1) == 0)
    msg += sizeof QUIET - 1;
  std::fputs(msg, stdout);
  std::fflush(stdout);
}

void ClearConsole() {}

SIM_HOST_FUNCTION(ShowConsoleMsg, "msg");
SIM_HOST_FUNCTION(ClearConsole, "");

}  // namespace
}  // namespace sim
