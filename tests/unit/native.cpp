/*
 * Provides the shared native-test fixture and the test program's entry point. A global environment
 * set up once installs the host's sink, binds the host API through lookup, and starts the bridge.
 * Each test then begins with a fresh session.
 */
#include "native.h"

#include "plugin/Bridge_IF.h"
#include "plugin/host_api.h"

namespace mxtest {

namespace {

void* lookup(const char* name) { return sim::Host::get().get_func(name); }

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    sim::Host& host = sim::Host::get();
    host.install_sink();
    REAPERAPI_LoadAPI(&lookup);
    Bridge_IF::bridge_init(GetResourcePath());
  }
  void TearDown() override { sim::Host::get().remove_sandbox(); }
};

// Registering during static initialisation puts the environment in place before main runs the
// tests; gtest takes ownership of it.
const auto* environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

void NativeTest::SetUp() { host().reset_session(); }

int NativeTest::error_code() { return Bridge_IF::get_errorCode(); }

}  // namespace mxtest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
