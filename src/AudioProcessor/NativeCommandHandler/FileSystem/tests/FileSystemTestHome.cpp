#include "FileSystemFixture.h"

#include "Webview/NativeHelpers.h"

#include <gtest/gtest.h>

namespace filesystem_test_home
{
// The processor takes its log folder once per process, so the whole program
// runs in one temporary home, with an empty bundle of its own.
class FileSystemEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        home = std::make_unique<ScopedTempHome>();
        std::filesystem::create_directories(home->path() / "bundle" / "HTML");
        home->set(kBundlePathVariable, home->path() / "bundle");
    }
    void TearDown() override { home.reset(); }
    std::unique_ptr<ScopedTempHome> home;
};

FileSystemEnvironment* const environment = [] {
    auto* installed = new FileSystemEnvironment();
    ::testing::AddGlobalTestEnvironment(installed); // gtest owns it
    return installed;
}();
} // namespace filesystem_test_home

const std::filesystem::path& fileSystemTestHome()
{
    return filesystem_test_home::environment->home->path();
}
