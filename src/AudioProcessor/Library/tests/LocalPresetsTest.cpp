/*
 * Checks how presets of a single block are saved, listed, loaded, renamed and deleted, and how
 * loading one is passed on to a connected device. The fixture opens one amp with known parameter
 * values, and the tests drive the manager by block id and preset name. Effects are looked for in
 * three places: the JSON files in the preset folders, the block models of the open chain, and the
 * requests recorded by a device double. The device context is shared static state, so a test that
 * needs a device sets it and the fixture clears it afterwards.
 */
#include "AmpLibraryServiceFixture.h"

#include "BlockRequests.h"
#include "DspArrayRequests.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <set>
#include <typeinfo>

namespace local_presets_test
{
namespace fs = std::filesystem;

class LocalPresetsTest : public AmpLibraryServiceFixture
{
protected:
    void SetUp() override
    {
        AmpLibraryServiceFixture::SetUp();
        // The value 0.5 is the baseline: at index 1 for the three eq blocks and at index 0 for the
        // preamp. Tests tell a loaded value from an untouched one by comparing with it.
        addAmp("Clean", "Clean", kAmpA, "Amp A",
               chainOf({block("mivo.eq1", true, {{1, 0.5}}), block("mivo.eq2", true, {{1, 0.5}}),
                        block("mivo.preamp", true, {{0, 0.5}}), block("mivo.IRLoader", true, {}),
                        block("mivo.eq", true, {{1, 0.5}})}));
        // A fatal failure in SetUp keeps the test body from running, which matters because the
        // bodies dereference blocks of the loaded chain.
        ASSERT_NE(manager.loadAmpWithId(kAmpA), nullptr);
    }

    // The context is set through a static call and would outlive the test. Clearing it keeps one
    // test's device from receiving the loads of the next.
    void TearDown() override { VlmDeviceManager::SetDeviceContext(nullptr); }

    // The pointer is not checked, so the id must belong to the chain built in SetUp. mivo.cab2,
    // for one, does not.
    BlockModel& blockOf(const std::string& id) { return *chain().block(id); }

    // The extension is appended to the name, not swapped in, so a name with a dot such as "a.b"
    // gives "a.b.json".
    static fs::path presetFile(const std::string& folder, const std::string& name)
    {
        return modulePresets() / folder / (name + ".json");
    }

    // A set is used because no test relies on the order in which presets are listed.
    std::set<std::string> listed(const std::string& blockId)
    {
        std::set<std::string> names;
        for (const Json::Value& name : manager.getLocalPresets(blockId))
            names.insert(name.asString());
        return names;
    }

    // Call this at the point from which loads should be mirrored. The returned pointer lets the
    // test read the recorded requests, which add up over several loads.
    std::shared_ptr<RecordingDeviceContext> connectDevice()
    {
        auto device = std::make_shared<RecordingDeviceContext>();
        VlmDeviceManager::SetDeviceContext(device);
        return device;
    }
};

TEST_F(LocalPresetsTest, ListingTakesEveryFileNameWithoutItsExtension)
{
    for (const char* name : {"Clean.json", "Crunch.json", ".DS_Store", "a.b.json", ".hidden"})
        write(modulePresets() / "mivo.preamp" / name, "{}");
    fs::create_directories(modulePresets() / "mivo.preamp" / "folder.json");
    // Only the last extension is cut, so a.b.json becomes "a.b", and the leading dot of .hidden
    // does not start an extension. .DS_Store is left out, and so is the directory despite its
    // .json name.
    EXPECT_EQ(listed("mivo.preamp"), (std::set<std::string>{"Clean", "Crunch", "a.b", ".hidden"}));
    EXPECT_EQ(manager.getLocalPresets("mivo.cab2"), Json::Value(Json::arrayValue)) << "no folder yet";
    for (const char* refused : {"../mivo.preamp", "mivo.nothing", ""})
        EXPECT_EQ(manager.getLocalPresets(refused), Json::Value(Json::arrayValue)) << refused;
}

TEST_F(LocalPresetsTest, BothEqInstancesShareOneFolder)
{
    blockOf("mivo.eq1").setParamValueTo(0.3f, 1, nullptr);
    manager.saveLocalPreset("mivo.eq1", "Warm");
    EXPECT_TRUE(fs::exists(presetFile("mivo.eq", "Warm")));
    EXPECT_EQ(blockOf("mivo.eq1").getStr("name"), "Warm");
    EXPECT_EQ(listed("mivo.eq2"), std::set<std::string>{"Warm"});

    // The preset was saved from eq1 at 0.3, so eq2 moves from 0.5 to 0.3 and takes the name, while
    // its own id has to stay.
    manager.loadLocalPreset("mivo.eq2", "Warm");
    EXPECT_NEAR(blockOf("mivo.eq2").paramValueForIndex(1), 0.3f, 1e-6f);
    EXPECT_EQ(blockOf("mivo.eq2").getStr("id"), "mivo.eq2") << "a preset never changes the block's type";
    EXPECT_EQ(blockOf("mivo.eq2").getStr("name"), "Warm");
    EXPECT_NEAR(blockOf("mivo.eq").paramValueForIndex(1), 0.5f, 1e-6f) << "the plain eq has a folder of its own";
}

TEST_F(LocalPresetsTest, LoadingKeepsTheBlocksOnOffState)
{
    BlockModel& preamp = blockOf("mivo.preamp");
    // The preset is saved while the block is off and loaded while it is on. The value must return
    // from 0.9 to 0.2 without switching the block off.
    preamp.deactivate();
    preamp.setParamValueTo(0.2f, 0, nullptr);
    manager.saveLocalPreset("mivo.preamp", "Off");
    preamp.activate();
    preamp.setParamValueTo(0.9f, 0, nullptr);

    manager.loadLocalPreset("mivo.preamp", "Off");
    EXPECT_TRUE(preamp.isActive());
    EXPECT_NEAR(preamp.paramValueForIndex(0), 0.2f, 1e-6f);
}

TEST_F(LocalPresetsTest, MissingOrUnreadablePresetsChangeNoParameter)
{
    BlockModel& preamp = blockOf("mivo.preamp");
    manager.loadLocalPreset("mivo.preamp", "Nowhere");
    // A missing file leaves even the block's name alone. The unreadable file below does exist, so
    // the block takes its name while the parameter stays at 0.5.
    EXPECT_EQ(preamp.getStr("name"), "mivo.preamp");

    write(presetFile("mivo.preamp", "Broken"), "{\"params\": [");
    manager.loadLocalPreset("mivo.preamp", "Broken");
    EXPECT_NEAR(preamp.paramValueForIndex(0), 0.5f, 1e-6f);
    EXPECT_EQ(preamp.getStr("name"), "Broken");
}

TEST_F(LocalPresetsTest, TheImpulseResponseLoaderNamesBothPropertiesAndIsNotMirrored)
{
    const auto device = connectDevice();
    manager.saveLocalPreset("mivo.IRLoader", "Room");
    // Saving already names the block "Room". Another name is set in between, so that the check
    // after loading proves the load itself wrote it.
    blockOf("mivo.IRLoader").set("name", __VlmValue__<std::string>("Other"), nullptr);
    manager.loadLocalPreset("mivo.IRLoader", "Room");
    EXPECT_EQ(blockOf("mivo.IRLoader").getStr("name"), "Room");
    EXPECT_EQ(blockOf("mivo.IRLoader").getStr("wavFileName"), "Room");
    EXPECT_TRUE(device->performedRequests().empty());
}

TEST_F(LocalPresetsTest, LoadingMirrorsEveryParameterToAConnectedDevice)
{
    // The array value stands between two single ones, so the requests show both the choice of
    // request type and that the order of the file is kept, not the order of the ids.
    write(presetFile("mivo.preamp", "Mixed"), R"({"id": "mivo.preamp", "params": [
        {"id": 0, "value": 0.25}, {"id": 3, "value": [0.1, 0.2]}, {"id": 1, "value": 0.75}]})");
    // The text of a type name depends on the compiler, so the expected names are taken from the
    // types, not written out.
    const std::string single = typeid(UploadDspParameterSession).name();
    const std::string array = typeid(UploadDspArrayParameterSession).name();

    manager.loadLocalPreset("mivo.preamp", "Mixed");
    const auto device = connectDevice();
    EXPECT_TRUE(device->performedRequests().empty()) << "nothing while no device was connected";

    manager.loadLocalPreset("mivo.preamp", "Mixed");
    EXPECT_EQ(device->performedRequests(), (std::vector<std::string>{single, array, single}));

    // Failures are logged one by one and do not stop the loop.
    device->performAnswer = false;
    log.taken();
    manager.loadLocalPreset("mivo.preamp", "Mixed");
    // Three requests from the load before and three from this one: each parameter is still sent
    // after the one before it failed.
    EXPECT_EQ(device->performedRequests().size(), 6u);
    const auto lines = log.taken();
    const auto count = [&](const std::string& text) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("loadLocalPreset error, UploadDspParameterSession failed, index = "), 2);
    EXPECT_EQ(count("loadLocalPreset error, UploadDspArrayParameterSession failed"), 1);
}

TEST_F(LocalPresetsTest, ABlockTheDeviceDoesNotKnowIsLoadedAndLogged)
{
    const auto device = connectDevice();
    manager.saveLocalPreset("mivo.eq", "Plain");
    // Moving the value to 0.9 makes the load visible in the model: it has to return to 0.5 even
    // though the device gets no request.
    blockOf("mivo.eq").setParamValueTo(0.9f, 1, nullptr);
    log.taken();
    manager.loadLocalPreset("mivo.eq", "Plain");
    EXPECT_TRUE(logged("loadLocalPreset error, unknow fx id = mivo.eq"));
    EXPECT_NEAR(blockOf("mivo.eq").paramValueForIndex(1), 0.5f, 1e-6f);
    EXPECT_TRUE(device->performedRequests().empty());
}

TEST_F(LocalPresetsTest, RenamingOntoAnExistingNameFailsButTheBlockFollows)
{
    manager.saveLocalPreset("mivo.preamp", "Other");
    manager.saveLocalPreset("mivo.preamp", "Mine");
    // The block is named "Mine" after the last save. The failed rename leaves both files in place,
    // yet the block is called "Other" from here on, so the next rename of "Mine" no longer
    // concerns it.
    EXPECT_FALSE(manager.renameLocalPreset("mivo.preamp", "Mine", "Other"));
    EXPECT_TRUE(fs::exists(presetFile("mivo.preamp", "Mine")));
    EXPECT_TRUE(fs::exists(presetFile("mivo.preamp", "Other")));
    EXPECT_EQ(blockOf("mivo.preamp").getStr("name"), "Other");

    EXPECT_TRUE(manager.renameLocalPreset("mivo.preamp", "Mine", "Renamed"));
    EXPECT_EQ(listed("mivo.preamp"), (std::set<std::string>{"Other", "Renamed"}));
    EXPECT_EQ(blockOf("mivo.preamp").getStr("name"), "Other") << "the block was not named Mine";
}

TEST_F(LocalPresetsTest, DeletingThePresetTheBlockIsNamedAfterSetsUntitled)
{
    manager.saveLocalPreset("mivo.preamp", "Kept");
    manager.saveLocalPreset("mivo.preamp", "Named");
    // The block carries the name saved last, "Named". Deleting "Kept" therefore leaves the name
    // alone, and only the second delete sets "Untitled".
    manager.deleteLocalPreset("mivo.preamp", "Kept");
    EXPECT_EQ(blockOf("mivo.preamp").getStr("name"), "Named");
    manager.deleteLocalPreset("mivo.preamp", "Named");
    EXPECT_EQ(blockOf("mivo.preamp").getStr("name"), "Untitled");
    EXPECT_TRUE(listed("mivo.preamp").empty());
}

TEST_F(LocalPresetsTest, OutsideNamesAreRefusedWithNothingWritten)
{
    manager.saveLocalPreset("mivo.preamp", "Safe");
    // Taken after the one valid save, so any entry that is added, removed or renamed below the
    // home folder shows as a difference.
    const std::vector<std::string> before = entriesBelow(home.path());
    const std::pair<std::string, std::string> cases[] = {
        {"mivo.preamp", "../x"}, {"mivo.preamp", ".."}, {"mivo.preamp", ""}, {"mivo.preamp", "a/b"},
        {"../../x", "Safe"},     {"mivo.nothing", "Safe"},
    };
    for (const auto& [blockId, name] : cases)
    {
        manager.saveLocalPreset(blockId, name);
        // The block is valid here, so the new name alone decides. In the last two cases that name
        // is "Safe" itself, and renaming a preset onto its own name is false as well.
        EXPECT_FALSE(manager.renameLocalPreset("mivo.preamp", "Safe", name)) << name;
        EXPECT_FALSE(manager.renameLocalPreset(blockId, name, "Other")) << blockId << " " << name;
        manager.deleteLocalPreset(blockId, name);
        manager.loadLocalPreset(blockId, name);
        EXPECT_EQ(entriesBelow(home.path()), before) << blockId << " " << name;
    }
    EXPECT_EQ(blockOf("mivo.preamp").getStr("name"), "Safe");
}

TEST_F(LocalPresetsTest, ABlockMissingFromTheChainChangesNoModelButItsFilesStillChange)
{
    // The block id is known and has a preset folder, but the open chain has no such block.
    // Listing, renaming and deleting need only the files, while saving needs the model to read
    // from.
    write(presetFile("mivo.cab2", "Stored"), R"({"id": "mivo.cab2", "params": []})");
    EXPECT_EQ(listed("mivo.cab2"), std::set<std::string>{"Stored"});
    manager.loadLocalPreset("mivo.cab2", "Stored");
    manager.saveLocalPreset("mivo.cab2", "New");
    EXPECT_FALSE(fs::exists(presetFile("mivo.cab2", "New"))) << "without the block there is nothing to store";
    EXPECT_TRUE(manager.renameLocalPreset("mivo.cab2", "Stored", "Moved"));
    EXPECT_EQ(listed("mivo.cab2"), std::set<std::string>{"Moved"});
    manager.deleteLocalPreset("mivo.cab2", "Moved");
    EXPECT_TRUE(listed("mivo.cab2").empty());
}
} // namespace local_presets_test
