/*
 * Builds the one temporary home in which the whole test program runs and fills its bundle before
 * the first test. A global gtest environment, registered while static objects are initialised,
 * creates the home in SetUp and drops it in TearDown. irCommandsTestHome() reads the path through
 * that environment, so it may be called only between those two steps. The bundle files written
 * here decide the names, ids and counts that the tests expect.
 */
#include "IrCommandsFixture.h"

#include "Webview/NativeHelpers.h"

#include <gtest/gtest.h>

namespace ir_commands_test_home
{
namespace fs = std::filesystem;

void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The processor takes its log folder once per process, so the whole program
// runs in one temporary home, with a bundle of its own.
class IrCommandsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        home = std::make_unique<ScopedTempHome>();
        const fs::path bundle = home->path() / "bundle";
        // Later lookups of the bundle depend on this variable, so it is set before any processor
        // is created.
        home->set(kBundlePathVariable, bundle);
        const fs::path html = bundle / "HTML";
        ir_commands_fixture::writeWave(html / "Config" / "Wav" / "Default.wav", 500, 48000.0, 24);
        writeText(html / "Config" / "cab2List.json",
                  R"([{"type": "IRLoader", "title": "IR", "subCategories": [{"subtitle": "Factory IR"},
                       {"subtitle": "Custom IR"}]}])");
        const fs::path irs = html / "FactoryDefaultIRLib";
        writeText(irs / "IrCategory.json",
                  R"({"IrFileCategory": [{"category_name": "Factory", "category_folder": "factory", "display_order": 0},
                      {"category_name": "Custom", "category_folder": "custom", "display_order": 1}]})");
        writeText(irs / "version.id", "1\n");
        writeText(irs / "factory" / "IRList.json",
                  R"({"IRFile": [{"ir_name": "f1.wav", "ir_uuid": "F1-UUID", "display_order": 0}]})");
        // The rate differs from the 48000 used elsewhere, so a test can tell that a loaded rate
        // came from this file.
        ir_commands_fixture::writeWave(irs / "factory" / "f1.wav", 2048, 44100.0, 16);
        writeText(irs / "custom" / "IRList.json", R"({"IRFile": []})");
    }
    void TearDown() override { home.reset(); }
    std::unique_ptr<ScopedTempHome> home;
};

// The initialiser runs before main, which registers the environment in time for the test run. The
// home itself does not exist until SetUp.
IrCommandsEnvironment* const environment = [] {
    auto* installed = new IrCommandsEnvironment();
    ::testing::AddGlobalTestEnvironment(installed); // gtest owns it
    return installed;
}();
} // namespace ir_commands_test_home

const std::filesystem::path& irCommandsTestHome()
{
    return ir_commands_test_home::environment->home->path();
}
