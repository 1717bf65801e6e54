/*
 * Checks the folder commands from end to end: a call goes through a CommandRouter to the real
 * handler, and the effect is read from the answer or from the settings file. Each test begins with
 * no folder stored, under its own ScopedTempHome. stored() and writeSettings() go past the
 * commands straight to the file, to see or prepare what no command shows.
 */
#include "UserSettings/UserSettingsNativeCommandHandler.h"

#include "Helper/MivoAmp2Helper.h"
#include "NativeCommandHandler/CommandRouter.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

struct UserSettingsCommands : ::testing::Test
{
    void SetUp() override { router.add("UserSettings", std::make_unique<UserSettingsNativeCommandHandler>()); }
    Json::Value call(const std::string& command, const Json::Value& params = Json::Value())
    {
        Json::Value result;
        router.executeNativeCommand("UserSettings." + command, params, result);
        return result;
    }
    // The file must exist and hold valid JSON, since jsoncpp's stream operator throws when parsing
    // fails.
    Json::Value stored()
    {
        Json::Value settings;
        std::ifstream in(MivoAmp2HelperInstance().userSettingFilePath());
        in >> settings;
        return settings;
    }
    // Replaces the whole file. An ofstream creates no folders, so they are made first; the
    // temporary stream closes at the end of its statement, so the next call sees the full text.
    void writeSettings(const std::string& text)
    {
        const fs::path file = MivoAmp2HelperInstance().userSettingFilePath();
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // Declared first, so the temporary home is in place before the router and its handler exist.
    ScopedTempHome home;
    CommandRouter router;
};

TEST_F(UserSettingsCommands, BackgroundFolderIsTheDesktopUntilOneIsStored)
{
    EXPECT_EQ(call("GetPreviousCustomBgPath"), MivoAmp2Helper::userDesktopPath());
    EXPECT_TRUE(call("SetPreviousCustomBgPath", Json::Value("/music/backgrounds")).isNull());
    EXPECT_EQ(call("GetPreviousCustomBgPath"), "/music/backgrounds");
}

TEST_F(UserSettingsCommands, StoringKeepsTheOtherKeysOfAReadableFile)
{
    // One key that no command here touches and one that is only read: storing a third must keep
    // both.
    writeSettings(R"({"alreadyShowHWSyncMsg": true, "previous_import_ir_folder_path": "/irs"})");
    EXPECT_EQ(call("getPreviousImportIRFolderPath"), "/irs");
    call("SetPreviousCustomBgPath", Json::Value("/pictures"));
    const Json::Value settings = stored();
    EXPECT_EQ(settings["alreadyShowHWSyncMsg"], true);
    EXPECT_EQ(settings["previous_import_ir_folder_path"], "/irs");
    EXPECT_EQ(settings["preset_custom_bg_path"], "/pictures");
}

TEST_F(UserSettingsCommands, AnUnreadableFileIsReplacedByTheOneKey)
{
    writeSettings("{ broken");
    EXPECT_EQ(call("getPreviousImportIRFolderPath"), MivoAmp2Helper::userDesktopPath());
    EXPECT_EQ(call("GetPreviousCustomBgPath"), MivoAmp2Helper::userDesktopPath());
    call("SetPreviousCustomBgPath", Json::Value("/pictures"));
    Json::Value only(Json::objectValue);
    only["preset_custom_bg_path"] = "/pictures";
    // Compared whole, so no other key may be left in the file.
    EXPECT_EQ(stored(), only);
}
} // namespace

// A folder or a loop of links in the file's place: the value cannot be
// stored, and the answer says why, for the page to show; nothing is moved.
TEST_F(UserSettingsCommands, AFileThatCannotBeWrittenAnswersWhy)
{
    // `make` puts the obstacle at the file's path, and `why` is a piece of text the description
    // must contain.
    struct Case
    {
        const char* name;
        void (*make)(const fs::path&);
        const char* why;
    };
    // The link points at its own file name, so following it leads back to itself.
    const Case cases[] = {
        {"folder", [](const fs::path& file) { fs::create_directories(file); }, "not a regular file"},
        {"loop", [](const fs::path& file) { fs::create_symlink(file.filename(), file); }, "loop"},
    };
    const fs::path file = MivoAmp2HelperInstance().userSettingFilePath();
    fs::create_directories(file.parent_path());
    for (const Case& c : cases)
    {
        c.make(file);
        const Json::Value answer = call("SetPreviousCustomBgPath", Json::Value("/pictures"));
        EXPECT_EQ(answer["rc"], false) << c.name << ": " << answer;
        // rfind with position 0 can match only at the start, so 0 means the description begins
        // with this text.
        EXPECT_EQ(answer["description"].asString().rfind("the folder could not be remembered: ", 0), 0u) << answer;
        EXPECT_NE(answer["description"].asString().find(c.why), std::string::npos) << answer;
        EXPECT_EQ(call("GetPreviousCustomBgPath"), MivoAmp2Helper::userDesktopPath()) << c.name;
        // symlink_status looks at the link itself; a plain fs::exists(file) would follow the loop
        // and throw.
        EXPECT_TRUE(fs::exists(fs::symlink_status(file))) << c.name;
        // Frees the path for the next case.
        fs::remove_all(file);
    }
}
