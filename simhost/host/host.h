// The simulated host: the registry extensions register into, the function lookup, the
// loading of extensions from the user plug-in folder of a sandbox home, and the session.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "simhost/model/model.h"

namespace sim {

struct plugin_info {
  int caller_version;
  void* hwnd_main;
  int (*Register)(const char* name, void* infostruct);
  void* (*GetFunc)(const char* name);
};

struct Registration {
  std::string name;
  void* value;
};

// A script-callable function as the bridge sees it: registered by an extension
// (APIdef_ and APIvararg_) or offered by the host itself.
struct ScriptFunction {
  std::string name;
  const char* apidef;
  void* (*vararg)(void**, int);
  bool host_own = false;  // the host checks the argument types of its own functions only
};

// State a host area keeps outside the Session registers how to clear it; every session
// reset runs these.
struct reset_hook {
  explicit reset_hook(std::function<void()> clear);
};

// Where the host keeps its resource folder under the home folder, and the extension of the
// libraries it loads from the user plug-in folder inside it, on the platform it runs on.
#ifdef __APPLE__
inline constexpr char RESOURCE_FOLDER[] = "/Library/Application Support/REAPER";
inline constexpr char LIBRARY_EXTENSION[] = ".dylib";
#else
inline constexpr char RESOURCE_FOLDER[] = "/.config/REAPER";
inline constexpr char LIBRARY_EXTENSION[] = ".so";
#endif
// The host loads only user plug-in files whose names begin with this (in any letter case).
inline constexpr char PLUGIN_FILE_PREFIX[] = "reaper_";

class Host {
 public:
  static Host& get();

  // Lays out the platform's resource folder with its UserPlugins under a home folder and
  // points HOME at it;
  // home is a new temporary folder, or `folder` when given (made if missing, and refused
  // unless empty, since a reset clears the project folders inside it).
  void make_sandbox(const std::string& folder = "");
  void remove_sandbox();
  const std::string& home() const { return home_; }
  std::string resource_path() const;
  std::string user_plugins() const;

  // Copies a built library into the user plug-in folder under `file_name` and loads it
  // as the host does: dlopen, then ReaperPluginEntry with the host record. A name the
  // host would pass over (not "reaper_...", or not the platform's library extension) is
  // refused with an error that says so, where the host would silently load nothing.
  bool install_and_load(const std::string& built, const std::string& file_name);
  // The error-code sink stand-in, installed as reaper_PORTKEEL (platform extension).
  void install_sink();
  // The SWS extension stand-in, installed as reaper_sws (platform extension).
  void install_sws();

  // Withdraws a function an extension registered (its API_, APIdef_ and APIvararg_
  // entries), as if that extension were an older one without it; false when nothing
  // was registered under `name`. remove_sws withdraws every function of the SWS
  // stand-in; restore_withdrawn puts back all that were withdrawn (every session
  // reset does).
  bool withdraw(const std::string& name);
  void remove_sws();
  void restore_withdrawn();

  // The user settings that change what the SWS extension does, off until switched on
  // and again after every session reset: the host's envelope lock with take envelopes
  // among the locked kinds (a commit writes nothing), and the extension's dual-mono
  // option for mono takes. The extension reads them at every call.
  void lock_take_envelopes(bool on);
  void sws_dual_mono(bool on);

  // Calls extensions made to host functions found through the lookup, by function name,
  // since the last reset_host_calls (or session reset).
  std::vector<std::pair<std::string, long>> host_calls() const;
  void reset_host_calls();
  void unload_all();
  void reload_all();

  int plugin_register(const char* name, void* value);
  void* get_func(const char* name) const;
  // The value currently registered under a full registration name, or null.
  void* registered(const std::string& full_name) const;

  const std::vector<Registration>& registrations() const { return registrations_; }
  void clear_registrations() { registrations_.clear(); }
  std::vector<ScriptFunction> script_functions() const;

  Session& session() { return *session_; }
  void reset_session();

  // Calls from an extension that named a dead or mistyped object, counted so tests
  // can show that the plug-in checks pointers before handing them to the host.
  void note_violation(const std::string& what) { violations_.push_back(what); }
  std::vector<std::string> take_violations() { return std::exchange(violations_, {}); }

  // Capacity the script bridge gives char* outputs (0: the host's defaults).
  int output_capacity = 0;

  // What a user running a script should hear of although the host shows no error: an
  // action the simulated host does not model, a state chunk it could not read, a script
  // that ended inside an undo block. Kept for tests, and printed on the runner's error
  // output as it happens when `print_reports` is set.
  void report(const std::string& what);
  std::vector<std::string> take_reports() { return std::exchange(reports_, {}); }
  bool print_reports = false;
  std::string report_prefix = "mxhost";

  // The version text GetAppVersion gives, without its platform suffix.
  std::string app_version = "7.78";

 private:
  Host();
  struct Loaded {
    std::string path;
    void* handle;
    int (*entry)(void*, plugin_info*);
    std::vector<std::string> functions;  // names it registered API_ entries for
  };
  std::vector<Loaded> loaded_;
  Loaded* loading_ = nullptr;  // the extension whose entry point is running
  std::vector<std::pair<std::string, void*>> withdrawn_;
  std::vector<Registration> registrations_;
  std::vector<std::pair<std::string, void*>> api_;  // active registrations by full name
  std::unique_ptr<Session> session_;
  std::vector<std::string> violations_;
  struct SwsSettings {
    bool lock_take_envelopes = false, dual_mono = false;
  } sws_settings_;
  void configure_sws();
  std::vector<std::string> reports_;
  std::string home_;
  plugin_info info_;
};

// Functions a script bridge offers beside the host's table (Lua's defer, new_array ...),
// each as the line the runner's function listing shows; bridges declare theirs at start-up.
struct builtin_listing {
  explicit builtin_listing(const char* line);
};
const std::vector<std::string>& script_builtins();

// The reports of a script's end: undo blocks it left open, screen refresh it left held.
void report_script_end();

// What the command-line runners share:
//   runner [--plugin PATH] [--keep DIR] script [args...]
//   runner [--plugin PATH] --functions
// (the Lua runners also take --lua-core offer|none)
// a sandbox home (DIR when given, kept afterwards with the renders inside it) with the
// error-code sink (unless MXSIM_NO_SINK) and the SWS extension (unless MXSIM_NO_SWS=1),
// the plug-in installed and loaded under its own file name, and the sandbox removed
// afterwards unless kept or MXSIM_KEEP_HOME. `script` runs the script, given the
// arguments from the script's name on, and answers the exit status; 2 is the runner's
// own failure. --functions lists every function a script can call and runs nothing.
struct ScriptRun {
  bool with_sws;
  std::string plugin_path;  // the loaded copy in the user plug-in folder
  int argc;
  char** argv;
};
// A runner that can offer its Lua core to plug-ins passes `offer_lua_core`, which the
// option "--lua-core offer" calls before any plug-in loads.
int run_script_host(int argc, char** argv, const std::string& default_plugin, int (*script)(const ScriptRun&),
                    void (*offer_lua_core)() = nullptr);

}  // namespace sim
