/*
 * Loads extension plug-ins into a sandboxed home folder and serves as the one Host they and the
 * scripts talk to. Each plug-in's entry gets the same plugin_info, whose register and lookup
 * callbacks come back to Host; registrations are kept as name and value pairs in api_, and
 * get_func answers from the host function table first, then from those pairs. Tests can withdraw
 * an extension's functions and restore them, change SWS settings, count host calls and reset the
 * session. run_script_host reads the options, builds the sandbox, installs the sink, SWS and the
 * plug-in, runs the script or lists functions, reports what the script left open, then unloads and
 * removes the sandbox.
 */
#include "simhost/host/host.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "simhost/host/bridge_text.h"
#include "simhost/host/host_function.h"

namespace fs = std::filesystem;

namespace sim {

// A function-local static, so that registrations made by static initialisers in other files always
// find the table built, whatever order the files are initialised in.
std::vector<HostFunction>& host_function_table() {
  static std::vector<HostFunction> table;
  return table;
}

namespace {
std::vector<std::function<void()>>& reset_hooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

// Each reset_hook adds its clear function when constructed; reset_session calls them in the order
// they were added.
reset_hook::reset_hook(std::function<void()> clear) { reset_hooks().push_back(std::move(clear)); }

namespace {
// plugin_info holds plain function pointers, so these free functions forward to the singleton;
// plugin_register is also offered as a host function, but script_functions and the listing leave
// it out.
int register_thunk(const char* name, void* value) { return Host::get().plugin_register(name, value); }
void* get_func_thunk(const char* name) { return Host::get().get_func(name); }
int plugin_register(const char* name, void* infostruct) { return register_thunk(name, infostruct); }
SIM_HOST_FUNCTION(plugin_register, "name,infostruct");
}  // namespace

Host& Host::get() {
  static Host host;
  return host;
}

// info_ is built once here, and its address is handed to every entry call, at load and at reload.
Host::Host() : session_(std::make_unique<Session>()), info_{0x20E, nullptr, &register_thunk, &get_func_thunk} {}

// Only the first call takes effect. A named folder must be new or empty; with no name a fresh
// directory is made under /tmp. HOME is then pointed at it, so anything reading HOME lands in the
// sandbox.
void Host::make_sandbox(const std::string& folder) {
  if (!home_.empty()) return;
  if (!folder.empty()) {
    std::error_code failed;
    if (fs::exists(folder, failed) && !fs::is_empty(folder, failed))
      throw std::runtime_error("the session folder must be new or empty: " + folder);
    fs::create_directories(folder, failed);
    if (failed) throw std::runtime_error("cannot create the session folder " + folder + ": " + failed.message());
    home_ = fs::absolute(folder).lexically_normal().string();
  } else {
    char pattern[] = "/tmp/mxsim-home.XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot create the sandbox home");
    home_ = pattern;
  }
  fs::create_directories(user_plugins());
  setenv("HOME", home_.c_str(), 1);
}

// Errors are ignored; clearing home_ lets a later make_sandbox create a new one.
void Host::remove_sandbox() {
  if (home_.empty()) return;
  std::error_code ignored;
  fs::remove_all(home_, ignored);
  home_.clear();
}

std::string Host::resource_path() const { return home_ + RESOURCE_FOLDER; }
std::string Host::user_plugins() const { return resource_path() + "/UserPlugins"; }

namespace {
// The name must be strictly longer than prefix plus extension, so a name made of the prefix
// followed directly by the extension is refused. The prefix is compared without regard to case;
// the extension is compared exactly.
bool loaded_by_host(const std::string& file_name) {
  const size_t prefix = std::strlen(PLUGIN_FILE_PREFIX);
  return file_name.size() > prefix + std::strlen(LIBRARY_EXTENSION) &&
         strncasecmp(file_name.c_str(), PLUGIN_FILE_PREFIX, prefix) == 0 &&
         bridge_text::ends_with(file_name, LIBRARY_EXTENSION);
}
}  // namespace

// The build is copied into UserPlugins, overwriting any earlier copy. RTLD_NOW makes unresolved
// symbols fail here rather than at first call. loading_ points at the new record only while the
// entry runs, so the API_ names it registers are credited to it. A library without the entry
// symbol gives false and is not recorded.
bool Host::install_and_load(const std::string& built, const std::string& file_name) {
  if (!loaded_by_host(file_name))
    throw std::runtime_error("the host would not load \"" + file_name + "\": it loads only the files of UserPlugins whose names begin with \"" +
                             PLUGIN_FILE_PREFIX + "\" and end in " + LIBRARY_EXTENSION + ", and passes over any other without a word");
  make_sandbox();
  const std::string path = user_plugins() + "/" + file_name;
  fs::copy_file(built, path, fs::copy_options::overwrite_existing);
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw std::runtime_error(std::string("cannot load extension: ") + dlerror());
  auto entry = reinterpret_cast<int (*)(void*, plugin_info*)>(dlsym(handle, "ReaperPluginEntry"));
  if (!entry) return false;
  loaded_.push_back({path, handle, entry, {}});
  loading_ = &loaded_.back();
  const bool ok = entry(handle, &info_) != 0;
  loading_ = nullptr;
  return ok;
}

void Host::install_sink() { install_and_load(MXSIM_SINK, std::string("reaper_PORTKEEL") + LIBRARY_EXTENSION); }

namespace {
// Where the SWS extension's file sits in the user plug-in folder.
const std::string SWS_FILE = std::string("reaper_sws") + LIBRARY_EXTENSION;
}  // namespace

void Host::install_sws() {
  install_and_load(MXSIM_SWS, SWS_FILE);
  configure_sws();
}

namespace {
void note_sws_fault(const char* what) { Host::get().note_violation(std::string("SWS: ") + (what ? what : "")); }
}  // namespace

// Only the SWS library is configured; if it lacks the configure symbol, nothing happens. Faults it
// reports come back through note_sws_fault with "SWS: " in front.
void Host::configure_sws() {
  for (const Loaded& l : loaded_) {
    if (l.path != user_plugins() + "/" + SWS_FILE) continue;
    auto configure = reinterpret_cast<void (*)(int, int, void (*)(const char*))>(dlsym(l.handle, "MXSIM_SWS_Configure"));
    if (configure) configure(sws_settings_.lock_take_envelopes, sws_settings_.dual_mono, &note_sws_fault);
  }
}

void Host::lock_take_envelopes(bool on) {
  sws_settings_.lock_take_envelopes = on;
  configure_sws();
}

void Host::sws_dual_mono(bool on) {
  sws_settings_.dual_mono = on;
  configure_sws();
}

// Only functions called at least once are listed.
std::vector<std::pair<std::string, long>> Host::host_calls() const {
  std::vector<std::pair<std::string, long>> out;
  for (const HostFunction& f : host_function_table())
    if (*f.calls) out.emplace_back(f.name, *f.calls);
  return out;
}

void Host::reset_host_calls() {
  for (const HostFunction& f : host_function_table()) *f.calls = 0;
}

// For each of the three prefixes, the first matching entry is moved into withdrawn_. The loop
// breaks right after erase, so the erased iterator is never advanced. Returns true if any prefix
// matched.
bool Host::withdraw(const std::string& name) {
  bool any = false;
  for (const char* prefix : {"API_", "APIdef_", "APIvararg_"}) {
    const std::string key = prefix + name;
    for (auto it = api_.begin(); it != api_.end(); ++it) {
      if (it->first != key) continue;
      withdrawn_.push_back(*it);
      api_.erase(it);
      any = true;
      break;
    }
  }
  return any;
}

// Withdraws every API_ function that the SWS library registered while it was being loaded or
// reloaded.
void Host::remove_sws() {
  for (const Loaded& l : loaded_)
    if (l.path == user_plugins() + "/" + SWS_FILE)
      for (const std::string& name : l.functions) withdraw(name);
}

// An entry comes back only if its name has not been registered again since it was withdrawn; the
// list is then emptied.
void Host::restore_withdrawn() {
  for (auto& entry : withdrawn_)
    if (!registered(entry.first)) api_.push_back(std::move(entry));
  withdrawn_.clear();
}

// Plug-ins are called in the reverse order of loading, with a null plugin_info, as at unload.
void Host::unload_all() {
  for (auto it = loaded_.rbegin(); it != loaded_.rend(); ++it) it->entry(it->handle, nullptr);
}

// Each entry runs again under its own record; names already credited to a plug-in are not added
// twice.
void Host::reload_all() {
  for (Loaded& l : loaded_) {
    loading_ = &l;
    l.entry(l.handle, &info_);
  }
  loading_ = nullptr;
}

// Every call is logged in registrations_. A leading '-' removes the name. Otherwise any existing
// entry under the key is erased before the new one is appended, so through this path a key appears
// once and the latest value wins. A null name returns 0; any other returns 1.
int Host::plugin_register(const char* name, void* value) {
  if (!name) return 0;
  registrations_.push_back({name, value});
  const bool withdraw = name[0] == '-';
  const std::string key = withdraw ? name + 1 : name;
  for (auto it = api_.begin(); it != api_.end(); ++it) {
    if (it->first == key) {
      api_.erase(it);
      break;
    }
  }
  // The extension's own word replaces what a test withdrew in its name.
  withdrawn_.erase(std::remove_if(withdrawn_.begin(), withdrawn_.end(), [&key](const auto& e) { return e.first == key; }),
                   withdrawn_.end());
  if (!withdraw) api_.emplace_back(key, value);
  // rfind from position 0 is a prefix test.
  if (!withdraw && loading_ && key.rfind("API_", 0) == 0) {
    const std::string function = key.substr(std::strlen("API_"));
    auto& names = loading_->functions;
    if (std::find(names.begin(), names.end(), function) == names.end()) names.push_back(function);
  }
  return 1;
}

// The host's own functions shadow an extension's registration of the same name.
void* Host::get_func(const char* name) const {
  if (!name) return nullptr;
  for (const HostFunction& f : host_function_table())
    if (f.name == name) return f.looked_up;
  return registered(std::string("API_") + name);
}

void* Host::registered(const std::string& full_name) const {
  for (const auto& [registered_name, value] : api_)
    if (registered_name == full_name) return value;
  return nullptr;
}

// Host functions are marked as the host's own. An extension function appears only when both its
// APIvararg_ and APIdef_ entries exist with non-null values; one registered only as API_ is not
// offered to scripts.
std::vector<ScriptFunction> Host::script_functions() const {
  std::vector<ScriptFunction> out;
  for (const HostFunction& f : host_function_table())
    if (f.name != "plugin_register") out.push_back({f.name, f.apidef.data(), f.vararg, true});
  for (const auto& [key, value] : api_) {
    if (key.rfind("APIvararg_", 0) != 0) continue;
    const std::string name = key.substr(std::strlen("APIvararg_"));
    for (const auto& [def_key, def] : api_) {
      if (def_key == "APIdef_" + name && def && value) {
        out.push_back({name, static_cast<const char*>(def), reinterpret_cast<void* (*)(void**, int)>(value)});
      }
    }
  }
  return out;
}

// Reports are always kept; they are printed only while print_reports is set, which is during a
// script run.
void Host::report(const std::string& what) {
  reports_.push_back(what);
  if (print_reports) std::fprintf(stderr, "%s: %s\n", report_prefix.c_str(), what.c_str());
}

namespace {
std::vector<std::string>& builtins() {
  static std::vector<std::string> lines;
  return lines;
}
}  // namespace

// builtin_listing objects add their line when constructed, typically during static initialisation.
builtin_listing::builtin_listing(const char* line) { builtins().push_back(line); }
const std::vector<std::string>& script_builtins() { return builtins(); }

// Checks only live projects. A positive refresh hold means the script held the refresh and never
// released it; a negative one means it released more than it held.
void report_script_end() {
  Host& host = Host::get();
  for (ReaProject* project : host.session().projects()) {
    if (!host.session().is_live(project, "ReaProject*") || project->undo_blocks_open == 0) continue;
    host.report("the script ended inside " + std::to_string(project->undo_blocks_open) +
                " open undo block(s): Undo_BeginBlock without Undo_EndBlock, so no undo point was made");
  }
  const int hold = host.session().refresh_hold;
  if (hold > 0)
    host.report("the script ended with screen refresh held (PreventUIRefresh count " + std::to_string(hold) +
                "): the arrange view would stay frozen");
  else if (hold < 0)
    host.report("the script ended with PreventUIRefresh count " + std::to_string(hold) +
                ": it released more than it held");
}

// The fresh session comes first, then the withdrawn functions are restored, the SWS settings are
// reset and pushed to the library, and the counters and reports are cleared; the reset hooks run
// last.
void Host::reset_session() {
  session_ = std::make_unique<Session>();
  restore_withdrawn();
  violations_.clear();
  sws_settings_ = {};
  configure_sws();
  reset_host_calls();
  reports_.clear();
  output_capacity = 0;
  for (const auto& clear : reset_hooks()) clear();
}

namespace {

// "result name(type name, ...)" from a definition text.
std::string signature_line(const std::string& name, const char* apidef) {
  // A definition text is three NUL-terminated strings in a row: the result type, the
  // comma-separated parameter types, and the names. So "int", "ReaProject*,bool", "proj,isSet"
  // with name Foo gives "int Foo(ReaProject* proj, bool isSet)". A missing or empty name leaves
  // the type alone.
  const char* types = apidef + std::strlen(apidef) + 1;
  const char* names = types + std::strlen(types) + 1;
  const auto t = bridge_text::split(types), n = bridge_text::split(names);
  std::string line = std::string(apidef) + " " + name + "(";
  for (size_t i = 0; i < t.size(); ++i)
    line += (i ? ", " : "") + t[i] + (i < n.size() && !n[i].empty() ? " " + n[i] : "");
  return line + ")";
}

// The extension group drops any name the host table already has, so a host function is listed
// once. Each group is sorted by the text after the first space, which orders it by function name
// rather than by result type.
void list_functions(const Host& host) {
  std::vector<std::string> own, extensions;
  for (const HostFunction& f : host_function_table())
    if (f.name != "plugin_register") own.push_back(signature_line(f.name, f.apidef.data()));
  for (const ScriptFunction& f : host.script_functions()) {
    const bool is_own = std::any_of(host_function_table().begin(), host_function_table().end(),
                                    [&](const HostFunction& h) { return h.name == f.name; });
    if (!is_own) extensions.push_back(signature_line(f.name, f.apidef));
  }
  std::vector<std::string> builtins = script_builtins();
  for (auto* group : {&own, &builtins, &extensions}) std::sort(group->begin(), group->end(), [](const auto& a, const auto& b) {
    return a.substr(a.find(' ') + 1) < b.substr(b.find(' ') + 1);
  });
  const auto print = [](const char* title, const std::vector<std::string>& lines) {
    std::printf("# %s (%zu)\n", title, lines.size());
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  };
  print("host functions", own);
  if (!builtins.empty()) print("script built-ins of this runner", builtins);
  print("functions registered by the loaded extensions", extensions);
}

}  // namespace

int run_script_host(int argc, char** argv, const std::string& default_plugin, int (*script)(const ScriptRun&),
                    void (*offer_lua_core)()) {
  const char* runner = argc > 0 ? argv[0] : "mxhost";
  Host& host = Host::get();
  std::string keep;
  try {
    std::string plugin = default_plugin;
    bool listing = false;
    bool lua_core_offered = false;
    bool help = false;
    int first = 1;
    // Options are read only up to the first argument that does not begin with "--".
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
      const std::string option = argv[first];
      if (option == "--functions") listing = true;
      else if ((option == "--plugin" || option == "--keep") && first + 1 < argc)
        (option == "--plugin" ? plugin : keep) = argv[++first];
      else if (option == "--lua-core" && offer_lua_core && first + 1 < argc &&
               (std::strcmp(argv[first + 1], "offer") == 0 || std::strcmp(argv[first + 1], "none") == 0))
        lua_core_offered = std::strcmp(argv[++first], "offer") == 0;
      else {
        // An unknown option, or one missing its value, ends parsing with first at argc and listing
        // off, so the usage is printed. It goes to stdout with status 0 for --help, otherwise to
        // stderr with status 2.
        help = option == "--help";
        if (!help) std::fprintf(stderr, "%s: unknown option %s, or one without its value\n", runner, option.c_str());
        first = argc;
        listing = false;
      }
    }
    if (first >= argc && !listing) {
      std::fprintf(help ? stdout : stderr,
                   "usage: %s [--plugin PATH] [--keep DIR] script [args...]\n"
                   "       %s [--plugin PATH] --functions\n"
                   "  --plugin PATH  the plug-in build to load\n"
                   "  --keep DIR     run the session in DIR (new or empty) and keep it, renders included\n"
                   "  --functions    list the functions scripts can call, and run nothing\n"
                   "  --help         this text\n%s",
                   runner, runner,
                   offer_lua_core ? "  --lua-core offer|none\n"
                                    "                 offer this runner's Lua core (its lua_* functions, no luaL_*) to\n"
                                    "                 plug-ins, as a host exporting its Lua would, or offer none, as the\n"
                                    "                 host does (the default)\n"
                                  : "");
      return help ? 0 : 2;
    }
    if (lua_core_offered) offer_lua_core();
    host.report_prefix = std::filesystem::path(runner).filename().string();
    host.make_sandbox(keep);
    if (!std::getenv("MXSIM_NO_SINK")) host.install_sink();
    const char* no_sws = std::getenv("MXSIM_NO_SWS");
    // SWS is installed unless MXSIM_NO_SWS is set to something non-empty other than "0".
    const bool with_sws = !no_sws || !*no_sws || std::strcmp(no_sws, "0") == 0;
    if (with_sws) host.install_sws();
    // The plug-in is installed under its own file name, so that name must pass loaded_by_host or
    // install_and_load throws.
    const std::string name = std::filesystem::path(plugin).filename().string();
    host.install_and_load(plugin, name);
    int status = 0;
    if (listing) {
      list_functions(host);
    } else {
      host.print_reports = true;
      // The script gets the arguments after the options, starting with the script itself.
      status = script({with_sws, host.user_plugins() + "/" + name, argc - first, argv + first});
      report_script_end();
      host.print_reports = false;
    }
    host.unload_all();
    if (!keep.empty()) std::fprintf(stderr, "%s: the session's folder is kept in %s\n", runner, host.home().c_str());
    else if (!std::getenv("MXSIM_KEEP_HOME")) host.remove_sandbox();
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", runner, e.what());
    // On failure the sandbox is removed unless --keep named it.
    if (keep.empty()) host.remove_sandbox();
    return 2;
  }
}

}  // namespace sim
