/*
 * Gives the test program one temporary home, made by a Google Test environment before the first
 * test and removed after the last. processorTestHome() may therefore be called only while tests
 * run, since the pointer is null otherwise.
 */
#include "ProcessorTestHome.h"

#include "Helper/MivoAmp2Helper.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class TemporaryHomeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { home = std::make_unique<ScopedTempHome>(); }
    void TearDown() override { home.reset(); }
    std::unique_ptr<ScopedTempHome> home;
};

// Runs during static initialisation, because gtest must know the environment before it starts the
// tests.
TemporaryHomeEnvironment* const environment = [] {
    auto* installed = new TemporaryHomeEnvironment();
    ::testing::AddGlobalTestEnvironment(installed); // gtest owns it
    return installed;
}();
} // namespace

const std::filesystem::path& processorTestHome()
{
    return environment->home->path();
}

juce::File productDataFolder()
{
    return juce::File(juce::String(MivoAmp2HelperInstance().appDataPath()));
}
