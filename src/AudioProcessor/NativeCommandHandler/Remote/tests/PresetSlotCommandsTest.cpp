/*
 * Sends the "Remote" preset slot commands through the editor's command router, first with no
 * device and then with a simulated head whose slots hold entries that cannot be loaded. The tests
 * compare the direct answer with the effects elsewhere: the isCorrupted mark in the head's preset
 * list, the LoadPresetCrash.json records, the log and the scripts sent to the page. Save commands
 * finish on workers, so their scripts are read through scriptsAfterWorkers(), which joins the
 * workers first.
 */
#include "RemoteFixture.h"

#include "AmpDocumentJson.h"
#include "Helper/MivoAmp2Helper.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/SigPathModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

// With nothing connected, reads answer null while loads and saves answer false. The saves carry
// complete parameters, so the refusal cannot come from a missing one, and the empty script list
// shows that no worker reported anything either.
TEST_F(RemoteFixture, PresetCommandsWithoutDeviceAnswerDefaults)
{
    for (const char* command : {"GetCurrentPresetSlot", "PanelOfAmp", "DataUrlOfAmpIcon", "NameOfAmp", "GetCategories"})
        EXPECT_TRUE(remote(command, slot(0, 0)).isNull()) << command;
    EXPECT_EQ(remote("LoadPreset", slot(0, 0)), false);
    Json::Value save = slot(0, 0);
    save["name"] = "x";
    save["iconData"] = "";
    save["ampId"] = "a";
    save["category"] = "custom";
    for (const char* command : {"SavePreset", "SavePresetWithId", "SaveHwPresetToSw"})
        EXPECT_EQ(remote(command, save), false) << command;
    EXPECT_TRUE(scriptsAfterWorkers().empty());
}

// A head whose slots hold named entries, and the connection's dump folder.
struct RemotePresets : RemoteFixture
{
    void SetUp() override
    {
        RemoteFixture::SetUp();
        // Each entry's name and panel carry its own index, so an answer reveals which slot was
        // read. The "data" text is no preset, which is what makes the loads in these tests fail.
        std::vector<Json::Value> presets;
        for (std::size_t i = 0; i < head.context->GetPresetSlotCount(); ++i)
        {
            Json::Value entry(Json::objectValue);
            entry["meta"]["displayName"] = "Slot " + std::to_string(i);
            entry["template"]["panel"] = static_cast<int>(i);
            entry["icon"] = "data:image/png;base64,AAAA";
            entry["data"] = "not an amp";
            presets.push_back(entry);
        }
        head.context->SetPresetList(presets);
        dumps = fs::path(MivoAmp2HelperInstance().docPath()) / "RemotePresetDump";
        fs::create_directories(dumps / "connection");
    }
    void TearDown() override
    {
        // The folder goes after each test, because the records accumulate in one file and the
        // tests count them exactly.
        RemoteFixture::TearDown();
        fs::remove_all(dumps);
    }
    Json::Value failures()
    {
        // A missing or unreadable file leaves this null, with size 0, so the size checks of the
        // callers fail instead of the parse.
        Json::Value read;
        std::ifstream in(dumps / "connection" / "LoadPresetCrash.json");
        Json::Reader().parse(in, read);
        return read;
    }
    // SetUp writes no isCorrupted member, and a missing member reads as null, which does not equal
    // true.
    bool corrupted(int slot) { return head.context->GetPresetList()[static_cast<std::size_t>(slot)]["isCorrupted"] == true; }

    SimulatedHead head;
    fs::path dumps;
};

TEST_F(RemotePresets, ReadCommandsAnswerTheSlotAndSlotZeroOffTheGrid)
{
    // The last type and last model together must name the last slot of the flat list, which checks
    // the grid's arithmetic at its far end.
    const int last = static_cast<int>(head.context->GetPresetSlotCount()) - 1;
    const int type = static_cast<int>(head.context->GetPresetTypeCount()) - 1;
    const int model = static_cast<int>(head.context->GetPresetModelCount()) - 1;
    EXPECT_EQ(remote("NameOfAmp", slot(type, model)), "Slot " + std::to_string(last));
    EXPECT_EQ(remote("PanelOfAmp", slot(type, model))["panel"], last);
    EXPECT_EQ(remote("DataUrlOfAmpIcon", slot(type, model)), "data:image/png;base64,AAAA");
    // One model too many in type 0 would be the first slot of type 1 if the index were simply
    // added up; panel 0 shows that slot 0 is answered instead.
    EXPECT_EQ(remote("PanelOfAmp", slot(0, model + 1))["panel"], 0);
    EXPECT_EQ(remote("NameOfAmp", slot(-1, 0)), "Slot 0");
}

TEST_F(RemotePresets, AFailedLoadMarksTheSlotAndRecordsIt)
{
    EXPECT_EQ(remote("LoadPreset", slot(0, 1)), false);
    EXPECT_TRUE(corrupted(1));
    // Marked slots are not tried again, but every attempt is recorded.
    EXPECT_EQ(remote("LoadPreset", slot(0, 1)), false);
    const Json::Value records = failures();
    ASSERT_EQ(records.size(), 2u);
    // The second record is the telling one: its preset already carries the mark that the first
    // attempt set.
    EXPECT_EQ(records[1]["model"], 1);
    EXPECT_EQ(records[1]["type"], 0);
    EXPECT_EQ(records[1]["preset"]["isCorrupted"], true);
    EXPECT_EQ(records[1]["preset"]["meta"]["displayName"], "Slot 1");
}

TEST_F(RemotePresets, TheCabinetFollowsTheDeviceAfterAFailedLoadButNotAfterARefusal)
{
    // The device says off while the document below says on, so isActive tells whether the cabinet
    // was set from the device.
    head.context->SetCabSim(false);
    const int models = static_cast<int>(head.context->GetPresetModelCount());
    struct Case
    {
        const char* what;
        Json::Value slot;
        bool cabinetAfter;
    };
    // The order matters: the first case marks slot 1, and the second relies on that mark.
    const std::vector<Case> cases = {
        {"a slot that does not load", slot(0, 1), false},
        {"a slot marked corrupted by then", slot(0, 1), false},
        {"a slot off the grid", slot(0, models), true},
    };
    Json::Value document(Json::objectValue);
    document["blocks"]["items"].append(testamps::block("mivo.cab2", true, {{0, 0.2}}));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Loading the document again switches the cabinet back on; otherwise the off state left by
        // one case would carry over into the next.
        ASSERT_TRUE(processor.getSigPathModel().deserializeJson(document));
        EXPECT_EQ(remote("LoadPreset", c.slot), false);
        BlockModel* cabinet = processor.getSigPathModel().block("mivo.cab2");
        ASSERT_NE(cabinet, nullptr);
        EXPECT_EQ(cabinet->getBool("isActive"), c.cabinetAfter);
    }
    EXPECT_TRUE(corrupted(1));
}

TEST_F(RemotePresets, ARecordFileThatIsNoListStartsAgain)
{
    // Valid JSON, but an object and not an array. The temporary stream closes at the end of this
    // statement, so the text is on disk before the command runs.
    std::ofstream(dumps / "connection" / "LoadPresetCrash.json") << R"({"type": 3})";
    EXPECT_EQ(remote("LoadPreset", slot(0, 2)), false);
    const Json::Value records = failures();
    ASSERT_TRUE(records.isArray());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["model"], 2);
    EXPECT_TRUE(log.has("Data corrupted in LoadPresetCrash.json"));
}

TEST_F(RemotePresets, SlotsOffTheGridAreRefused)
{
    const int models = static_cast<int>(head.context->GetPresetModelCount());
    Json::Value text = slot(0, 0);
    // Text is refused even though "0" would name an existing slot.
    text["model"] = "0";
    for (const Json::Value& refused : {slot(0, models), slot(-1, 0), text})
    {
        EXPECT_EQ(remote("LoadPreset", refused), false) << refused.toStyledString();
        // Slot 0 is the one a read falls back to, so this shows that a refused load does not fall
        // back in the same way.
        EXPECT_FALSE(corrupted(0));
    }
    EXPECT_TRUE(log.has("invalid preset slot index type: 0, model: " + std::to_string(models)));
    EXPECT_EQ(log.count("RemoteNativeCommandHandler::LoadPreset error, invalid preset slot index"), 3);
    EXPECT_FALSE(fs::exists(dumps / "connection" / "LoadPresetCrash.json"));

    Json::Value save = slot(0, models);
    save["name"] = "x";
    save["iconData"] = "";
    // True here means only that the save was started; the refusal of the slot arrives later as the
    // worker's notification with false.
    EXPECT_EQ(remote("SavePreset", save), true);
    EXPECT_EQ(scriptsAfterWorkers(), std::vector<std::string>{R"(Native.onNativeNotify("Remote.SavePresetResult",false))"});
    EXPECT_EQ(head.context->GetPresetList()[0]["meta"]["displayName"], "Slot 0");
}

TEST_F(RemotePresets, ParametersOfTheWrongKindStartNothing)
{
    Json::Value save = slot(0, 0);
    // A name that is no text is refused before a worker starts, so the answer itself is false,
    // unlike a save to a slot off the grid.
    save["name"] = 5;
    save["iconData"] = "";
    EXPECT_EQ(remote("SavePreset", save), false);
    // A place in the category that is none, or past its end.
    const std::size_t length = editor->getProcessor()->getPresetManager().getPresetList().ampsOfCategory("custom").size();
    // A position equal to the length is still in range and means the end of the category: with 3
    // amps, 3 is accepted and 4 is the first one refused.
    for (const Json::Value& pos : {Json::Value("first"), Json::Value(-1), Json::Value(static_cast<int>(length) + 1)})
    {
        Json::Value copy = slot(0, 0);
        copy["category"] = "custom";
        copy["pos"] = pos;
        EXPECT_EQ(remote("SaveHwPresetToSw", copy), false) << pos;
    }
    EXPECT_TRUE(log.has("SaveHwPresetToSw refused: \"pos\" -1 is out of range (0 to " + std::to_string(length) + ")"));
    EXPECT_TRUE(scriptsAfterWorkers().empty());
}
} // namespace
