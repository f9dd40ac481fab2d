// The plug-in finds the error-code sink in the user plug-in folder of the resource folder
// the host names (GetResourcePath), and nowhere else on this platform. Each case loads a
// fresh instance of the build under test, copied under a name of its own, with the host's
// functions except GetResourcePath, which names a folder laid out for the case; the sink
// there, if any, is a fresh copy with its own code and journal.
#include <dlfcn.h>

#include <cstring>
#include <filesystem>

#include "harness.h"

namespace mxtest {
namespace {

namespace fs = std::filesystem;

std::string probe_resource;
const char* probe_resource_path() { return probe_resource.c_str(); }
// The probe's registrations stay out of the host's registry; the one function called is kept.
void* probe_mute = nullptr;
int probe_register(const char* name, void* value) {
  if (name && std::strcmp(name, "API_MX_GetTrackItemMute") == 0) probe_mute = value;
  return 1;
}
void* probe_get_func(const char* name) {
  if (name && std::strcmp(name, "GetResourcePath") == 0) return reinterpret_cast<void*>(&probe_resource_path);
  if (name && std::strcmp(name, "plugin_register") == 0) return reinterpret_cast<void*>(&probe_register);
  return sim::Host::get().get_func(name);
}

// A sink copy's last code and the number of times it was told anything.
struct SinkCopy {
  int (*code)() = nullptr;
  int (*journal)(int*, int) = nullptr;
  explicit SinkCopy(const std::string& path) {
    void* sink = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!sink) return;
    code = reinterpret_cast<int (*)()>(dlsym(sink, "GetErrorCode"));
    journal = reinterpret_cast<int (*)(int*, int)>(dlsym(sink, "SinkJournal"));
  }
  int told() const { return journal(nullptr, 0); }
};

struct SinkPlace {
  const char* what;
  const char* sink_below_home;  // where the sink copy goes, or null for none
  bool found;
};

void PrintTo(const SinkPlace& c, std::ostream* os) { *os << c.what; }

class SinkPlaceTest : public HostTest, public ::testing::WithParamInterface<SinkPlace> {};

TEST_P(SinkPlaceTest, CodesArriveOnlyFromTheResourceFolder) {
  static int probes = 0;
  const SinkPlace& c = GetParam();
  const std::string home = host().home() + "/probe-home-" + std::to_string(++probes);
  probe_resource = home + "/portable REAPER";  // a portable install's own resource folder
  fs::create_directories(probe_resource + "/UserPlugins");
  std::string sink;
  if (c.sink_below_home) {
    sink = home + c.sink_below_home;
    fs::create_directories(fs::path(sink).parent_path());
    fs::copy_file(MXSIM_SINK, sink);
  }
  const std::string home_before = host().home();
  setenv("HOME", home.c_str(), 1);  // the home a macOS build would fall back to

  const std::string copy = host().user_plugins() + "/reaper_MIXVALE_COBALT_probe" + std::to_string(probes) + ".so";
  fs::copy_file(plugin_path(), copy);
  void* instance = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(instance, nullptr) << dlerror();
  auto entry = reinterpret_cast<int (*)(void*, sim::plugin_info*)>(dlsym(instance, "ReaperPluginEntry"));
  sim::plugin_info record{0x20E, nullptr, &probe_register, &probe_get_func};
  probe_mute = nullptr;
  ASSERT_EQ(entry(instance, &record), 1) << c.what << ": the plug-in loads with or without a sink";
  setenv("HOME", home_before.c_str(), 1);
  ASSERT_NE(probe_mute, nullptr);

  MediaTrack* track = add_track("line");
  clear_sink_journal();
  const auto mute = reinterpret_cast<bool (*)(MediaTrack*)>(probe_mute);
  const SinkCopy copy_sink(sink.empty() ? home + "/none" : sink);
  ASSERT_EQ(copy_sink.code != nullptr, !sink.empty());

  EXPECT_FALSE(mute(nullptr)) << c.what << ": a failing call answers as ever";
  if (c.found) {
    EXPECT_EQ(copy_sink.code(), 10) << c.what << ": the failure's code arrives";
  }
  EXPECT_FALSE(mute(track)) << c.what << ": a succeeding call answers as ever";
  if (c.found) {
    EXPECT_EQ(copy_sink.code(), 0) << c.what << ": the success clears it";
  } else if (copy_sink.code) {
    EXPECT_EQ(copy_sink.told(), 0) << c.what << ": the sink there is never told";
  }
  EXPECT_EQ(sink_journal(), std::vector<int>{}) << c.what << ": the host's own sink, elsewhere, is never told";
  entry(instance, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Places, SinkPlaceTest,
    ::testing::Values(
        SinkPlace{"sink in the resource folder's UserPlugins", "/portable REAPER/UserPlugins/reaper_PORTKEEL.so", true},
        SinkPlace{"sink only at the standard Linux place", "/.config/REAPER/UserPlugins/reaper_PORTKEEL.so", false},
        SinkPlace{"sink only at the macOS place", "/Library/Application Support/REAPER/UserPlugins/reaper_PORTKEEL.dylib", false},
        SinkPlace{"no sink", nullptr, false}));

}  // namespace
}  // namespace mxtest
