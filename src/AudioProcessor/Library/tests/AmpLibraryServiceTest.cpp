/*
 * Exercises PresetManager on single amps: loading, copying, moving, deleting, renaming, saving,
 * device slots, kept blocks and the move from the first generation. A test usually files its amps
 * with addAmp, calls the manager, and then checks the files, the category lists and the open
 * document against each other. Refusals matter as much as successes here: a call that fails must
 * leave the disk and the document as they were. The tests of device presets put a recording
 * context in the place of a device.
 */
#include "AmpLibraryServiceFixture.h"

#include "ExternalDevice/VlmDeviceManager.h"
#include "RecordingDeviceContext.h"
#include "VlmModel/PanelModel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace amp_library_service_test
{
namespace fs = std::filesystem;

class AmpLibraryServiceTest : public AmpLibraryServiceFixture
{
protected:
    // The device context is set through a static function and would outlive the test, leaving the
    // next one with a device connected.
    void TearDown() override { VlmDeviceManager::SetDeviceContext(nullptr); }

    std::vector<std::string> idsOf(const std::string& category)
    {
        return manager.getPresetList().ampsOfCategory(category);
    }
};

TEST_F(AmpLibraryServiceTest, LoadingAnUnknownIdAnswersNullAfterForgettingTheKeptBlocks)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({block("mivo.eq", true, {{1, 0.5}})}));
    ASSERT_NE(manager.loadAmpWithId(kAmpA), nullptr);
    // A kept copy must exist before the failed load, or the check that it is gone afterwards would
    // hold without proving anything.
    ASSERT_TRUE(manager.keepBlockData("mivo.eq"));
    log.taken();

    EXPECT_EQ(manager.loadAmpWithId("CCCCCCCC-0000-0000-0000-000000000000"), nullptr);
    EXPECT_TRUE(logged("pAmp is null"));
    EXPECT_FALSE(manager.findMapBLocks("mivo.eq"));
    EXPECT_EQ(amp().getAmpId(), kAmpA) << "the document keeps the amp it had";
}

TEST_F(AmpLibraryServiceTest, ALoadedAmpGetsTheCategoryThatListsIt)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({}));
    addAmp("", "Clean", kAmpB, "Amp B", chainOf({})); // a folder, but in no category's list
    // The second amp lies in the folder "Clean" but is expected under "custom": the category comes
    // from the lists, and an amp that none of them names falls back to "custom".
    const std::pair<const char*, const char*> cases[] = {{kAmpA, "Clean"}, {kAmpB, "custom"}};
    for (const auto& [id, category] : cases)
    {
        // Loading fills the open document in place and answers its address, so the same pointer
        // comes back for both amps.
        ASSERT_EQ(manager.loadAmpWithId(id), &amp()) << id;
        EXPECT_EQ(amp().getStr("ampCategory"), category) << id;
        EXPECT_EQ(amp().getStr("ampId"), id);
    }
}

TEST_F(AmpLibraryServiceTest, CopyFilesANewCustomAmpAndLeavesTheEngineGateAlone)
{
    // The source stores its gate at 0.5 while the engine runs at 0.1, so the checks can tell a
    // gate taken from the file from one taken from the engine, and would notice if copying loaded
    // the source into the engine.
    addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({block("mivo.eq", true, {{1, 0.25}})}, 0.5));
    engineGate->setParam(0, 0.1f);

    std::string newId;
    ASSERT_TRUE(manager.copyAmp(kAmpA, "custom", 0, &newId));
    EXPECT_FLOAT_EQ(gateThreshold(*engineGate), 0.1f) << "what the player hears is unchanged";
    EXPECT_EQ(idsOf("custom"), std::vector<std::string>{newId});
    const fs::path copy = library() / "Custom" / newId;
    // The source carries no tag; the copy gets one because it now belongs to the player.
    EXPECT_TRUE(fs::exists(copy / Amp2Model::kCustomTag));
    EXPECT_EQ(read(copy / "icon.png"), "icon");
    const Json::Value data = readJson(copy / "data.json");
    EXPECT_DOUBLE_EQ(data["sigPath"]["noisegate"]["params"][0]["value"].asDouble(), 0.5)
        << "the copy carries the source's gate";
    EXPECT_EQ(readJson(copy / "meta.json")["displayName"], "Amp A");

    // A null out-pointer still copies.
    ASSERT_TRUE(manager.copyAmp(kAmpA, "custom", -1, nullptr));
    EXPECT_EQ(idsOf("custom").size(), 2u);
}

TEST_F(AmpLibraryServiceTest, CopyOfAnUnknownOrUnreadableAmpWritesNothing)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({}));
    // Cuts the document off after the amp is filed and listed, so this id is found but its data
    // does not parse. The loop thus covers both an unknown amp and an unreadable one.
    write(library() / "Clean" / kAmpA / "data.json", "{\"sigPath\": ");
    // Taken after the file was broken, so that a difference later can only come from the copying.
    const std::vector<std::string> before = entriesBelow(library());
    for (const std::string& id : {std::string("CCCCCCCC-0000-0000-0000-000000000000"), std::string(kAmpA)})
    {
        // A marker value: a failed copy must leave the caller's text alone, not clear it.
        std::string newId = "untouched";
        EXPECT_FALSE(manager.copyAmp(id, "custom", -1, &newId)) << id;
        EXPECT_EQ(newId, "untouched");
    }
    EXPECT_EQ(entriesBelow(library()), before);
    EXPECT_TRUE(idsOf("custom").empty());
}

TEST_F(AmpLibraryServiceTest, MoveRepointsOnlyTheLoadedAmpAndDeletesTheSourceAfterTheCopy)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({}));
    addAmp("Clean", "Clean", kAmpB, "Amp B", chainOf({}));
    ASSERT_NE(manager.loadAmpWithId(kAmpA), nullptr);

    // The amp that is not open moves first, so a move that always re-pointed the document would be
    // caught before the open amp's own move.
    std::string movedB;
    ASSERT_TRUE(manager.moveAmp(kAmpB, "custom", -1, &movedB));
    EXPECT_EQ(amp().getAmpId(), kAmpA) << "another amp's move leaves the document";
    EXPECT_FALSE(fs::exists(library() / "Clean" / kAmpB));
    EXPECT_TRUE(fs::exists(library() / "Custom" / movedB / "data.json"));

    std::string movedA;
    ASSERT_TRUE(manager.moveAmp(kAmpA, "custom", 0, &movedA));
    EXPECT_EQ(amp().getAmpId(), movedA) << "the document follows its amp";
    // The first move appended to an empty category; the second asked for position 0 and so went in
    // ahead of it.
    EXPECT_EQ(idsOf("custom"), (std::vector<std::string>{movedA, movedB}));
    EXPECT_TRUE(idsOf("Clean").empty());

    // A failed copy deletes nothing.
    EXPECT_FALSE(manager.moveAmp(movedA, "Nowhere", -1, nullptr));
    EXPECT_TRUE(fs::exists(library() / "Custom" / movedA));
}

TEST_F(AmpLibraryServiceTest, DeleteRemovesListedAmpsAndNeverAPathWithoutACategoryFolder)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({}));
    EXPECT_TRUE(manager.deleteAmp(kAmpA));
    EXPECT_FALSE(fs::exists(library() / "Clean" / kAmpA));
    // Deleting the last amp of a category removes the amp's folder only; the category folder stays
    // for later amps.
    EXPECT_TRUE(fs::exists(library() / "Clean"));
    EXPECT_TRUE(idsOf("Clean").empty());

    // Unknown: only the lists forget it.
    const std::vector<std::string> before = entriesBelow(library());
    EXPECT_TRUE(manager.deleteAmp("CCCCCCCC-0000-0000-0000-000000000000"));
    EXPECT_EQ(entriesBelow(library()), before);

    // A listed id that is no folder name of its own.
    for (const char* id : {"..", "../Clean"})
    {
        // Joined to the folder "Clean", ".." names the library itself and "../Clean" the whole
        // category, so deleting by plain path joining would take other amps with it. The call has
        // to answer false and leave the folder in place.
        manager.insertCategoryPath(id, "Clean");
        EXPECT_FALSE(manager.deleteAmp(id)) << id;
        EXPECT_TRUE(fs::exists(library() / "Clean")) << id;
    }
}

TEST_F(AmpLibraryServiceTest, RenameChangesTheStoredDisplayNameAndTheOpenAmpsName)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({}));
    addAmp("Clean", "Clean", kAmpB, "Amp B", chainOf({}));
    ASSERT_NE(manager.loadAmpWithId(kAmpA), nullptr);
    // This amp is not open, so only its file may change; the open document must keep the name of
    // the other amp.
    manager.renameAmp(kAmpB, "Other");
    EXPECT_EQ(amp().getStr("ampName"), "Amp A") << "another amp's name";
    manager.renameAmp(kAmpA, "Renamed");
    const Json::Value meta = readJson(library() / "Clean" / kAmpA / "meta.json");
    EXPECT_EQ(meta["displayName"], "Renamed");
    // The rename rewrites meta.json, and the id in it has to survive, since the amp is looked up
    // and loaded by it.
    EXPECT_EQ(meta["id"], kAmpA);
    EXPECT_EQ(amp().getStr("ampName"), "Renamed") << "the next Save writes the new name";

    log.taken();
    manager.renameAmp("CCCCCCCC-0000-0000-0000-000000000000", "x");
    EXPECT_TRUE(logged("parse data fail. path = "));
}

TEST_F(AmpLibraryServiceTest, SaveAsWithDataTagsByTheFlags)
{
    struct Case
    {
        bool downloaded, custom;
        bool userTag, downloadTag;
    };
    // Without flags there is no tag, and custom alone gives the user tag. With both flags set only
    // the download tag is written: downloaded wins, and the two tags do not appear together.
    const Case cases[] = {{false, false, false, false}, {false, true, true, false}, {true, true, false, true}};
    for (const Case& c : cases)
    {
        SaveDataInfo info;
        info.data = chainOf({});
        info.meta["displayName"] = "Matched";
        info.downloaded = c.downloaded;
        info.custom = c.custom;
        // Handed over as base64 and compared below with the decoded bytes on disk.
        info.icon = "aWNvbg==";
        info.category = "Clean";
        // Each round files one more amp into the same category; position 0 puts the newest in
        // front, which is where the last check of the round looks.
        info.position = 0;
        const std::string id = manager.saveAsWithData(info);
        ASSERT_FALSE(id.empty());
        const fs::path folder = library() / "Clean" / id;
        EXPECT_EQ(fs::exists(folder / Amp2Model::kCustomTag), c.userTag);
        EXPECT_EQ(fs::exists(folder / Amp2Model::kDownloadTag), c.downloadTag);
        EXPECT_EQ(read(folder / "icon.png"), "icon");
        EXPECT_EQ(idsOf("Clean").front(), id);
    }
    // Everything but the category keeps its default. A category that does not exist answers an
    // empty id, which is how callers recognise the failure.
    SaveDataInfo nowhere;
    nowhere.category = "Nowhere";
    EXPECT_EQ(manager.saveAsWithData(nowhere), "");
}

TEST_F(AmpLibraryServiceTest, SaveAsAppendsANewAmpAndSaveWritesOverItself)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({block("mivo.eq", true, {{1, 0.25}})}));
    ASSERT_NE(manager.loadAmpWithId(kAmpA), nullptr);
    const std::string id = manager.saveAsAmp("Mine", "custom", "aWNvbg==");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(idsOf("custom"), std::vector<std::string>{id});
    EXPECT_EQ(amp().getAmpId(), kAmpA) << "saving under a new id never re-points the document";

    // Moves the parameter from the stored 0.25 to 0.75 in the open document only, so the value can
    // reach the file through nothing but the Save that follows.
    chain().block("mivo.eq")->setParamValueTo(0.75f, 1, nullptr);
    EXPECT_TRUE(manager.saveAmp(""));
    // Saving as a new amp did not re-point the document, so this Save lands in the folder of the
    // source and not in that of the new amp.
    const Json::Value data = readJson(library() / "Clean" / kAmpA / "data.json");
    EXPECT_NEAR(data["sigPath"]["blocks"]["items"][0]["params"][1]["value"].asDouble(), 0.75, 1e-6);
}

TEST_F(AmpLibraryServiceTest, StoredAmpDataHoldsOnlyTheDocumentsThatParse)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({}));
    // With the file gone, the member for it is left out of the answer altogether instead of being
    // null.
    fs::remove(library() / "Clean" / kAmpA / "template.json");
    const Json::Value data = manager.getAmpData(kAmpA);
    // jsoncpp keeps members ordered by key, so the names come back sorted.
    EXPECT_EQ(data.getMemberNames(), (std::vector<std::string>{"data", "meta"}));
    EXPECT_EQ(manager.getAmpData("CCCCCCCC-0000-0000-0000-000000000000"), Json::Value(Json::objectValue));
}

TEST_F(AmpLibraryServiceTest, CurrentAmpDataComesFromTheLibraryOrTheConnectedDevice)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({}));
    ASSERT_NE(manager.loadAmpWithId(kAmpA), nullptr);
    // Changed in the document but not saved, so finding "Edited" in the answer shows that the
    // description follows the open document and not meta.json.
    amp().set("ampName", __VlmValue__<std::string>("Edited"), nullptr);
    Json::Value current = manager.getAmpData();
    EXPECT_EQ(current["meta"]["displayName"], "Edited");
    EXPECT_EQ(current["data"], amp().serializeToJson());
    EXPECT_TRUE(current.isMember("template"));

    auto device = std::make_shared<RecordingDeviceContext>();
    // ToSlotIndex takes the type before the model. The document is given type 1 and model 2 below,
    // which leads getAmpData to this very slot.
    device->UpdatePresetEntry(static_cast<std::size_t>(device->ToSlotIndex(1, 2)),
                              [](Json::Value& entry) { entry["meta"]["id"] = "T3-1-2"; });
    // These three fields turn the open document into a device preset: from here on getAmpData
    // looks in the slot and no longer in the library.
    amp().set("is_remote", __VlmValue__<bool>(true), nullptr);
    amp().set("type", __VlmValue__<int>(1), nullptr);
    amp().set("model", __VlmValue__<int>(2), nullptr);
    EXPECT_EQ(manager.getAmpData(), Json::Value(Json::objectValue)) << "no device connected";
    VlmDeviceManager::SetDeviceContext(device);
    EXPECT_EQ(manager.getAmpData()["meta"]["id"], "T3-1-2");
}

TEST_F(AmpLibraryServiceTest, LoadingADevicePresetMarksTheDocumentRemote)
{
    Json::Value entry(Json::objectValue);
    entry["data"] = chainOf({block("mivo.eq", true, {{1, 0.5}})});
    entry["meta"]["version"] = "2.0";
    entry["meta"]["id"] = "T3-0-3";
    std::istringstream(R"({"templateId": "t1", "elements": {"items": []}})") >> entry["template"];
    // The arguments are model 3 and then type 0, the reverse of the order in the id "T3-0-3" and
    // in ToSlotIndex; swapping them would fail the two number checks below.
    EXPECT_TRUE(manager.loadDevicePreset(entry, 3, 0));
    EXPECT_TRUE(amp().getBool("is_remote"));
    EXPECT_EQ(amp().getInt("model"), 3);
    EXPECT_EQ(amp().getInt("type"), 0);
    EXPECT_NE(chain().block("mivo.eq"), nullptr);
}

TEST_F(AmpLibraryServiceTest, DeviceSlotSavesFillTheSlotEntry)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({}));
    RecordingDeviceContext device;
    // Model 2 and type 1 again come in that order, and the entry is then found at ToSlotIndex(1,
    // 2).
    EXPECT_TRUE(manager.saveDeviceAmpWithId(device, kAmpA, 2, 1));
    const Json::Value entry = device.GetPresetList()[static_cast<std::size_t>(device.ToSlotIndex(1, 2))];
    // In the slot the amp goes by an id made of type and model instead of its library id, while
    // its display name is kept.
    EXPECT_EQ(entry["meta"]["id"], "T3-1-2");
    EXPECT_EQ(entry["meta"]["displayName"], "Amp A");
    // The library stores plain picture bytes, but the slot entry carries them as a data URL, so
    // the prefix is added on the way.
    EXPECT_EQ(entry["icon"], "data:image/png;base64,aWNvbg==");

    // An amp that lacks one of its documents is refused as a whole. Both failing calls aim at type
    // 1, model 3, and that slot must still be null afterwards, with no half-filled entry.
    fs::remove(library() / "Clean" / kAmpA / "template.json");
    EXPECT_FALSE(manager.saveDeviceAmpWithId(device, kAmpA, 3, 1));
    EXPECT_FALSE(manager.saveDeviceAmpWithId(device, "CCCCCCCC-0000-0000-0000-000000000000", 3, 1));
    EXPECT_TRUE(device.GetPresetList()[static_cast<std::size_t>(device.ToSlotIndex(1, 3))].isNull());

    EXPECT_TRUE(manager.saveDeviceAmp(device, "On device", 4, 0, "aWNvbg=="));
    EXPECT_EQ(device.GetPresetList()[static_cast<std::size_t>(device.ToSlotIndex(0, 4))]["meta"]["displayName"],
              "On device");
}

// The real context takes the device-state mutex itself around its preset
// list; this one records whether a caller already held it (a self-deadlock
// with the real one).
class StateLockingDeviceContext : public RecordingDeviceContext
{
public:
    std::vector<Json::Value> GetPresetList() const override
    {
        noteLock();
        return RecordingDeviceContext::GetPresetList();
    }
    bool UpdatePresetEntry(std::size_t slot, const std::function<void(Json::Value&)>& change) override
    {
        noteLock();
        return RecordingDeviceContext::UpdatePresetEntry(slot, change);
    }
    // Mutable, because GetPresetList is const and still has to count.
    mutable int callsUnderHeldLock = 0;
    mutable int calls = 0;

private:
    void noteLock() const
    {
        ++calls;
        // The probe ends with this function, so it is released again before the recording base
        // class does the actual work.
        std::unique_lock<std::mutex> probe(VlmDeviceManager::DeviceStateMutex(), std::try_to_lock);
        if (!probe.owns_lock())
            ++callsUnderHeldLock;
    }
};

TEST_F(AmpLibraryServiceTest, DeviceSlotCallsLeaveTheDeviceStateLockToTheContext)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({}));
    auto device = std::make_shared<StateLockingDeviceContext>();
    // Fills the slot of type 1, model 2 first; the document is pointed at the same slot below, so
    // getAmpData has an entry to read.
    EXPECT_TRUE(manager.saveDeviceAmpWithId(*device, kAmpA, 2, 1));

    ASSERT_NE(manager.loadAmpWithId(kAmpA), nullptr);
    amp().set("is_remote", __VlmValue__<bool>(true), nullptr);
    amp().set("type", __VlmValue__<int>(1), nullptr);
    amp().set("model", __VlmValue__<int>(2), nullptr);
    VlmDeviceManager::SetDeviceContext(device);
    EXPECT_EQ(manager.getAmpData()["meta"]["displayName"], "Amp A");

    // The slot save and the read reach the context twice in all. Without this count, no calls
    // under a held lock would also be true of a context that was never asked.
    EXPECT_EQ(device->calls, 2);
    EXPECT_EQ(device->callsUnderHeldLock, 0);
}

TEST_F(AmpLibraryServiceTest, ActiveBlocksNameTheCabinetValue)
{
    struct Case
    {
        std::vector<Json::Value> blocks;
        std::string expected;
    };
    // An active cabinet block carries its parameter 0 in brackets with six decimals, so 0.5
    // becomes 0.500000; another active block gives only its id. Inactive blocks drop out, entries
    // are joined by commas without a space, and a chain with nothing active gives an empty text.
    const Case cases[] = {
        {{block("mivo.cab2", true, {{0, 0.5}}), block("mivo.eq", false, {}), block("mivo.preamp", true, {})},
         "mivo.cab2(0.500000),mivo.preamp"},
        {{block("mivo.cab2celestion", true, {{0, 0.25}})}, "mivo.cab2celestion(0.250000)"},
        {{block("mivo.eq", false, {})}, ""},
    };
    for (const Case& c : cases)
    {
        // The same id is filed again with another chain each round, so the load has to read the
        // file anew even though this amp is already open.
        addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf(c.blocks));
        ASSERT_NE(manager.loadAmpWithId(kAmpA), nullptr);
        EXPECT_EQ(manager.getActiveBlocks(), c.expected);
    }
}

TEST_F(AmpLibraryServiceTest, MatchDataNeedsOneNonZeroFilterValue)
{
    // The smallest positive float is about 1.4e-45, so 1e-50 turns into 0 and counts as no match
    // data. The negative entry shows that the test is for non-zero, not for greater than zero.
    const std::pair<const char*, bool> cases[] = {
        {"[0, 0, 0]", false}, {"[0, 0.5, 0]", true}, {"[-1e-3]", true}, {"[]", false},
        {"0.5", false}, // not an array: no elements
        {"[1e-50]", false}, // zero once read as a float
    };
    for (const auto& [filter, expected] : cases)
    {
        // The block helper takes only plain numbers as parameter values, so the parameter that
        // holds a filter list is put together by hand and appended.
        Json::Value matching = block("mivo.toneMatching", true, {});
        Json::Value param(Json::objectValue);
        param["id"] = 0;
        std::istringstream(filter) >> param["value"];
        matching["params"].append(param);
        addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({matching}));
        // The amp is asked about by id and not loaded in this test, so the answer must come from
        // the stored document.
        EXPECT_EQ(manager.hasAmpMatchData(kAmpA), expected) << filter;
    }
    EXPECT_FALSE(manager.hasAmpMatchData("CCCCCCCC-0000-0000-0000-000000000000"));
}

TEST_F(AmpLibraryServiceTest, TheSyncHintShowsUntilStoredAsShown)
{
    const fs::path settings = MivoAmp2HelperInstance().userSettingFilePath();
    ASSERT_FALSE(fs::exists(settings));
    // Asking has a side effect: the call that answers true also stores the flag, creating the file
    // if need be, so the second call already answers false.
    EXPECT_TRUE(manager.isFirstTimeShowHWSync());
    EXPECT_TRUE(fs::exists(settings));
    EXPECT_FALSE(manager.isFirstTimeShowHWSync());

    // A flag that is false, missing or in a file that does not parse counts as not yet shown. In
    // each case the file must afterwards be valid JSON with the flag set.
    const std::pair<const char*, bool> files[] = {
        {R"({"alreadyShowHWSyncMsg": false, "other": 1})", true},
        {R"({"other": 1})", true},
        {"not json", true},
        {R"({"alreadyShowHWSyncMsg": true})", false},
    };
    for (const auto& [text, shows] : files)
    {
        write(settings, text);
        EXPECT_EQ(manager.isFirstTimeShowHWSync(), shows) << text;
        EXPECT_TRUE(readJson(settings)["alreadyShowHWSyncMsg"].asBool()) << text;
    }
}

TEST_F(AmpLibraryServiceTest, KeptBlocksRevertUntilTheNextLibraryLoad)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A",
           chainOf({block("mivo.eq", true, {{1, 0.25}}), block("mivo.preamp", true, {})}));
    ASSERT_NE(manager.loadAmpWithId(kAmpA), nullptr);
    // Nothing has been kept yet, so both kinds of revert refuse; keeping refuses too for a block
    // that the chain does not contain.
    EXPECT_FALSE(manager.revertBlockData("mivo.eq"));
    EXPECT_FALSE(manager.revertOneBlockData("mivo.eq"));
    EXPECT_FALSE(manager.keepBlockData("mivo.cab2"));

    BlockModel* eq = chain().block("mivo.eq");
    // The copy is taken at 0.5 while the file holds 0.25, so a revert that went back to the file
    // instead of the copy would be noticed.
    eq->setParamValueTo(0.5f, 1, nullptr);
    ASSERT_TRUE(manager.keepBlockData("mivo.eq"));
    ASSERT_TRUE(manager.keepBlockData("mivo.eq")) << "the second copy replaces the first";
    // Two rounds, because a revert must not use up the kept copy; the second round would fail if
    // it did.
    for (int round = 0; round < 2; ++round)
    {
        // The block is looked up afresh for each step, so nothing here depends on the earlier
        // pointer staying valid across a revert.
        chain().block("mivo.eq")->setParamValueTo(0.9f, 1, nullptr);
        ASSERT_TRUE(manager.revertOneBlockData("mivo.eq"));
        EXPECT_NEAR(chain().block("mivo.eq")->paramValueForIndex(1), 0.5f, 1e-6f) << round;
        chain().block("mivo.eq")->setParamValueTo(0.9f, 1, nullptr);
        ASSERT_TRUE(manager.revertBlockData("mivo.eq"));
        EXPECT_NEAR(chain().block("mivo.eq")->paramValueForIndex(1), 0.5f, 1e-6f) << round;
    }
    // A revert replaces the block in the chain; adding the copy beside it would make three.
    EXPECT_EQ(chain().blockCount(), 2);
    ASSERT_NE(manager.loadAmpWithId(kAmpA), nullptr);
    EXPECT_FALSE(manager.findMapBLocks("mivo.eq"));
}

TEST_F(AmpLibraryServiceTest, FactoryFolderScansFilterByTags)
{
    const fs::path factory = library() / "F07AFD06-F511-11E7-8C3F-9A214CF0";
    // The folder does not exist yet, and the scan answers an empty array rather than null.
    EXPECT_EQ(PresetManager::getFactoryDefaultAmps(), Json::Value(Json::arrayValue));
    const std::pair<std::string, std::string> amps[] = {
        {kAmpA, ""}, {kAmpB, Amp2Model::kCustomTag}, {"CCCCCCCC-1111-2222-3333-444444444444", Amp2Model::kDownloadTag}};
    for (const auto& [id, tag] : amps)
    {
        write(factory / id / "meta.json", "{\"id\": \"" + id + "\"}");
        if (!tag.empty())
            write(factory / id / tag, "");
    }
    const auto sorted = [](const Json::Value& ids) {
        std::vector<std::string> list;
        for (const Json::Value& id : ids)
            list.push_back(id.asString());
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ(sorted(PresetManager::getFactoryDefaultAmps()), std::vector<std::string>{kAmpA});
    // A downloaded amp also counts as one of the player's, so it appears in this answer and in the
    // next one.
    EXPECT_EQ(sorted(PresetManager::getCustomAmps()),
              (std::vector<std::string>{kAmpB, "CCCCCCCC-1111-2222-3333-444444444444"}));
    EXPECT_EQ(sorted(PresetManager::getDownloadAmps()),
              std::vector<std::string>{"CCCCCCCC-1111-2222-3333-444444444444"});
}

// The default amp ships in "Clean", not in the factory folder: it is a
// factory amp all the same, and the player's amps beside it are not.
TEST_F(AmpLibraryServiceTest, ShippedAmpsOutsideTheFactoryFolderAreFactoryAmps)
{
    const std::string shipped = MivoAmp2HelperInstance().idDefaultAmp();
    write(bundle / "HTML" / "FactoryDefaultAmps" / "Clean" / shipped / "meta.json", "{\"id\": \"" + shipped + "\"}");
    fs::create_directories(bundle / "HTML" / "FactoryDefaultAmps" / "custom");
    EXPECT_EQ(PresetManager::getFactoryDefaultAmps(), Json::Value(Json::arrayValue)) << "not in the library yet";
    addAmp("Clean", "Clean", shipped, "'76 RC-120", chainOf({}));
    addAmp("Clean", "Clean", kAmpA, "Mine", chainOf({}));
    // The tag marks this one as the player's, although it lies in the same folder as the shipped
    // amp.
    write(library() / "Clean" / kAmpA / Amp2Model::kCustomTag, "");
    // Having no tag is not enough outside the factory folder: this amp has none, is not among the
    // shipped ones, and must not be taken for a factory amp.
    addAmp("custom", "Custom", kAmpB, "Untagged", chainOf({}));

    Json::Value expected(Json::arrayValue);
    expected.append(shipped);
    EXPECT_EQ(PresetManager::getFactoryDefaultAmps(), expected);
    EXPECT_TRUE(PresetManager::isFactoryAmp(shipped));
    // Joined to a folder, the empty id and ".." both name directories that exist, so a bare test
    // for existence would wrongly say yes.
    for (const std::string& id : {std::string(kAmpA), std::string(kAmpB), std::string(""), std::string("..")})
        EXPECT_FALSE(PresetManager::isFactoryAmp(id)) << id;
    // Nor is it listed among the player's own.
    const Json::Value own = PresetManager::getCustomAmps();
    EXPECT_EQ(std::find(own.begin(), own.end(), Json::Value(shipped)), own.end()) << own.toStyledString();
}

TEST_F(AmpLibraryServiceTest, FirstGenerationAmpsAreCopiedOnce)
{
    const fs::path amp1 = MivoAmp2HelperInstance().docPath_Amp1();
    write(amp1 / "cate.idx",
          "[{\"category\": \"Clean\", \"amps\": [{\"id\": \"" + std::string(kAmpA) + "\"}]}]");
    // The first generation keeps its packs directly below the library, without a category folder;
    // cate.idx alone says which category each belongs to.
    write(library() / kAmpA / "meta.json", "{\"id\": \"" + std::string(kAmpA) + "\"}");
    write(library() / kAmpA / "data.json", "{}");

    ASSERT_TRUE(manager.migrateAmp1Presets());
    const fs::path target = library() / "Clean" / kAmpA;
    EXPECT_EQ(read(target / "data.json"), "{}");
    EXPECT_TRUE(fs::exists(target / Amp2Model::kCustomTag));
    EXPECT_TRUE(fs::exists(library() / kAmpA)) << "the source stays";
    EXPECT_EQ(idsOf("Clean"), std::vector<std::string>{kAmpA});

    // A marker in the migrated file: a second run that copied again would put the source's "{}"
    // back and lose what the player changed since.
    write(target / "data.json", "changed");
    ASSERT_TRUE(manager.migrateAmp1Presets());
    EXPECT_EQ(read(target / "data.json"), "changed") << "the second run copies nothing";
    EXPECT_EQ(idsOf("Clean"), std::vector<std::string>{kAmpA});

    // Without the old index there is nothing to go by, so the migration reports failure instead of
    // an empty success.
    fs::remove(amp1 / "cate.idx");
    log.taken();
    EXPECT_FALSE(manager.migrateAmp1Presets());
    EXPECT_TRUE(logged("_presetList.migrateAmp1Presets() fails !!"));
}
} // namespace amp_library_service_test
