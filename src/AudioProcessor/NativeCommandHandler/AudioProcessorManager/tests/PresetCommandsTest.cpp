/*
 * Sends the page's amp commands (load, move, copy, delete, save, save as, import) through call and
 * checks each outcome in several places: the JSON answer, the amp folders and category lists, the
 * open amp, the browse path and what the test device recorded. Amps are filed with addAmp before a
 * command names them, and a command given an empty id works on the amp a previous load opened.
 * Tests with a device give it a stub converter before an upload. When the device is connected
 * matters, since a load with one present uploads too.
 */
#include "AmpCommandsFixture.h"
#include "StubPresetConverter.h"

#include "VlmModel/BrowsePathModel.h"

#include <gtest/gtest.h>

#include <sstream>

namespace preset_commands_test
{
namespace fs = std::filesystem;

// The helpers ask the library or the application again on each call, so a check after a command
// reads the state that command left.
struct PresetCommandsTest : AmpCommandsFixture
{
    // Hands back the raw answer without judging it, because several tests want the failure. Where
    // a load is mere preparation, the caller asserts "response" 0 so that the test stops there.
    Json::Value load(const std::string& id) { return call("LoadPreset", idParams(id)); }
    // The ids come in list order, so comparing them with a vector checks the amp's place as well
    // as its presence.
    std::vector<std::string> idsOf(const std::string& category)
    {
        return library().getPresetList().ampsOfCategory(category);
    }
    // Item 0 is where a successful load records "ampId". A load fills an item that is already
    // there and adds none, as the test with an empty browse path shows.
    BrowseItemModel* firstBrowseItem() { return app().browsePath()->item(0); }
};

TEST_F(PresetCommandsTest, LoadPresetLoadsTheAmpAndRecordsItInTheBrowsePath)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({block("mivo.eq", true, {{1, 0.25}})}));
    // Checked before the load because the expectation on "ampId" below dereferences this item.
    ASSERT_NE(firstBrowseItem(), nullptr);

    const Json::Value result = load(kAmpA);

    EXPECT_EQ(result["response"], 0);
    EXPECT_EQ(result["description"], "OK");
    EXPECT_EQ(amp().getAmpId(), kAmpA);
    // The last library amp is kept apart from the open amp's id, and the failure tests below rely
    // on it staying put when a load goes wrong.
    EXPECT_EQ(amp().lastLibraryAmp().id, kAmpA);
    EXPECT_EQ(firstBrowseItem()->getStr("ampId"), kAmpA);
    EXPECT_TRUE(log.has("result = "));
}

TEST_F(PresetCommandsTest, LoadPresetWithAnEmptyBrowsePathLoadsAndAnswersOk)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A");
    // Leaves no item 0 to record the amp in. The load must still succeed, and the length of 0
    // checked below shows that it did not add an item of its own.
    app().browsePath()->reset({});

    EXPECT_EQ(load(kAmpA)["description"], "OK");
    EXPECT_EQ(amp().getAmpId(), kAmpA);
    EXPECT_EQ(app().browsePath()->length(), 0);
}

TEST_F(PresetCommandsTest, LoadPresetOfAnUnreadableAmpAnswersMinusOneAndKeepsBrowsePathAndLocalId)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A");
    // Gives the browse path and the last library amp a known value first. Without this load, the
    // checks at the end could not tell "kept" from "never set".
    ASSERT_EQ(load(kAmpA)["response"], 0);
    // The amp is properly listed and only its data is broken, so the failure comes from reading
    // the file and not from looking up the id.
    addAmp("Clean", "Clean", kAmpB, "Amp B", std::string("{ this is no JSON"));

    const Json::Value result = load(kAmpB);

    EXPECT_EQ(result["response"], -1);
    EXPECT_EQ(result["description"], "Load preset fail, wrong file format");
    EXPECT_TRUE(log.has("catch error. e = 2"));
    EXPECT_EQ(firstBrowseItem()->getStr("ampId"), kAmpA);
    EXPECT_EQ(amp().lastLibraryAmp().id, kAmpA);
}

TEST_F(PresetCommandsTest, LoadPresetOfAnAmpWhoseMigrationThrowsAnswersMinusOne)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A");
    ASSERT_EQ(load(kAmpA)["response"], 0);
    // An old cabinet whose microphone position is text: its migration rule throws.
    Json::Value oldCab = block("mivo.cab", true, {});
    Json::Value position(Json::objectValue);
    position["id"] = 3;
    position["value"] = "left";
    oldCab["params"].append(position);
    // This data is well-formed JSON, unlike the unreadable amp in the test before. The failure
    // arises later, in the migration, and must still reach the page as the same answer rather than
    // as an exception.
    addAmp("Clean", "Clean", kAmpB, "Amp B", chainOf({oldCab}));

    const Json::Value result = load(kAmpB);

    EXPECT_EQ(result["response"], -1);
    EXPECT_EQ(result["description"], "Load preset fail, wrong file format");
    EXPECT_EQ(amp().lastLibraryAmp().id, kAmpA);
}

TEST_F(PresetCommandsTest, LoadPresetWithADeviceUploadsToThePreviewSlotAndStillAnswersOkWhenItFails)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A");
    auto device = connectDevice();
    auto converter = std::make_shared<StubPresetConverter>();
    device->converter = converter;

    EXPECT_EQ(load(kAmpA)["description"], "OK");
    ASSERT_EQ(device->uploadedPresets().size(), 1u);
    // Uploads are recorded model first, then type, so the preview slot is model 127, type 0. The
    // switch that follows must name the same pair.
    EXPECT_EQ(device->uploadedPresets()[0].a, 127);
    EXPECT_EQ(device->uploadedPresets()[0].b, 0);
    EXPECT_EQ(device->switchedPresets(), (std::vector<std::pair<int, int>>{{127, 0}}));

    // The device now refuses uploads. Its record of switches is not cleared between the loads, so
    // a size still at 1 below means the second load added none.
    device->performAnswer = false;
    EXPECT_EQ(load(kAmpA)["description"], "OK");
    EXPECT_TRUE(log.has("LoadPreset, upload preset failed"));
    EXPECT_EQ(device->switchedPresets().size(), 1u) << "no switch after a failed upload";
}

TEST_F(PresetCommandsTest, LoadPresetOnADeviceSetsTheCabinetAsTheDevicesSwitchIs)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({block("mivo.cab2", true, {{0, 0.2}})}));
    auto device = connectDevice();
    device->converter = std::make_shared<StubPresetConverter>();
    // The amp's own data has the cabinet active, so finding it inactive after the load can only
    // come from the device's switch.
    device->cabSim = false;
    EXPECT_EQ(load(kAmpA)["description"], "OK");
    BlockModel* cabinet = processor.getSigPathModel().block("mivo.cab2");
    ASSERT_NE(cabinet, nullptr);
    EXPECT_FALSE(cabinet->getBool("isActive"));

    // The switch itself still says off, but the device no longer offers one, so the amp's own
    // active state must win. The block is looked up again after this load instead of reusing the
    // earlier pointer.
    device->cabSimAvailable = false;
    EXPECT_EQ(load(kAmpA)["description"], "OK");
    EXPECT_TRUE(processor.getSigPathModel().block("mivo.cab2")->getBool("isActive")) << "no switch on this device";
}

TEST_F(PresetCommandsTest, MovePresetBetweenCategoriesWithoutPositionAppends)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A");
    addAmp("custom", "Custom", kAmpB, "Amp B");
    Json::Value params = idParams(kAmpA);
    params["toCategory"] = "custom";

    const Json::Value result = call("MovePreset", params);

    ASSERT_TRUE(result.isObject()) << result;
    EXPECT_EQ(result["succeeded"], true);
    // The answer tells which id the amp has in its new category, so the list is compared with that
    // id and not with kAmpA. Amp B was there first, hence the order B, then the moved amp.
    const std::string newId = result["newAmpId"].asString();
    EXPECT_FALSE(newId.empty());
    EXPECT_EQ(idsOf("custom"), (std::vector<std::string>{kAmpB, newId}));
    EXPECT_TRUE(idsOf("Clean").empty());
}

// A place before the start or past the end of the category, or no whole
// number, copies and moves nothing (no "append" in disguise); 0 puts the
// amp first and the list's length last. A device slot off the device's
// list moves nothing either.
TEST_F(PresetCommandsTest, APlaceOrSlotThatIsNoneCopiesAndMovesNothing)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A");
    addAmp("custom", "Custom", kAmpB, "Amp B");
    auto device = connectDevice();
    device->converter = std::make_shared<StubPresetConverter>();
    // Builds the same parameters for both commands, so that a copy and a move are held to the same
    // rule about places.
    const auto place = [&](const char* command, const Json::Value& toPos) {
        Json::Value params = idParams(kAmpA);
        params["toCategory"] = "custom";
        params["toPos"] = toPos;
        return call(command, params);
    };
    // Gives no "toCategory": with "type" and "model" the move aims at a device slot instead of a
    // category.
    const auto slot = [&](int type, int model) {
        Json::Value params = idParams(kAmpA);
        params["type"] = type;
        params["model"] = model;
        return call("MovePreset", params);
    };
    // "custom" holds one amp, so the valid places are 0 and 1. That makes 2 the first value past
    // the end, while -1 is just before the start. The text "0" is refused although it reads as a
    // number.
    const struct
    {
        Json::Value toPos;
        const char* why;
    } places[] = {{-1, "\"toPos\" -1 is out of range (0 to 1)"},
                  {2, "\"toPos\" 2 is out of range (0 to 1)"},
                  {2000000000, "\"toPos\" 2000000000 is out of range (0 to 1)"},
                  {1.5, "\"toPos\" is no whole number"},
                  {"0", "\"toPos\" is no whole number"}};
    for (const auto& c : places)
    {
        SCOPED_TRACE(c.toPos.toStyledString());
        EXPECT_EQ(place("CopyPreset", c.toPos), false);
        EXPECT_EQ(place("MovePreset", c.toPos), false);
        EXPECT_TRUE(log.has(std::string("the amp's place is refused: ") + c.why));
    }
    // The same parameters without "toPos" would be fine for a move, which then appends, but a copy
    // has no such default.
    Json::Value noPlace = idParams(kAmpA);
    noPlace["toCategory"] = "custom";
    EXPECT_EQ(call("CopyPreset", noPlace), false) << "a copy names its place";
    // The pairs are type, then model: each one negative in turn, each one too large in turn, then
    // both too large.
    for (const auto& [type, model] : {std::pair{-1, 0}, {0, -1}, {9, 0}, {0, 99}, {99, 99}})
    {
        EXPECT_EQ(slot(type, model), false) << type << " " << model;
        EXPECT_TRUE(log.has("MovePreset refused: the device has no slot of type " + std::to_string(type) + ", model "
                            + std::to_string(model)));
    }
    EXPECT_TRUE(device->uploadedPresets().empty());
    EXPECT_EQ(idsOf("custom"), std::vector<std::string>{kAmpB});
    EXPECT_EQ(idsOf("Clean"), std::vector<std::string>{kAmpA});
    // Counts folders on disk because a copy that was written but never listed would not show in
    // idsOf. The one expected folder is Amp B's.
    std::size_t folders = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(ampLibrary() / "Custom"))
        folders += entry.is_directory() ? 1 : 0;
    EXPECT_EQ(folders, 1u) << "no copy was filed";

    // Shows that the refusals above were about the place and not the amp. With one amp listed,
    // place 1 gives B, copy; place 0 then gives new copy, B, copy, so B moves from index 0 to 1.
    EXPECT_EQ(place("CopyPreset", 1), true);
    EXPECT_EQ(idsOf("custom").size(), 2u);
    EXPECT_EQ(idsOf("custom")[0], kAmpB) << "the list's length puts the copy last";
    EXPECT_EQ(place("CopyPreset", 0), true);
    EXPECT_EQ(idsOf("custom")[1], kAmpB) << "0 puts it first";
}

TEST_F(PresetCommandsTest, MovePresetOntoTheDeviceKeepsTheAmpUnlessTheUploadSucceeds)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A");
    Json::Value params = idParams(kAmpA);
    params["type"] = 1;
    params["model"] = 2;
    const fs::path pack = ampLibrary() / "Clean" / kAmpA;

    // The same parameters are sent three times: without a device, with one that refuses, and with
    // one that accepts. The amp's folder may disappear only after the third.
    EXPECT_EQ(call("MovePreset", params), false) << "no device";
    EXPECT_TRUE(fs::exists(pack));

    auto device = connectDevice();
    device->converter = std::make_shared<StubPresetConverter>();
    device->performAnswer = false;
    EXPECT_EQ(call("MovePreset", params), false) << "the device refused the upload";
    EXPECT_TRUE(fs::exists(pack));
    EXPECT_EQ(idsOf("Clean"), (std::vector<std::string>{kAmpA}));

    device->performAnswer = true;
    EXPECT_EQ(call("MovePreset", params), true);
    // The device records refused uploads too, so entry 0 is the failed attempt and entry 1 the one
    // that succeeded.
    ASSERT_EQ(device->uploadedPresets().size(), 2u);
    EXPECT_EQ(device->uploadedPresets()[1].a, 2) << "model first";
    EXPECT_EQ(device->uploadedPresets()[1].b, 1);
    // ToSlotIndex takes type, then model, here (1, 2), the reverse of the (2, 1) in the upload
    // record. Swapping them would look at another slot.
    const Json::Value entry = device->GetPresetList()[static_cast<std::size_t>(device->ToSlotIndex(1, 2))];
    EXPECT_EQ(entry["meta"]["displayName"], "Amp A");
    EXPECT_EQ(entry["template"]["templateId"], "t1");
    // rfind with position 0 can match only at the very start, so a result of 0 means the icon
    // begins with this prefix.
    EXPECT_EQ(entry["icon"].asString().rfind("data:image/png;base64,", 0), 0u);
    EXPECT_FALSE(fs::exists(pack));
    EXPECT_TRUE(idsOf("Clean").empty());
}

TEST_F(PresetCommandsTest, DeletePresetWithAnEmptyIdDeletesTheCurrentAmpAndItsListEntry)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A");
    addAmp("Clean", "Clean", kAmpB, "Amp B");
    // An empty id stands for the open amp, so this load decides which of the two amps is deleted.
    ASSERT_EQ(load(kAmpA)["response"], 0);

    EXPECT_TRUE(call("DeletePreset", idParams("")).isNull());

    EXPECT_FALSE(fs::exists(ampLibrary() / "Clean" / kAmpA));
    EXPECT_EQ(idsOf("Clean"), (std::vector<std::string>{kAmpB}));
}

TEST_F(PresetCommandsTest, DeletePresetWithAnEmptyIdLeavesADeviceAmpAlone)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A");
    ASSERT_EQ(load(kAmpA)["response"], 0);
    // Marks the open amp as the device's while a library amp with the same id still exists. The
    // empty id must not be resolved to that library folder.
    amp().set("is_remote", __VlmValue__<bool>(true), nullptr);

    call("DeletePreset", idParams(""));

    EXPECT_TRUE(fs::exists(ampLibrary() / "Clean" / kAmpA));
    EXPECT_EQ(idsOf("Clean"), (std::vector<std::string>{kAmpA}));
}

// An id that names no amp of the library is a failure the page can show,
// never "OK"; the open amp stays, and no id reaches outside the library.
TEST_F(PresetCommandsTest, LoadPresetOfAnAmpNotInTheLibraryAnswersAFailureAndKeepsTheOpenAmp)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({block("mivo.eq", true, {{1, 0.25}})}));
    ASSERT_EQ(load(kAmpA)["response"], 0);
    write(ampCommandsTestHome() / "Documents" / "etc" / "data.json", "{}"); // what an escape would reach
    library().insertCategoryPath("../../../../etc", "Clean");                 // even when listed

    // In turn: a well-formed id that is not listed, a listed one that leads out of the category
    // folder, an empty one, and the parent folder. The empty id does not mean the open amp here,
    // as it does for a delete.
    for (const char* id : {"CCCCCCCC-0000-0000-0000-000000000000", "../../../../etc", "", ".."})
    {
        const Json::Value result = load(id);
        EXPECT_EQ(result["response"], -1) << id;
        EXPECT_TRUE(result["description"].isString() && !result["description"].asString().empty()) << id;
        EXPECT_NE(result["description"], "OK") << id;
        EXPECT_EQ(amp().getAmpId(), kAmpA) << id;
        EXPECT_FALSE(amp().getBool("is_remote")) << id;
        // Amp A's chain holds just its eq, so a count of 1 shows that the failed load did not
        // empty the chain before giving up.
        EXPECT_EQ(chain().blockCount(), 1) << id;
        EXPECT_EQ(firstBrowseItem()->getStr("ampId"), kAmpA) << id;
        EXPECT_EQ(amp().lastLibraryAmp().id, kAmpA) << id;
    }
    // No ASSERT stands between the write of this folder and its removal, so it goes even when an
    // expectation in the loop fails.
    fs::remove_all(ampCommandsTestHome() / "Documents" / "etc");
}

// "Save as" opens the new amp: the next "Save" writes it and leaves the
// amp it was made from, here one the application ships, as it was.
TEST_F(PresetCommandsTest, SaveAfterSaveAsWritesTheNewAmpNeverTheFactoryAmp)
{
    addAmp("Clean", "Clean", kAmpA, "Brit Crunch", chainOf({block("mivo.eq", true, {{1, 0.25}})}));
    // What makes the amp a factory one is this entry in the bundle under the same category and id.
    // The copy in the library alone would count as the user's own.
    write(bundle() / "HTML" / "FactoryDefaultAmps" / "Clean" / kAmpA / "meta.json", metaText(kAmpA, "Brit Crunch"));
    ASSERT_EQ(load(kAmpA)["response"], 0);
    const std::string factoryData = read(ampLibrary() / "Clean" / kAmpA / "data.json");

    Json::Value saveAs(Json::objectValue);
    saveAs["name"] = "My Crunch";
    saveAs["category"] = "custom";
    saveAs["smallIconData"] = "aWNvbg==";
    const std::string mine = call("SaveAsPreset", saveAs).asString();
    ASSERT_FALSE(mine.empty());
    // The open amp's identity is held in the amp itself, the browse path and the last library amp,
    // and the page asks for it too. All of them must follow to the new id, since one left at kAmpA
    // could lead a later command back to the factory amp.
    EXPECT_EQ(amp().getAmpId(), mine);
    EXPECT_EQ(amp().getStr("ampName"), "My Crunch");
    EXPECT_EQ(amp().getStr("ampCategory"), "custom");
    EXPECT_TRUE(amp().isCustom());
    EXPECT_EQ(call("idOfCurrentPreset"), mine);
    EXPECT_EQ(call("CurrentAmpIsCustom"), true);
    EXPECT_EQ(firstBrowseItem()->getStr("ampId"), mine);
    EXPECT_EQ(amp().lastLibraryAmp().id, mine);

    // Both amps hold 0.25 at this point, so 0.75 found in a file shows that the later "Save" wrote
    // it, not the "Save as".
    chain().block("mivo.eq")->setParamValueTo(0.75f, 1, nullptr);
    EXPECT_EQ(call("SavePreset", Json::Value(Json::objectValue)), true);
    EXPECT_EQ(read(ampLibrary() / "Clean" / kAmpA / "data.json"), factoryData);
    Json::Value saved;
    std::istringstream(read(ampLibrary() / "Custom" / mine / "data.json")) >> saved;
    EXPECT_NEAR(saved["sigPath"]["blocks"]["items"][0]["params"][1]["value"].asDouble(), 0.75, 1e-6);
    Json::Value meta;
    std::istringstream(read(ampLibrary() / "Custom" / mine / "meta.json")) >> meta;
    EXPECT_EQ(meta["displayName"], "My Crunch");
}

TEST_F(PresetCommandsTest, SaveOfAFactoryAmpAnswersAFailureAndWritesNothing)
{
    addAmp("Clean", "Clean", kAmpA, "Brit Crunch", chainOf({block("mivo.eq", true, {{1, 0.25}})}));
    write(bundle() / "HTML" / "FactoryDefaultAmps" / "Clean" / kAmpA / "meta.json", metaText(kAmpA, "Brit Crunch"));
    ASSERT_EQ(load(kAmpA)["response"], 0);
    const fs::path pack = ampLibrary() / "Clean" / kAmpA;
    const std::string data = read(pack / "data.json");
    const std::string meta = read(pack / "meta.json");
    // Makes a real change to save. Unchanged files below then mean that the save was refused, not
    // that there was nothing new to write.
    chain().block("mivo.eq")->setParamValueTo(0.75f, 1, nullptr);

    const Json::Value result = call("SavePreset", Json::Value(Json::objectValue));

    EXPECT_EQ(result["response"], -1) << result;
    EXPECT_TRUE(result["description"].isString() && !result["description"].asString().empty()) << result;
    EXPECT_EQ(read(pack / "data.json"), data);
    EXPECT_EQ(read(pack / "meta.json"), meta);
    // Asks the library directly, past the command, so the refusal does not rest on the command's
    // check alone.
    EXPECT_FALSE(library().saveAmp("")) << "the library refuses it too";
    EXPECT_EQ(read(pack / "data.json"), data);
}

TEST_F(PresetCommandsTest, SavePresetOfADeviceAmpWithoutADeviceChangesNothing)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A");
    ASSERT_EQ(load(kAmpA)["response"], 0);
    amp().set("is_remote", __VlmValue__<bool>(true), nullptr);
    const std::string before = read(ampLibrary() / "Clean" / kAmpA / "data.json");

    // The answer is null, neither true nor a failure object, so the file comparison below is what
    // shows that the library amp of the same id was not written.
    EXPECT_TRUE(call("SavePreset", Json::Value(Json::objectValue)).isNull());
    EXPECT_EQ(read(ampLibrary() / "Clean" / kAmpA / "data.json"), before);
}

TEST_F(PresetCommandsTest, SavePresetOfADeviceAmpUpdatesItsSlotAndUploadsModelFirst)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A");
    ASSERT_EQ(load(kAmpA)["response"], 0);
    amp().set("is_remote", __VlmValue__<bool>(true), nullptr);
    amp().set("model", __VlmValue__<int>(2), nullptr);
    amp().set("type", __VlmValue__<int>(1), nullptr);
    // Connected only after the load, because a load with a device present uploads to the preview
    // slot and would add a second entry to the single upload expected below.
    auto device = connectDevice();
    device->converter = std::make_shared<StubPresetConverter>();

    EXPECT_EQ(call("SavePreset", Json::Value(Json::objectValue)), true);

    const auto uploads = device->uploadedPresets();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(std::make_pair(uploads[0].a, uploads[0].b), std::make_pair(2, 1));
    const Json::Value entry = device->GetPresetList()[static_cast<std::size_t>(device->ToSlotIndex(1, 2))];
    EXPECT_TRUE(entry["data"].isObject()) << entry;
}

TEST_F(PresetCommandsTest, ImportPackFileRefusesAPathOutsideTheProductFolders)
{
    Json::Value params(Json::objectValue);
    params["filePath"] = "/etc/passwd";

    // The refusal comes in the command's own answer, and no "promiseId" is given, so there is no
    // later outcome to wait for.
    const Json::Value result = call("ImportPackFile", params);

    EXPECT_EQ(result["rc"], false);
    EXPECT_TRUE(log.has("may not be read"));
    // An import runs beside the message thread, so a refresh could arrive after the answer. The
    // short wait gives one the time to show up before its absence is accepted.
    EXPECT_TRUE(page->waitForScripts("refreshCustomAmp", 1, std::chrono::milliseconds(50)).empty());
}
} // namespace preset_commands_test
