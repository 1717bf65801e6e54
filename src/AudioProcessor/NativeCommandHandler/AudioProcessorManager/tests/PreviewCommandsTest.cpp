/*
 * Drives the preview and download commands as the page does and checks the chain, the scripts sent
 * back and the library on disk. Set-up opens an amp with a single mivo.eq block, so block ids tell
 * the player's own chain from a previewed one. Without a device a preview replaces the open chain
 * and a stop puts the old one back; with a device the document stays and the preset is uploaded
 * instead. The own amp is kept from the first preview until a stop, a failed migration or another
 * amp's load ends it.
 */
#include "AmpCommandsFixture.h"
#include "StubPresetConverter.h"

#include <gtest/gtest.h>

namespace preview_commands_test
{
namespace fs = std::filesystem;

struct PreviewCommandsTest : AmpCommandsFixture
{
    void SetUp() override
    {
        AmpCommandsFixture::SetUp();
        addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({block("mivo.eq", true, {{1, 0.25}})}));
        Json::Value params(Json::objectValue);
        params["id"] = kAmpA;
        ASSERT_EQ(call("LoadPreset", params)["response"], 0);
        // Drops the scripts of the load, so that a test counts just those its own commands cause.
        page->takeScripts();
    }

    // The page sends the preset as JSON text inside one JSON string.
    static Json::Value presetText(const Json::Value& data, const std::string& version = "2.0")
    {
        Json::Value preset(Json::objectValue);
        preset["meta"]["version"] = version;
        preset["meta"]["displayName"] = "Shared";
        preset["data"] = data;
        return preset.toStyledString();
    }
    // The block ids in chain order, enough to tell which amp is in the document.
    std::vector<std::string> chainIds()
    {
        std::vector<std::string> ids;
        for (int i = 0; i < chain().blockCount(); ++i)
            ids.push_back(chain().nthBlock(i)->getStr("id"));
        return ids;
    }
    // Sends the preset as an object, unlike the preview's text. The answer is true, false or
    // "unsupported", so callers compare it with a value.
    Json::Value download(const std::string& category, const std::string& version = "2.0")
    {
        Json::Value params(Json::objectValue);
        params["data"]["data"] = chainOf({block("mivo.eq", true, {})});
        params["data"]["meta"]["version"] = version;
        params["data"]["meta"]["displayName"] = "Downloaded";
        params["data"]["template"] = Json::Value(Json::objectValue);
        params["icon"] = "";
        params["category"] = category;
        return call("downloadPreset", params);
    }
    std::vector<std::string> libraryEntries()
    {
        std::vector<std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(ampLibrary()))
            entries.push_back(entry.path().string());
        // Directory iteration has no fixed order; sorted lists can be compared before and after a
        // command. They hold paths, not contents.
        std::sort(entries.begin(), entries.end());
        return entries;
    }
};

TEST_F(PreviewCommandsTest, APresetThatIsNoJsonOnlySaysThePreviewStopped)
{
    EXPECT_EQ(call("PreviewPreset", Json::Value("{ not json")), false);
    const std::vector<std::string> scripts = page->takeScripts();
    ASSERT_EQ(scripts.size(), 1u);
    // The page is told of a stop although no preview had begun.
    EXPECT_NE(scripts[0].find("Native.onKelpioPostMessage({\"type\":\"PreviewStopped\"})"), std::string::npos);
    EXPECT_EQ(call("isPreviewingPreset"), false);
}

TEST_F(PreviewCommandsTest, StopWithoutAPreviewDoesNothing)
{
    const Json::Value before = amp().serializeToJson();
    EXPECT_TRUE(call("StopPreviewPreset").isNull());
    EXPECT_TRUE(page->takeScripts().empty());
    EXPECT_EQ(amp().serializeToJson(), before);
}

TEST_F(PreviewCommandsTest, TwoPreviewsAndOneStopGiveBackTheAmpFromBeforeTheFirst)
{
    const std::vector<std::string> own = chainIds();
    ASSERT_EQ(own, (std::vector<std::string>{"mivo.eq"}));

    EXPECT_EQ(call("PreviewPreset", presetText(chainOf({block("mivo.preamp", true, {})}))), true);
    EXPECT_EQ(chainIds(), (std::vector<std::string>{"mivo.preamp"}));
    EXPECT_EQ(call("isPreviewingPreset"), true);
    // The second preview starts while the first still plays. What is kept must remain the mivo.eq
    // chain; keeping the chain open at this moment would make the stop bring back mivo.preamp.
    EXPECT_EQ(call("PreviewPreset", presetText(chainOf({block("mivo.poweramp", true, {})}))), true);
    EXPECT_EQ(chainIds(), (std::vector<std::string>{"mivo.poweramp"}));

    call("StopPreviewPreset");

    EXPECT_EQ(chainIds(), own);
    EXPECT_EQ(call("isPreviewingPreset"), false);
    // Two starts but one stop: replacing a preview does not announce its end.
    EXPECT_EQ(page->waitForScripts("PreviewStarted", 2).size(), 2u);
    EXPECT_EQ(page->waitForScripts("PreviewStopped", 1).size(), 1u);
}

TEST_F(PreviewCommandsTest, AFailedMigrationWithoutADeviceEndsThePreviewWithTheOwnAmp)
{
    // A preview is already running when the next one fails, so the failure has a chain to undo:
    // the result must be mivo.eq, not mivo.preamp.
    ASSERT_EQ(call("PreviewPreset", presetText(chainOf({block("mivo.preamp", true, {})}))), true);
    // An old cabinet whose microphone position is text: its migration rule throws.
    Json::Value oldCab = block("mivo.cab", true, {});
    Json::Value position(Json::objectValue);
    position["id"] = 3;
    position["value"] = "left";
    oldCab["params"].append(position);

    // Version "1.0" marks the preset as old, which sends it through the migration that throws.
    EXPECT_EQ(call("PreviewPreset", presetText(chainOf({oldCab}), "1.0")), false);

    EXPECT_TRUE(log.has("PreviewPreset error, MigratePreset failed"));
    EXPECT_EQ(call("isPreviewingPreset"), false);
    EXPECT_EQ(chainIds(), (std::vector<std::string>{"mivo.eq"}));
}

TEST_F(PreviewCommandsTest, OnADeviceThePreviewPlaysOnThePreviewSlotAndStopUploadsTheOwnAmpBack)
{
    auto device = connectDevice();
    auto converter = std::make_shared<StubPresetConverter>();
    // The test keeps its own pointer to the converter to read the last text it was given.
    device->converter = converter;
    const Json::Value own = amp().serializeToJson();

    EXPECT_EQ(call("PreviewPreset", presetText(chainOf({block("mivo.preamp", true, {})}))), true);
    EXPECT_EQ(call("isPreviewingPreset"), true);
    EXPECT_EQ(chainIds(), (std::vector<std::string>{"mivo.eq"})) << "the document stays";
    call("PreviewPreset", presetText(chainOf({block("mivo.poweramp", true, {})})));
    call("StopPreviewPreset");

    // Two previews and the restore make three uploads, and the own amp goes back to the same place
    // the previews used.
    const auto uploads = device->uploadedPresets();
    ASSERT_EQ(uploads.size(), 3u);
    for (const auto& upload : uploads)
        EXPECT_EQ(std::make_pair(upload.a, upload.b), std::make_pair(127, 0));
    Json::Value restored;
    // The converter remembers just its latest text, so this is the data of the stop's upload.
    ASSERT_TRUE(Json::Reader().parse(converter->lastData, restored));
    EXPECT_EQ(restored, own) << "the amp from before the first preview";
    EXPECT_EQ(call("isPreviewingPreset"), false);
}

// A preview belongs to the amp it started on: another amp loaded during it
// ends it, and a stop then writes nothing over the amp now open. A load that
// is refused opens no other amp: the preview goes on and its stop gives the
// first amp back.
TEST_F(PreviewCommandsTest, AnotherAmpOpeningEndsThePreviewAndALaterStopLeavesThatAmpAlone)
{
    addAmp("Clean", "Clean", kAmpB, "Amp B", chainOf({block("mivo.noisegate", true, {})}));
    const std::string whole = chainOf({block("mivo.reverb", true, {})}).toStyledString();
    const char* kDamaged = "DDDDDDDD-1111-2222-3333-444444444444";
    // Half of the chain's text is no complete JSON, so a load of this amp answers -1.
    addAmp("Clean", "Clean", kDamaged, "Damaged", whole.substr(0, whole.size() / 2));
    const auto load = [this](const std::string& id) {
        Json::Value params(Json::objectValue);
        params["id"] = id;
        return call("LoadPreset", params)["response"];
    };
    // The loaded case runs first and leaves Amp B open; loading Amp A again at the top gives both
    // rounds the same start.
    for (const bool refused : {false, true})
    {
        SCOPED_TRACE(refused ? "a refused load" : "another amp loaded");
        ASSERT_EQ(load(kAmpA), 0);
        page->takeScripts();
        ASSERT_EQ(call("PreviewPreset", presetText(chainOf({block("mivo.preamp", true, {})}))), true);

        EXPECT_EQ(load(refused ? kDamaged : kAmpB), refused ? -1 : 0);
        // The flag doubles as the expected answer: the preview survives a refused load and ends
        // with a successful one.
        EXPECT_EQ(call("isPreviewingPreset"), refused);
        if (!refused)
        {
            EXPECT_EQ(page->waitForScripts("PreviewStopped", 1).size(), 1u) << "the page's Stop goes";
        }
        // Taken before the stop. After a successful load it is Amp B's chain, which the stop must
        // not change; after a refused one it is still the previewed chain, which the stop must
        // replace with mivo.eq.
        const std::vector<std::string> open = chainIds();

        call("StopPreviewPreset");
        EXPECT_EQ(call("isPreviewingPreset"), false);
        EXPECT_EQ(library().openAmp().id, refused ? kAmpA : kAmpB);
        EXPECT_EQ(chainIds(), refused ? std::vector<std::string>{"mivo.eq"} : open);
        if (!refused)
        {
            EXPECT_EQ(open, std::vector<std::string>{"mivo.noisegate"});
            // Saving shows that the chain on disk is right too: a late restore would have put
            // mivo.eq into Amp B's file.
            EXPECT_EQ(call("SavePreset", Json::Value(Json::objectValue)), true);
            EXPECT_NE(read(ampLibrary() / "Clean" / kAmpB / "data.json").find("mivo.noisegate"), std::string::npos);
            EXPECT_EQ(read(ampLibrary() / "Clean" / kAmpB / "data.json").find("mivo.eq"), std::string::npos);
        }
    }
}

TEST_F(PreviewCommandsTest, ANewerVersionIsRefusedWithTheAlert)
{
    // The chain is empty, so the version alone can be the cause of the refusal.
    EXPECT_EQ(call("PreviewPreset", presetText(chainOf({}), "3.0")), false);
    EXPECT_EQ(call("isPreviewingPreset"), false);
    EXPECT_EQ(page->waitForScripts("requires newer version of Mivo.", 1).size(), 1u);
}

TEST_F(PreviewCommandsTest, DownloadFilesCustomUnderCustomButAnnouncesTheCategoryAsSent)
{
    EXPECT_EQ(download("Custom"), true);

    // The page sent "Custom", but the list knows the category by its id "custom".
    const std::vector<std::string> custom = library().getPresetList().ampsOfCategory("custom");
    ASSERT_EQ(custom.size(), 1u);
    EXPECT_TRUE(fs::exists(ampLibrary() / "Custom" / custom[0] / "data.json"));
    const std::vector<std::string> notices = page->waitForScripts("AmpDownloaded", 1);
    ASSERT_EQ(notices.size(), 1u);
    // The notice repeats the page's spelling, not the id the amp was filed under.
    EXPECT_NE(notices[0].find("\"category\":\"Custom\""), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("\"id\":\"" + custom[0] + "\""), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("\"name\":\"Downloaded\""), std::string::npos) << notices[0];
    EXPECT_EQ(amp().getAmpId(), kAmpA) << "the current amp stays";
}

TEST_F(PreviewCommandsTest, DownloadOfANewerVersionOrIntoAnUnknownCategoryWritesNothing)
{
    const std::vector<std::string> before = libraryEntries();

    // The two refusals differ: a newer version answers "unsupported" and shows the alert, an
    // unknown category answers plain false.
    EXPECT_EQ(download("custom", "3.0"), "unsupported");
    EXPECT_EQ(page->waitForScripts("requires newer version of Mivo.", 1).size(), 1u);
    EXPECT_EQ(download("Nowhere"), false);

    EXPECT_EQ(libraryEntries(), before);
    // No notice is expected, so the wait runs its full time; 50 milliseconds keep it short.
    EXPECT_TRUE(page->waitForScripts("AmpDownloaded", 1, std::chrono::milliseconds(50)).empty());
}
} // namespace preview_commands_test
