/*
 * Checks the rows that describe amps of the library to the page, asked for in a batch or one at a
 * time. The batch command GetPresetInfosAsync returns true and hands its rows over in a
 * Native.resolve script, while GetPresetInfo returns its row directly. Each test files amps
 * through the fixture, calls a command and compares the parsed rows with the ids, names or icons
 * it filed.
 */
#include "AmpCommandsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace preset_infos_test
{
namespace fs = std::filesystem;
using PresetInfosTest = AmpCommandsFixture;

TEST_F(PresetInfosTest, InfosResolveOnceInTheOrderOfTheIds)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A");
    addAmp("custom", "Custom", kAmpB, "Amp B");
    const std::string gone = "CCCCCCCC-1111-2222-3333-444444444444";
    addAmp("Clean", "Clean", gone, "Gone");
    // The amp stays in the list but has no files. Its row comes back as null, while an id in no
    // category gets no row: four ids sent give three rows, B, null and A.
    fs::remove_all(ampLibrary() / "Clean" / gone);

    Json::Value params(Json::objectValue);
    // The quote inside the id must arrive escaped, or the script would end its string too early.
    params["promiseId"] = "p\"1";
    params["ids"].append(kAmpB);
    params["ids"].append("DDDDDDDD-0000-0000-0000-000000000000"); // in no category: left out
    params["ids"].append(gone);
    params["ids"].append(kAmpA);
    page->takeScripts();
    EXPECT_EQ(call("GetPresetInfosAsync", params), true);

    const std::vector<std::string> scripts = page->waitForScripts("Native.resolve(", 1);
    ASSERT_EQ(scripts.size(), 1u);
    const std::string prefix = "Native.resolve(\"p\\\"1\",";
    ASSERT_EQ(scripts[0].rfind(prefix, 0), 0u) << scripts[0];
    Json::Value infos;
    std::string arguments = scripts[0].substr(prefix.size());
    // Cuts at the last bracket, because a name inside the JSON may hold one too.
    arguments = arguments.substr(0, arguments.rfind(')'));
    ASSERT_TRUE(Json::Reader().parse(arguments, infos)) << arguments;
    ASSERT_EQ(infos.size(), 3u) << infos;
    EXPECT_EQ(infos[0]["id"], kAmpB);
    EXPECT_EQ(infos[0]["category"], "custom");
    EXPECT_EQ(infos[0]["name"], "Amp B");
    EXPECT_EQ(infos[0]["imageUrl"].asString().rfind("data:image/png;base64,", 0), 0u);
    EXPECT_TRUE(infos[1].isNull());
    EXPECT_EQ(infos[2]["id"], kAmpA);
    EXPECT_EQ(infos[2]["hasAmpMatchData"], false);

    // Gives a second answer time to appear before the scripts are counted.
    pumpMessages(std::chrono::milliseconds(50));
    const std::vector<std::string> all = page->allScripts();
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const std::string& script) { return script.find("Native.resolve(") != std::string::npos; }),
              1)
        << "resolved once";
    // The single command must build the same row as the batch did for this amp.
    EXPECT_EQ(call("GetPresetInfo", [] {
                  Json::Value one(Json::objectValue);
                  one["id"] = kAmpA;
                  return one;
              }()),
              infos[2]);
}
// An amp whose meta.json is damaged has no name: its row shows its id.
TEST_F(PresetInfosTest, AnAmpWithoutANameIsShownByItsId)
{
    addAmp("custom", "Custom", kAmpB, "Amp B");
    // The text stops after the colon, so it does not parse.
    write(ampLibrary() / "Custom" / kAmpB / "meta.json", "{\"displayName\": ");
    Json::Value one(Json::objectValue);
    one["id"] = kAmpB;
    EXPECT_EQ(call("GetPresetInfo", one)["name"], kAmpB);
}

// The icons come from the folders of the list in memory: a refresh of
// thousands of amps does not read "cate.json" once for each.
TEST_F(PresetInfosTest, IconsComeFromTheListNotTheCategoryFile)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A");
    addAmp("custom", "Custom", kAmpB, "Amp B");
    // Written after both amps are filed, so the folder names can come from memory alone.
    write(ampLibrary() / "cate.json", "changed by another program, not read here");

    Json::Value params(Json::objectValue);
    params["promiseId"] = "icons";
    params["ids"].append(kAmpA);
    params["ids"].append(kAmpB);
    page->takeScripts();
    EXPECT_EQ(call("GetPresetInfosAsync", params), true);
    const std::vector<std::string> scripts = page->waitForScripts("Native.resolve(", 1);
    ASSERT_EQ(scripts.size(), 1u);
    const std::string prefix = "Native.resolve(\"icons\",";
    Json::Value infos;
    ASSERT_TRUE(Json::Reader().parse(scripts[0].substr(prefix.size(), scripts[0].rfind(')') - prefix.size()), infos));
    ASSERT_EQ(infos.size(), 2u) << infos;
    for (const Json::Value& info : infos)
        EXPECT_EQ(info["imageUrl"].asString(), "data:image/png;base64,aWNvbg==") << info;
    EXPECT_EQ(call("DataUrlOfAmpIcon", idParams(kAmpB)), infos[1]["imageUrl"]);
    // The next test's processor reads the file before its set-up writes one.
    library().getPresetList().saveToFileSystem();
}
} // namespace preset_infos_test
