/*
 * Builds the temporary home and bundle on disk before the first test runs and gives them up after
 * the last. A static initialiser registers a gtest environment, whose SetUp creates the home,
 * points the bundle variable into it and writes the cabinet list, the factory amp and the
 * library's categories. The two path functions read the home from that environment, so they may be
 * called only between its SetUp and TearDown. Tests compare against names and values written here,
 * so changing these texts changes what they must expect.
 */
#include "ChainCommandsFixture.h"

#include "Helper/MivoAmp2Helper.h"
#include "ScopedTempHome.h"
#include "Webview/NativeHelpers.h"

#include <fstream>

namespace chain_commands_test_home
{
void write(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line ends as given on every platform.
    std::ofstream(path, std::ios::binary) << text;
}

// Two families; "MIVO Amp" lists 0.007 and 0.008 in different
// sub-categories, an "IRLoader" entry shares nothing with them.
const char* const kCabinetList = R"([
  {"type": "cab", "title": "MIVO Amp", "subCategories": [
    {"subtitle": "Combo", "groupList": [{"cabs": [
      {"value": 0.007, "name": "1x12 Seven", "title": "Seven", "url": "seven.png", "grid_size": 1},
      {"value": 0.009, "name": "1x12 Nine", "title": "Nine", "url": "nine.png", "grid_size": 1, "tier": 2}]}]},
    {"subtitle": "Stack", "groupList": [{"cabs": [
      {"value": 0.008, "name": "4x12 Eight", "title": "Eight", "url": "eight.png", "grid_size": 2}]}]}]},
  {"type": "IRLoader", "title": "IR", "subCategories": [{"subtitle": "User", "groupList": []}]},
  {"type": "cab", "title": "Celestion", "subCategories": [
    {"subtitle": "Vintage", "groupList": [{"cabs": [
      {"value": 0.007, "name": "V30", "title": "Vintage 30", "url": "v30.png", "grid_size": 3}]}]}]}
])";

const char* const kFactoryData = R"({"sigPath": {"blocks": {"items": [
  {"id": "mivo.toneMatching", "name": "match", "isActive": true, "selected": "false", "params": []},
  {"id": "mivo.eq", "name": "eq", "isActive": true, "selected": "false", "params": [{"id": 1, "value": 0.25}]}]}}})";

class ChainCommandsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Comes first: the bundle folder lies inside this home, and the library path asked for
        // further down belongs to it.
        home = std::make_unique<ScopedTempHome>();
        const std::filesystem::path bundle = home->path() / "bundle";
        home->set(kBundlePathVariable, bundle);
        write(bundle / "HTML" / "Config" / "cab2List.json", kCabinetList);
        const std::filesystem::path factory = bundle / "HTML" / "FactoryDefaultAmps" / "Clean" / kFactoryAmpId;
        write(factory / "data.json", kFactoryData);
        // Joined by hand because the id is a constant and a raw literal could not take it in; it
        // must equal the name of the amp's folder.
        write(factory / "meta.json", std::string("{\"id\": \"") + kFactoryAmpId +
                                         "\", \"displayName\": \"Factory Clean\", \"version\": \"2.0\"}");
        write(factory / "template.json", R"({"templateId": "t1", "elements": {"items": []}})");
        write(factory / "icon.png", "icon bytes");
        write(std::filesystem::path(MivoAmp2HelperInstance().docGlobalPresets()) / "cate.json",
              R"([{"category": "Clean", "category_path": "Clean", "amps": []},
                  {"category": "custom", "category_path": "Custom", "amps": []}])");
    }
    void TearDown() override { home.reset(); }
    std::unique_ptr<ScopedTempHome> home;
};

// The initialiser runs while the program's statics are set up, which is early enough for gtest to
// call SetUp before any test. The pointer stays usable for the path functions below, but gtest
// deletes the object.
ChainCommandsEnvironment* const environment = [] {
    auto* installed = new ChainCommandsEnvironment();
    ::testing::AddGlobalTestEnvironment(installed); // gtest owns it
    return installed;
}();
} // namespace chain_commands_test_home

const std::filesystem::path& chainCommandsTestHome()
{
    return chain_commands_test_home::environment->home->path();
}

std::filesystem::path testBundle()
{
    return chainCommandsTestHome() / "bundle";
}
