/*
 * Checks the quick snapshot commands from the call down to the files: saving and loading a slot,
 * the list of filled slots, and the refusals. Tests put an amp in place with setAmp, send a
 * command with index(slot), then look at the open amp, the log or the files in docs/snap. The
 * refusal tests open AMP-KEEP before loading, so an unchanged id shows that a failed load left the
 * open amp alone.
 */
#include "AmpDocumentJson.h"
#include "FileSystemFixture.h"

#include "VlmModel/Amp2Model.h"
#include "VlmModel/NoiseGateModel.h"
#include "VlmModel/ProjectModel.h"
#include "VlmModel/SigPathModel.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
namespace fs = std::filesystem;

struct QuickSnaps : FileSystemFixture
{
    Amp2Model& amp() { return *processor.GetAppModel().project()->amp2(); }
    void setAmp(const std::string& ampId, const std::vector<std::string>& blocks)
    {
        Json::Value chain(Json::objectValue);
        // An explicit array, so that a call without blocks still yields an empty "items" list
        // instead of none.
        chain["blocks"]["items"] = Json::Value(Json::arrayValue);
        for (const std::string& id : blocks)
            chain["blocks"]["items"].append(testamps::block(id, true, {}));
        chain["noisegate"] = NoiseGateModel::CreateDefaultParameter();
        processor.getSigPathModel().deserializeJson(chain);
        // The chain built above carries no id, so it is set on the amp separately.
        amp().set("ampId", __VlmValue__<std::string>(ampId), nullptr);
    }
    bool hasIrLoader() { return processor.getSigPathModel().block("mivo.IRLoader") != nullptr; }
    Json::Value index(int slot)
    {
        Json::Value params(Json::objectValue);
        params["index"] = slot;
        return params;
    }
};

TEST_F(QuickSnaps, ASavedSlotRestoresItsAmpAndBlocks)
{
    setAmp("AMP-ONE", {"mivo.IRLoader"});
    EXPECT_EQ(fs("SaveQuickSnap", index(3)), true);
    // The second amp differs in id and in blocks, so the load has to bring back both to pass.
    setAmp("AMP-TWO", {});
    ASSERT_FALSE(hasIrLoader());

    // A load answers an object with "result", whereas a save answers a bare boolean.
    Json::Value loaded(Json::objectValue);
    loaded["result"] = true;
    EXPECT_EQ(fs("LoadQuickSnap", index(3)), loaded);
    EXPECT_EQ(processor.getAmpId(), "AMP-ONE");
    EXPECT_TRUE(hasIrLoader());
}

TEST_F(QuickSnaps, StatusShowsTheEightSlotsASaveWrites)
{
    setAmp("AMP-ONE", {});
    EXPECT_EQ(fs("SaveQuickSnap", index(7)), true);
    EXPECT_EQ(fs("SaveQuickSnap", index(1)), true);
    EXPECT_TRUE(fs::is_regular_file(docs / "snap" / "7.json"));
    const Json::Value saved = [&] {
        Json::Value document;
        Json::Reader().parse(readText(docs / "snap" / "7.json"), document);
        return document;
    }();
    EXPECT_EQ(saved["ampId"], "AMP-ONE");
    EXPECT_TRUE(saved["sigPath"].isObject());

    const Json::Value status = fs("GetQuickSnapStatus");
    ASSERT_EQ(status.size(), 8u);
    // Slots 1 and 7 were saved, so just these two may be true.
    for (Json::ArrayIndex i = 0; i < 8; ++i)
        EXPECT_EQ(status[i], i == 1 || i == 7) << i;
}

// A slot the page does not show is no slot: saving writes no file (no
// "-1.json"), loading changes nothing, and the log says why.
TEST_F(QuickSnaps, ASlotOutsideTheEightIsRefusedAndChangesNothing)
{
    setAmp("AMP-ONE", {"mivo.IRLoader"});
    ASSERT_EQ(fs("SaveQuickSnap", index(0)), true);
    setAmp("AMP-KEEP", {"mivo.IRLoader"});
    Json::Value failed(Json::objectValue);
    failed["result"] = false;
    // -1 and 8 lie right beside the two ends of the range; the large values must be refused the
    // same way.
    for (const int slot : {-1, 8, 9, -2000000000, 2000000000})
    {
        SCOPED_TRACE(slot);
        EXPECT_EQ(fs("SaveQuickSnap", index(slot)), false);
        EXPECT_EQ(fs("LoadQuickSnap", index(slot)), failed);
        EXPECT_TRUE(log.has("\"index\" " + std::to_string(slot) + " is out of range (0 to 7)"));
    }
    // The save to slot 0 made the folder, so it can be listed, and that one file must still be
    // alone in it.
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(docs / "snap"))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, std::set<std::string>{"0.json"});
    EXPECT_EQ(processor.getAmpId(), "AMP-KEEP");
}

TEST_F(QuickSnaps, EmptyOrBrokenSlotsLoadNothing)
{
    setAmp("AMP-KEEP", {"mivo.IRLoader"});
    Json::Value failed(Json::objectValue);
    failed["result"] = false;
    // The four failures follow the order in which loadSnap checks: no file, no JSON, no amp id, no
    // chain. SetUp emptied docs, so slot 5 has no file.
    EXPECT_EQ(fs("LoadQuickSnap", index(5)), failed);
    EXPECT_TRUE(log.has("load fail."));

    writeText(docs / "snap" / "6.json", "{ not json");
    EXPECT_EQ(fs("LoadQuickSnap", index(6)), failed);
    EXPECT_TRUE(log.has("load json fail."));

    writeText(docs / "snap" / "7.json", R"({"sigPath": {}})");
    EXPECT_EQ(fs("LoadQuickSnap", index(7)), failed);
    EXPECT_TRUE(log.has("amp id is empty"));

    // This one gets past the id check and fails at the missing "sigPath"; AMP-NEW must not be
    // taken over on the way.
    writeText(docs / "snap" / "4.json", R"({"ampId": "AMP-NEW"})");
    EXPECT_EQ(fs("LoadQuickSnap", index(4)), failed);
    EXPECT_EQ(processor.getAmpId(), "AMP-KEEP");
    EXPECT_TRUE(hasIrLoader());
}
} // namespace
