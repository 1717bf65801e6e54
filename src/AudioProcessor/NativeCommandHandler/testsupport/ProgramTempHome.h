#pragma once

#include "ScopedTempHome.h"
#include "Webview/NativeHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

// One temporary home (HOME, the XDG folders and an empty bundle) for a whole
// test program: the processor takes its log folder once per process.
// Including this header installs it (link mivo-test-home).
namespace program_temp_home
{
class Environment : public ::testing::Environment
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

inline Environment* const environment = [] {
    auto* installed = new Environment();
    ::testing::AddGlobalTestEnvironment(installed); // gtest owns it
    return installed;
}();
} // namespace program_temp_home

inline const std::filesystem::path& programTempHome()
{
    return program_temp_home::environment->home->path();
}
