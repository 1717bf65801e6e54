/*
 * Checks the amp document against packs written to a library folder, an index of id to category
 * and a recording device. A typical test writes a pack, loads it through loadWithId(), changes or
 * saves it, and then compares the files on disk with what the document serializes. The failure
 * tests take a snapshot first and compare afterwards, so that a refused step shows no trace in the
 * document or the folder. Further tests cover base64 and the events fired while a pack opens.
 */
#include "VlmModel/Amp2Base64.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/PanelModel.h"
#include "VlmModel/SigPathModel.h"

#include "AmpLibraryFixture.h"
#include "FailingWrites.h"
#include "Files/SafeNames.h"
#include "RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <functional>

namespace amp2_model_test
{
namespace fs = std::filesystem;

class Amp2ModelTest : public AmpLibraryFixture
{
protected:
    // Every entry below the library folder, for "nothing was written" checks.
    static std::vector<std::string> libraryEntries()
    {
        std::vector<std::string> entries;
        // recursive_directory_iterator throws on a missing folder, so an absent library gives an
        // empty list.
        if (fs::exists(library()))
            for (const auto& entry : fs::recursive_directory_iterator(library()))
                entries.push_back(entry.path().string());
        // Directory order is unspecified; sorted lists can be compared before and after a step.
        // They hold paths alone, so changed file contents go unnoticed here.
        std::sort(entries.begin(), entries.end());
        return entries;
    }
};

TEST_F(Amp2ModelTest, AFreshDocumentHoldsTheDefaultAmpAndWritesOnlyTheChain)
{
    EXPECT_EQ(amp.getAmpId(), "5FD68088-39A3-4A76-A422-F3EA6D8ED68A");
    EXPECT_EQ(amp.getStr("ampName"), "'76 RC-120");
    EXPECT_EQ(amp.getStr("ampCategory"), "");
    EXPECT_FALSE(amp.getBool("is_remote"));
    EXPECT_EQ(amp.description(), "AmpModel");
    EXPECT_EQ(amp.serializeToJson().getMemberNames(), std::vector<std::string>{"sigPath"});
}

TEST_F(Amp2ModelTest, VersionTextsCompareAsNumbers)
{
    // The limit is the number 2.0: "2.01" is above it and is refused. A text without a number
    // passes, an empty one does not.
    const std::pair<const char*, bool> cases[] = {
        {"2.0", true}, {"2", true}, {"1.9", true}, {"abc", true}, {"2.01", false}, {"2.1", false}, {"", false},
    };
    for (const auto& [version, supported] : cases)
        EXPECT_EQ(Amp2Model::isAmpVersionSupported(version), supported) << version;
}

TEST_F(Amp2ModelTest, ALoadReadsChainPanelNameAndUnselectsEveryBlock)
{
    // The chain is written with "true", so the "false" read back below comes from loading and not
    // from the file.
    const fs::path pack = writePack("Clean", kAmpId, "2.0", eqChain(0.5, "true"));
    ASSERT_EQ(amp.loadWithId(kAmpId), &amp);
    EXPECT_EQ(amp.getAmpId(), kAmpId);
    EXPECT_EQ(amp.getStr("ampName"), "Pack 1111");
    EXPECT_EQ(amp.getStr("ampVersion"), "2.0");
    EXPECT_EQ(amp.panel()->getStr("iconImage"), "data:image/png;base64,aWNvbg==");
    EXPECT_EQ(amp.numberOfParameters(), 1);
    ASSERT_EQ(amp.sigPath()->blockCount(), 1);
    EXPECT_EQ(amp.sigPath()->nthBlock(0)->getStr("selected"), "false");
    EXPECT_FLOAT_EQ(eqLevel(), 0.5f);
    EXPECT_FALSE(amp.isCustom());
    // The mark is the file's presence; its content is empty.
    write(pack / Amp2Model::kCustomTag, "");
    EXPECT_TRUE(amp.isCustom());
    amp.set("is_remote", __VlmValue__<bool>(true));
    EXPECT_FALSE(amp.isCustom()) << "a device document has no library folder";
}

TEST_F(Amp2ModelTest, UnreadableDataOrMissingMetaThrowsReasonTwo)
{
    // Two ways to be unreadable: JSON cut off after the colon, and a pack with no meta.json. Both
    // have to end in the same reason.
    const fs::path broken = writePack("Clean", kAmpId, "2.0", eqChain(0.5));
    write(broken / "data.json", "{\"sigPath\": ");
    const std::string otherId = "22222222-2222-3333-4444-555555555555";
    const fs::path noMeta = writePack("Clean", otherId, "2.0", eqChain(0.5));
    fs::remove(noMeta / "meta.json");
    for (const std::string& id : {std::string(kAmpId), otherId})
    {
        try
        {
            amp.loadWithId(id);
            // Without this line a load that throws nothing would pass the test unnoticed.
            ADD_FAILURE() << id << " loaded";
        }
        catch (const Amp2ModelExceptionType& error)
        {
            EXPECT_EQ(error.reason, 2);
        }
    }
    EXPECT_TRUE(logged("throw AmpModelExceptionTypeInvalidFileFormat"));
}

TEST_F(Amp2ModelTest, ANewerLibraryAmpStillLoadsAndIsLogged)
{
    // Version 2.1 is over the limit, but for a library amp this costs a log line and not the load;
    // a device preset with the same version is refused further down.
    writePack("Clean", kAmpId, "2.1", eqChain(0.25));
    EXPECT_EQ(amp.loadWithId(kAmpId), &amp);
    EXPECT_FLOAT_EQ(eqLevel(), 0.25f);
    EXPECT_TRUE(logged("amp version fail."));
}

TEST_F(Amp2ModelTest, AnIdTheIndexDoesNotHoldLoadsNothing)
{
    // An unknown id is answered with null and not with an exception, and the open amp stays.
    EXPECT_EQ(amp.loadWithId("99999999-2222-3333-4444-555555555555"), nullptr);
    EXPECT_EQ(amp.getAmpId(), Amp2Model::kDefaultAmpId);
}

TEST_F(Amp2ModelTest, ADevicePresetOfAnUnsupportedVersionChangesNothing)
{
    for (const char* version : {"2.1", ""})
    {
        Json::Value entry(Json::objectValue);
        entry["meta"]["version"] = version;
        entry["meta"]["id"] = "T3-0-0";
        entry["meta"]["displayName"] = "Device amp";
        entry["data"] = eqChain(0.9);
        const Json::Value before = amp.serializeToJson();
        EXPECT_FALSE(amp.loadDevicePreset(entry)) << version;
        EXPECT_EQ(amp.getAmpId(), Amp2Model::kDefaultAmpId);
        EXPECT_EQ(amp.getStr("ampName"), Amp2Model::kDefaultAmpName);
        EXPECT_EQ(amp.serializeToJson(), before);
    }
}

TEST_F(Amp2ModelTest, ADevicePresetLoadsChainPanelAndIcon)
{
    Json::Value entry(Json::objectValue);
    entry["meta"]["version"] = "2.0";
    entry["meta"]["id"] = "T3-1-2";
    entry["meta"]["displayName"] = "Device amp";
    entry["meta"]["category"] = "Drive";
    entry["icon"] = "data:image/png;base64,AAAA";
    entry["data"] = eqChain(0.75);
    // Two controls on one block: the parameter count below follows the panel's controls, not the
    // blocks of the chain.
    entry["template"] = panelOf({{"mivo.eq", 1}, {"mivo.eq", 0}});
    EXPECT_TRUE(amp.loadDevicePreset(entry));
    EXPECT_EQ(amp.getAmpId(), "T3-1-2");
    EXPECT_EQ(amp.getStr("ampCategory"), "Drive");
    EXPECT_EQ(amp.panel()->getStr("iconImage"), "data:image/png;base64,AAAA");
    EXPECT_FLOAT_EQ(eqLevel(), 0.75f);
    EXPECT_EQ(amp.numberOfParameters(), 2);
}

TEST_F(Amp2ModelTest, TheEqLevelIsMigratedOnceWhateverTheSaves)
{
    // 1.0 on the old level scale is 0.7 on today's (x 0.4 + 0.3).
    const std::pair<const char*, float> cases[] = {{"2.0", 1.0f}, {"1.4", 0.7f}};
    for (const auto& [version, expected] : cases)
    {
        writePack("Clean", kAmpId, version, eqChain(1.0));
        amp.loadWithId(kAmpId);
        EXPECT_NEAR(eqLevel(), expected, 1e-6f) << version;
        // If the saved pack still counted as old, the next load would convert again, 0.7 * 0.4 +
        // 0.3 = 0.58, and the check after the save would fail.
        ASSERT_TRUE(amp.save(""));
        amp.loadWithId(kAmpId);
        EXPECT_NEAR(eqLevel(), expected, 1e-6f) << version << " after a save";
    }
}

TEST_F(Amp2ModelTest, SaveNameRewritesOnlyTheMeta)
{
    const fs::path pack = writePack("Clean", kAmpId, "2.0", eqChain(0.5));
    amp.loadWithId(kAmpId);
    // The raw bytes are kept, so even a rewrite with equal JSON but other formatting would show.
    const std::string data = read(pack / "data.json");
    EXPECT_TRUE(amp.saveName("X"));
    // The whole object is compared, so an extra member fails too. The description is rebuilt from
    // the new name.
    Json::Value expected(Json::objectValue);
    expected["displayName"] = "X";
    expected["id"] = kAmpId;
    expected["description"] = "description for X";
    expected["version"] = "2.0";
    EXPECT_EQ(readJson(pack / "meta.json"), expected);
    EXPECT_EQ(read(pack / "data.json"), data);
    EXPECT_EQ(amp.getStr("ampName"), "X");
}

TEST_F(Amp2ModelTest, SaveAsANewAmpWritesANewFolderAndKeepsTheDocumentsId)
{
    const fs::path pack = writePack("Clean", kAmpId, "2.0", eqChain(0.5));
    // saveAs() is given no background, so the copy in the new folder has to come from the open
    // amp's pack.
    write(pack / "background.png", "background");
    amp.loadWithId(kAmpId);
    const std::string id = amp.saveAs("Mine", "Clean", "aWNvbg==");
    ASSERT_TRUE(vlm::files::isUpperCaseUuid(id)) << id;
    EXPECT_NE(id, kAmpId);
    const fs::path saved = library() / "Clean" / id;
    EXPECT_TRUE(fs::exists(saved / Amp2Model::kCustomTag));
    EXPECT_EQ(read(saved / "background.png"), "background");
    EXPECT_EQ(read(saved / "icon.png"), "icon");
    EXPECT_EQ(readJson(saved / "meta.json")["displayName"], "Mine");
    EXPECT_EQ(readJson(saved / "data.json"), amp.serializeToJson());
    // Saving a copy does not switch the document to it, but the index learns the new id right
    // away.
    EXPECT_EQ(amp.getAmpId(), kAmpId);
    EXPECT_EQ(ampFolders[id], "Clean");
}

TEST_F(Amp2ModelTest, ASaveFailingBetweenItsFilesLeavesTheOldAmpWhole)
{
    const fs::path pack = writePack("Clean", kAmpId, "2.0", eqChain(0.5));
    write(pack / "background.png", "background");
    amp.loadWithId(kAmpId);
    std::map<std::string, std::string> before;
    for (const fs::directory_entry& file : fs::directory_iterator(pack))
        before[file.path().filename().string()] = read(file.path());
    // The four written files are made to fail in turn, so the save breaks at a different point in
    // each pass.
    for (const char* failing : {"data.json", "template.json", "meta.json", "icon.png"})
    {
        const FailingWrites fullDisk(failing);
        EXPECT_FALSE(amp.save("Renamed", "Clean", "bmV3IGljb24=")) << failing;
        std::map<std::string, std::string> after;
        for (const fs::directory_entry& file : fs::directory_iterator(pack))
            after[file.path().filename().string()] = read(file.path());
        EXPECT_EQ(after, before) << failing;
        EXPECT_EQ(testfiles::entriesIn(library() / "Clean"), 1u) << failing; // no staged folder left
    }
    // Without a failure the four files come from the one save.
    ASSERT_TRUE(amp.save("Renamed", "Clean", "bmV3IGljb24="));
    EXPECT_EQ(readJson(pack / "meta.json")["displayName"], "Renamed");
    EXPECT_EQ(read(pack / "icon.png"), "new icon");
    EXPECT_EQ(readJson(pack / "data.json"), amp.serializeToJson());
    // The background is not among the arguments of save(); it has to be carried over from the amp
    // as it was.
    EXPECT_EQ(read(pack / "background.png"), "background");
    EXPECT_EQ(testfiles::entriesIn(library() / "Clean"), 1u);
}

TEST_F(Amp2ModelTest, ASaveUnderAnUnknownCategoryWritesNothing)
{
    writePack("Clean", kAmpId, "2.0", eqChain(0.5));
    amp.loadWithId(kAmpId);
    const auto before = libraryEntries();
    // An empty id is how both save calls report failure. The index must not gain an entry for a
    // save that wrote nothing.
    EXPECT_EQ(amp.saveAs("Mine", "Nowhere", "aWNvbg=="), "");
    EXPECT_EQ(amp.saveWithData(eqChain(0.5), Json::Value(Json::objectValue), panelOf({}), "", "", "", "", "Nowhere"),
              "");
    EXPECT_EQ(libraryEntries(), before);
    EXPECT_EQ(ampFolders.size(), 1u);
}

TEST_F(Amp2ModelTest, AMetaIdThatIsNoUuidSteersNoWrite)
{
    const fs::path pack = writePack("Clean", kAmpId, "2.0", eqChain(0.5));
    // Below library/Clean the id "../../escape" resolves to a folder beside the library, which the
    // last line checks for.
    write(pack / "meta.json", R"({"id": "../../escape", "displayName": "Bad", "version": "2.0"})");
    // The index knows the id, so the refusals below can't be explained by a failed lookup; the
    // id's form has to cause them.
    ampFolders["../../escape"] = "Clean";
    amp.loadWithPack(pack.string());
    EXPECT_EQ(amp.getAmpId(), "../../escape");
    const auto before = libraryEntries();
    EXPECT_FALSE(amp.save(""));
    EXPECT_FALSE(amp.saveName("Renamed"));
    amp.remove();
    EXPECT_EQ(libraryEntries(), before);
    EXPECT_FALSE(fs::exists(library().parent_path() / "escape"));
}

TEST_F(Amp2ModelTest, SaveWithDataKeepsNoCategoryAndPrefersTheGivenBackground)
{
    Json::Value meta(Json::objectValue);
    meta["displayName"] = "Downloaded";
    meta["category"] = "Clean";
    // Both an address and background data are given; names under .invalid do not resolve, so the
    // bytes on disk can come from the data alone.
    const std::string id = amp.saveWithData(eqChain(0.5), meta, panelOf({}), "https://example.invalid/bg.png",
                                            Amp2Model::kDownloadTag, "aWNvbg==", "YmFja2dyb3VuZA==", "Clean");
    const fs::path saved = library() / "Clean" / id;
    const Json::Value written = readJson(saved / "meta.json");
    // The category is the folder's name and the caller's argument, so the member in meta is
    // dropped while the id is filled in.
    EXPECT_FALSE(written.isMember("category"));
    EXPECT_EQ(written["id"], id);
    EXPECT_EQ(read(saved / "background.png"), "background");
    EXPECT_TRUE(fs::exists(saved / Amp2Model::kDownloadTag));
    EXPECT_EQ(read(saved / "icon.png"), "icon");
}

TEST_F(Amp2ModelTest, ABackgroundAddressThatIsNotHttpsIsNotFetched)
{
    const fs::path png = home.path() / "picture.png";
    // Starts with the PNG signature, so the file's content gives no reason to turn it down; what
    // is left is the kind of address.
    write(png, std::string("\x89PNG\r\n\x1a\n", 8) + "rest");
    for (const std::string& url : {"file://" + png.string(), std::string("http://127.0.0.1:9/bg.png")})
    {
        const std::string id =
            amp.saveWithData(eqChain(0.5), Json::Value(Json::objectValue), panelOf({}), url, "", "", "", "Clean");
        ASSERT_FALSE(id.empty());
        EXPECT_FALSE(fs::exists(library() / "Clean" / id / "background.png")) << url;
    }
}

TEST_F(Amp2ModelTest, HostParametersFollowThePanelsControls)
{
    writePack("Clean", kAmpId, "2.0", eqChain(0.4));
    amp.loadWithId(kAmpId);
    amp.panel()->deserializeJson(panelOf({{"mivo.eq", 1}, {"mivo.reverb", 0}}));
    EXPECT_EQ(amp.numberOfParameters(), 2);
    EXPECT_FLOAT_EQ(amp.getParameterAtIndex(0), 0.4f);
    EXPECT_FALSE(amp.getParameterTextAtIndex(0).empty());
    // 2 lies past the last control and -1 before the first. Reads give zero and empty text, and
    // the writes of 0.9 are dropped, which the level check after the loop confirms.
    for (int unmapped : {1, 2, -1}) // 1 names a block the chain does not hold
    {
        EXPECT_EQ(amp.getParameterAtIndex(unmapped), 0.0f) << unmapped;
        EXPECT_EQ(amp.getParameterTextAtIndex(unmapped), "") << unmapped;
        amp.setParameterAtIndex(unmapped, 0.9f);
    }
    EXPECT_FLOAT_EQ(eqLevel(), 0.4f);
    amp.setParameterAtIndex(0, 0.6f);
    EXPECT_FLOAT_EQ(eqLevel(), 0.6f);

    amp.panel()->deserializeJson(panelOf({{"mivo.eq", 1}, {"mivo.eq", 0}, {"mivo.eq", 1}}));
    // Controls 0 and 2 both name parameter 1; the later one is returned.
    EXPECT_EQ(amp.indexOfParameter("mivo.eq", 1), 2);
    EXPECT_EQ(amp.indexOfParameter("mivo.eq", 0), 1);
    EXPECT_EQ(amp.indexOfParameter("mivo.eq", 5), -1);
}

TEST_F(Amp2ModelTest, SaveDeviceWritesTheSlotOfTypeAndModel)
{
    RecordingDeviceContext device(5, 5);
    amp.set("ampName", __VlmValue__<std::string>("Current"));
    EXPECT_TRUE(amp.saveDevice(device, "On device", 2, 1, "AAAA"));
    // The slot is 1 * 5 + 2 = 7: the second number passed to saveDevice() times 5, plus the first.
    // The id lists them in the same order, 1 then 2.
    const Json::Value entry = device.GetPresetList()[7];
    EXPECT_EQ(entry["meta"]["id"], "T3-1-2");
    EXPECT_EQ(entry["meta"]["displayName"], "On device");
    EXPECT_EQ(entry["description"], "description for Current");
    EXPECT_EQ(entry["version"], "2.0");
    EXPECT_EQ(entry["icon"], "data:image/png;base64,AAAA");
    EXPECT_EQ(entry["data"], amp.serializeToJson());
}

TEST_F(Amp2ModelTest, BundleLoadsRemovalAndIconsUseTheIndexsFolders)
{
    const fs::path factory = bundle / "HTML" / "FactoryDefaultAmps" / "Clean" / kAmpId;
    write(factory / "data.json", eqChain(0.3).toStyledString());
    write(factory / "meta.json", std::string(R"({"id": ")") + kAmpId + R"(", "displayName": "Factory", "version": "2.0"})");
    ampFolders[kAmpId] = "Clean";
    EXPECT_EQ(amp.loadBundleWithId(kAmpId), &amp);
    EXPECT_FLOAT_EQ(eqLevel(), 0.3f);

    const fs::path pack = writePack("Clean", kAmpId, "2.0", eqChain(0.5));
    // An empty icon file still gives the data prefix; a missing one gives empty text.
    write(pack / "icon.png", "");
    EXPECT_EQ(Amp2Model::iconOfAmpWithPack(pack.string()), "data:image/png;base64,");
    EXPECT_EQ(Amp2Model::iconOfAmpWithPack((pack / "missing").string()), "");
    amp.loadWithId(kAmpId);
    amp.remove();
    EXPECT_FALSE(fs::exists(pack));
}

TEST_F(Amp2ModelTest, SaveDeviceWithIdCopiesALibraryAmpIntoTheSlot)
{
    writePack("Clean", kAmpId, "2.0", eqChain(0.5));
    RecordingDeviceContext device(5, 5);
    Json::Value meta(Json::objectValue);
    meta["displayName"] = "Library amp";
    meta["description"] = "a description";
    const Json::Value before = amp.serializeToJson();
    EXPECT_TRUE(amp.saveDeviceWithId(device, kAmpId, 0, 2, eqChain(0.5), panelOf({}), meta));
    // 2 * 5 + 0 = 10, by the same rule as for saveDevice().
    const Json::Value entry = device.GetPresetList()[10];
    EXPECT_EQ(entry["meta"]["id"], "T3-2-0");
    EXPECT_EQ(entry["meta"]["displayName"], "Library amp");
    EXPECT_EQ(entry["description"], "a description");
    EXPECT_EQ(entry["icon"], "data:image/png;base64,aWNvbg==");
    EXPECT_EQ(amp.serializeToJson(), before) << "the document itself is not changed";
}

TEST(Amp2Base64, EncodesWithFillAndDecodesBack)
{
    // The lengths 1, 2 and 3 cover both fills and none; the bytes ff fe fd exercise values above
    // 127 and the '/' digit.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& [plain, encoded] : cases)
    {
        EXPECT_EQ(amp2_base64_encode(reinterpret_cast<const unsigned char*>(plain.data()),
                                     static_cast<unsigned int>(plain.size())),
                  encoded);
        const std::vector<unsigned char> decoded = amp2_base64_decode(encoded);
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), plain);
    }
}
} // namespace amp2_model_test

namespace amp2_model_open_test
{
namespace fs = std::filesystem;

using Amp2ModelOpenTest = amp2_model_test::Amp2ModelTest;

// A pack opens whole or not at all: the document's listeners hear
// "willOpenAmp" and "didOpenAmp" only for an amp read whole, and the record
// (id, name, category, listed) and the chain change together.
TEST_F(Amp2ModelOpenTest, APackOpensWholeOrLeavesTheOpenAmpAsItWas)
{
    constexpr const char* kOther = "22222222-1111-2222-3333-444444444444";
    // spoil damages a freshly written pack; opens says whether the load has to accept the result.
    struct Case
    {
        const char* name;
        std::function<void(const fs::path& pack)> spoil;
        bool opens;
    };
    // A missing icon or template is allowed; a JSON file that is there but can't be parsed is not.
    const Case cases[] = {
        {"whole", [](const fs::path&) {}, true},
        {"no icon.png", [](const fs::path& pack) { fs::remove(pack / "icon.png"); }, true},
        {"no template.json: no face", [](const fs::path& pack) { fs::remove(pack / "template.json"); }, true},
        {"data.json cut short",
         [](const fs::path& pack) { write(pack / "data.json", read(pack / "data.json").substr(0, 40)); }, false},
        {"template.json cut short", [](const fs::path& pack) { write(pack / "template.json", "{\"elem"); }, false},
        {"meta.json no JSON", [](const fs::path& pack) { write(pack / "meta.json", "meta"); }, false},
    };
    std::vector<std::string> heard;
    amp.on("willOpenAmp", this, [&](const std::string&, void*, const VlmDictionary& payload, void*) {
        heard.push_back("will " + dict_value<std::string>(payload, "ampId"));
    });
    // Reads the name from the document itself, so it records that the new amp is already in place
    // when the event arrives.
    amp.on("didOpenAmp", this, [&](const std::string&, void*, const VlmDictionary& payload, void*) {
        heard.push_back("did " + dict_value<std::string>(payload, "ampId") + " " + amp.getStr("ampName"));
    });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        writePack("Clean", kAmpId, "2.0", eqChain(0.25));
        // Each pass starts from the same open amp, whatever the last case left. This load can fire
        // events too, so the list is emptied before the one under test.
        ASSERT_EQ(amp.loadWithId(kAmpId), &amp);
        const OpenAmp before = amp.openAmp();
        heard.clear();
        c.spoil(writePack("Clean", kOther, "2.0", eqChain(0.75)));
        if (c.opens)
        {
            EXPECT_EQ(amp.loadWithId(kOther), &amp);
            EXPECT_EQ(amp.getAmpId(), kOther);
            EXPECT_EQ(amp.getStr("ampName"), "Pack 2222");
            EXPECT_FLOAT_EQ(eqLevel(), 0.75f);
            EXPECT_EQ(heard, (std::vector<std::string>{std::string("will ") + kOther,
                                                       std::string("did ") + kOther + " Pack 2222"}));
        }
        else
        {
            // After the throw the record, the chain level and the event list must match the state
            // before: not even "willOpenAmp" may have been heard.
            EXPECT_THROW(amp.loadWithId(kOther), Amp2ModelExceptionType);
            const OpenAmp after = amp.openAmp();
            EXPECT_EQ(after.id, before.id);
            EXPECT_EQ(after.name, before.name);
            EXPECT_EQ(after.category, before.category);
            EXPECT_EQ(after.listed, before.listed);
            EXPECT_FLOAT_EQ(eqLevel(), 0.25f);
            EXPECT_TRUE(heard.empty());
        }
    }
    // The callbacks hold references to the local list, and the document outlives this function, so
    // they have to go before it returns.
    amp.offAllFrom(this);
}
} // namespace amp2_model_open_test
