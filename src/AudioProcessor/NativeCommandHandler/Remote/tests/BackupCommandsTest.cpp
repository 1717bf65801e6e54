#include "RemoteFixture.h"

#include "Helper/MivoAmp2Helper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

TEST_F(RemoteFixture, BackupCommandsWithoutDeviceAnswerDefaults)
{
    Json::Value params(Json::objectValue);
    params["name"] = "gig";
    params["id"] = "x";
    EXPECT_EQ(remote("GetAllBackupPresets"), Json::Value(Json::arrayValue));
    EXPECT_EQ(remote("BackupAllPresets", params), false);
    EXPECT_EQ(remote("DeleteBackupPresets", params), false);
    EXPECT_EQ(remote("RestoreBackupPresets", params), false);
    EXPECT_TRUE(scriptsAfterWorkers().empty());
}

// A head whose slots hold amps of an older document version, and a backup of them.
struct RemoteBackups : RemoteFixture
{
    void SetUp() override
    {
        RemoteFixture::SetUp();
        std::vector<Json::Value> presets;
        for (std::size_t i = 0; i < head.context->GetPresetSlotCount(); ++i)
        {
            Json::Value entry(Json::objectValue);
            entry["data"]["sigPath"]["blocks"]["items"] = Json::Value(Json::arrayValue);
            entry["meta"]["displayName"] = "Slot " + std::to_string(i);
            entry["meta"]["version"] = "1.0";
            entry["template"]["templateId"] = "t" + std::to_string(i);
            presets.push_back(entry);
        }
        head.context->SetPresetList(presets);
        Json::Value name(Json::objectValue);
        name["name"] = "Before gig";
        ASSERT_EQ(remote("BackupAllPresets", name), true);
        const Json::Value listed = remote("GetAllBackupPresets");
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0]["name"], "Before gig");
        id = listed[0]["id"].asString();
    }
    void TearDown() override
    {
        RemoteFixture::TearDown();
        fs::remove_all(warehouse());
    }
    fs::path warehouse() const
    {
        return MivoAmp2HelperInstance().folderOfRemotePresetWarehouse(head.context->GetDeviceModelName());
    }
    Json::Value withId() const
    {
        Json::Value params(Json::objectValue);
        params["id"] = id;
        return params;
    }

    SimulatedHead head;
    std::string id;
};

TEST_F(RemoteBackups, ARestoreUploadsEverySlotAndReportsProgress)
{
    using Slots = std::map<int, std::vector<uint8_t>>;
    const auto slots = [this] { return head.link->device.WithState([](SimulatedDeviceState& state) { return state.presets; }); };
    const Slots before = slots();
    EXPECT_EQ(remote("RestoreBackupPresets", withId()), true);
    const auto progress = scriptsAfterWorkers();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), R"(Native.onNativeNotify("Remote.RestorePresetsProgress",100))");
    const std::string prefix = R"(Native.onNativeNotify("Remote.RestorePresetsProgress",)";
    int last = 0;
    for (const std::string& script : progress)
    {
        ASSERT_EQ(script.rfind(prefix, 0), 0u) << script;
        const int value = std::stoi(script.substr(prefix.size()));
        EXPECT_GE(value, last);
        last = value;
    }
    const Slots after = slots();
    int written = 0;
    for (const auto& [slot, bytes] : after)
        written += before.count(slot) == 0 || before.at(slot) != bytes ? 1 : 0;
    EXPECT_EQ(written, 25);
    EXPECT_TRUE(editor->deviceEventsEnabled.load());
}

TEST_F(RemoteBackups, ABackupMissingASlotFileRestoresNothing)
{
    fs::remove(warehouse() / id / "3" / "meta.json");
    editor->deviceEventsEnabled = true;
    EXPECT_EQ(remote("RestoreBackupPresets", withId()), false);
    EXPECT_TRUE(editor->deviceEventsEnabled.load());
    EXPECT_TRUE(scriptsAfterWorkers().empty());
}

TEST_F(RemoteBackups, DeletingRemovesItFromTheList)
{
    Json::Value other(Json::objectValue);
    other["id"] = "not-a-backup";
    EXPECT_EQ(remote("DeleteBackupPresets", other), false);
    EXPECT_EQ(remote("DeleteBackupPresets", withId()), true);
    EXPECT_EQ(remote("GetAllBackupPresets").size(), 0u);
    EXPECT_EQ(remote("RestoreBackupPresets", withId()), false);
}
} // namespace
