#include "AmpCommandsFixture.h"

#include "ScopedTempHome.h"
#include "Webview/NativeHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace amp_commands_test_home
{
// The processor takes the log folder once per process: the whole program
// runs with HOME, the XDG folders and the bundle in one temporary folder.
class AmpCommandsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        home = std::make_unique<ScopedTempHome>();
        std::filesystem::create_directories(home->path() / "bundle");
        home->set(kBundlePathVariable, home->path() / "bundle");
    }
    void TearDown() override { home.reset(); }
    std::unique_ptr<ScopedTempHome> home;
};

AmpCommandsEnvironment* const environment = [] {
    auto* installed = new AmpCommandsEnvironment();
    ::testing::AddGlobalTestEnvironment(installed); // gtest owns it
    return installed;
}();
} // namespace amp_commands_test_home

const std::filesystem::path& ampCommandsTestHome()
{
    return amp_commands_test_home::environment->home->path();
}
