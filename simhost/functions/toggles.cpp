// Actions by name and their toggle states: the number a named action has, the on/off
// state an action shows (options, transport, a script's own state), and the scripts a
// script adds to the action list.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "simhost/functions/toggles.h"
#include "simhost/host/host_support.h"

namespace sim {

namespace {

// Options and their states in a new session. The host's defaults come from the user's
// preferences; these are the simulated host's choices: snapping off, item grouping on,
// trimming behind items on, auto-crossfade on, the others off.
struct Options {
  std::map<int, bool> on = {{1157, false}, {1156, true},  {41117, true}, {41156, false},
                            {40041, true}, {41194, false}, {40912, false}, {40145, false}};
};

struct Actions {
  Options options;
  // Named actions known to the session: scripts added to the action list, and the
  // extension's actions while it is loaded. Numbers are given in order from this one.
  std::map<std::string, int> named;
  std::map<int, std::pair<int, std::string>> scripts;  // command → section, file
  std::map<std::pair<int, int>, int> script_states;     // (section, command) → state
  int next_id = 53000;
};

Actions& actions() {
  static Actions a;
  return a;
}

const reset_hook reset_actions{[] { actions() = Actions{}; }};

}  // namespace

bool* toggles::option(int command) {
  auto& on = actions().options.on;
  const auto found = on.find(command);
  return found == on.end() ? nullptr : &found->second;
}

namespace {

Session& session() { return Host::get().session(); }

// Named actions of the extension stand-in: only those whose names public scripts rely
// on are known, so a misspelt name still answers 0 as in the host.
const char* const extension_actions[] = {"_BR_VERSION_CHECK"};

bool extension_loaded() { return Host::get().get_func("BR_EnvAlloc") != nullptr; }

int number_for(const std::string& name) {
  auto& named = actions().named;
  const auto found = named.find(name);
  if (found != named.end()) return found->second;
  return named[name] = actions().next_id++;
}

// A native id written as text answers that number; a named action its number while it
// is known; anything else 0.
int NamedCommandLookup(const char* command_name) {
  if (!command_name || !*command_name) return 0;
  const std::string name = command_name;
  if (name.find_first_not_of("0123456789") == std::string::npos) {
    errno = 0;
    const long id = std::strtol(command_name, nullptr, 10);
    return errno == 0 && id <= 0x7FFFFFFF ? static_cast<int>(id) : 0;
  }
  if (actions().named.count(name)) return actions().named[name];
  if (extension_loaded())
    for (const char* known : extension_actions)
      if (name == known) return number_for(name);
  return 0;
}

constexpr int MAIN = 0, MAIN_ALT = 100;
constexpr int PLAY = 1007, STOP = 1016, PAUSE = 1008, RECORD = 1013, REPEAT = 1068;

// 1 on, 0 off, -1 for an action without a state (unknown ids and id 0 included). The
// main section's two variants share their states; other sections have none modelled.
int GetToggleCommandStateEx(int section_id, int command_id) {
  const auto script = actions().script_states.find({section_id == MAIN_ALT ? MAIN : section_id, command_id});
  if (script != actions().script_states.end()) return script->second;
  if (section_id != MAIN && section_id != MAIN_ALT) return -1;
  const int play = session().active()->play_state;
  switch (command_id) {
    case PLAY: return (play & 1) && !(play & 2) ? 1 : 0;
    case PAUSE: return (play & 2) ? 1 : 0;
    case STOP: return play == 0 ? 1 : 0;
    case RECORD: return (play & 4) ? 1 : 0;
    case REPEAT: return session().active()->repeat ? 1 : 0;
    default: break;
  }
  const bool* on = toggles::option(command_id);
  return on ? (*on ? 1 : 0) : -1;
}

int GetToggleCommandState(int command_id) { return GetToggleCommandStateEx(MAIN, command_id); }

// Only scripts in the action list have states a script may set; the state given is kept
// as given.
bool SetToggleCommandState(int section_id, int command_id, int state) {
  const auto script = actions().scripts.find(command_id);
  if (script == actions().scripts.end()) return false;
  const int section = section_id == MAIN_ALT ? MAIN : section_id;
  if (script->second.first != section) return false;
  actions().script_states[{section, command_id}] = state;
  return true;
}

// The simulated host draws no toolbar.
void RefreshToolbar2(int, int) {}

// The script's action name: "_RS" and hex digits derived from the section and the file,
// so the same script gets the same name again.
std::string script_action_name(int section, const std::string& file) {
  unsigned long long h = 1469598103934665603ull;
  for (char c : std::to_string(section) + ":" + file) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char name[48];
  std::snprintf(name, sizeof name, "_RS%016llx", h);
  return name;
}

// Adding answers the script's new command id (0 when the file cannot be read); adding it
// again answers the same id. Removing answers 1 when it was there, else 0. The key-map
// file is not written, so `commit` changes nothing. Section 0 also adds to 100, which
// shares its states here.
int AddRemoveReaScript(bool add, int sectionID, const char* scriptfn, bool) {
  if (!scriptfn || !*scriptfn) return 0;
  const int section = sectionID == MAIN_ALT ? MAIN : sectionID;
  const std::string name = script_action_name(section, scriptfn);
  auto& a = actions();
  if (!add) {
    const auto found = a.named.find(name);
    if (found == a.named.end()) return 0;
    a.scripts.erase(found->second);
    a.script_states.erase({section, found->second});
    a.named.erase(found);
    return 1;
  }
  struct stat info {};
  if (stat(scriptfn, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  const int id = number_for(name);
  a.scripts[id] = {section, scriptfn};
  return id;
}

SIM_HOST_FUNCTION(NamedCommandLookup, "command_name");
SIM_HOST_FUNCTION(GetToggleCommandStateEx, "section_id,command_id");
SIM_HOST_FUNCTION(GetToggleCommandState, "command_id");
SIM_HOST_FUNCTION(SetToggleCommandState, "section_id,command_id,state");
SIM_HOST_FUNCTION(RefreshToolbar2, "section_id,command_id");
SIM_HOST_FUNCTION(AddRemoveReaScript, "add,sectionID,scriptfn,commit");

}  // namespace
}  // namespace sim
