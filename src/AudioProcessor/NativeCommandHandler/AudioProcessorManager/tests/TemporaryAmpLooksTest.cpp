// The face and icon of the player's amp go where its chain goes: a refused
// load leaves them as they were, and no store writes another amp's look
// (a run's factory source, the amp open before a restart or a snapshot).
// A rename of the player's amp during a run on a factory source holds.
#include "TemporaryAmpStates.h"

#include <gtest/gtest.h>

namespace temporary_amp_states
{
namespace fs = std::filesystem;

constexpr const char* kRefusedAmp = "DDDDDDDD-1111-2222-3333-444444444444";
const char* const kUnreadableChain =
    R"({"sigPath": {"blocks": {"items": [{"id": "mivo.nosuchblock", "isActive": true, "params": []}]}}})";

struct TemporaryAmpLooksTest : TemporaryAmpFixture
{
    // "Mine" and "Other" in "Clean", a factory amp in the bundle and the
    // library, and an amp whose chain cannot be read: each with a face and an
    // icon of its own. "Mine" open.
    void SetUp() override
    {
        TemporaryAmpFixture::SetUp();
        addAmp("Clean", "Clean", kAmpA, "Mine", eqChain(0.25));
        addAmp("Clean", "Clean", kAmpB, "Other", eqChain(0.5));
        addAmp("Clean", "Clean", kFactory, "Factory", eqChain(0.375));
        addAmp("Clean", "Clean", kRefusedAmp, "Broken", std::string(kUnreadableChain));
        giveLook(folderOf(kAmpA), "mine");
        giveLook(folderOf(kAmpB), "other");
        giveLook(folderOf(kFactory), "factory");
        giveLook(folderOf(kRefusedAmp), "broken");
        const fs::path factory = bundle() / "HTML" / "FactoryDefaultAmps" / "Clean" / kFactory;
        for (const char* file : {"data.json", "meta.json", "template.json", "icon.png"})
            write(factory / file, read(ampLibrary() / "Clean" / kFactory / file));
        ASSERT_EQ(load(kAmpA)["response"], 0);
    }

    // The state a quit keeps, with a chain this build cannot read.
    std::string unreadableState()
    {
        juce::MemoryBlock bytes;
        processor.getStateInformation(bytes);
        Json::Value state;
        Json::Reader().parse(bytes.toString().toStdString(), state);
        state["project"]["amp2"] = unreadableChain();
        return state.toStyledString();
    }
    static Json::Value unreadableChain()
    {
        Json::Value chain;
        Json::Reader().parse(kUnreadableChain, chain);
        return chain;
    }
};

// Other amps' folders are read by these loads; each is refused at the chain
// and changes nothing of the open amp: neither its chain nor its face and
// icon, and "Save" then writes "Mine" as it was, with or without a trial open.
TEST_F(TemporaryAmpLooksTest, ALoadRefusedAtTheChainLeavesTheFaceAndIconAsTheyWere)
{
    enum class Load
    {
        Library,
        Snapshot,
        State,
    };
    enum class Trial
    {
        None,
        Preview,
        Run,
    };
    for (const Load way : {Load::Library, Load::Snapshot, Load::State})
        for (const Trial trial : {Trial::None, Trial::Preview, Trial::Run})
        {
            SCOPED_TRACE(testing::Message() << "load " << static_cast<int>(way) << ", trial " << static_cast<int>(trial));
            // A snapshot of "Other" whose chain was made unreadable since.
            ASSERT_EQ(load(kAmpB)["response"], 0);
            ASSERT_EQ(snapshot("SaveQuickSnap", 0), true);
            Json::Value kept = readJson(vlm::filesystem::snapFile(0));
            kept["sigPath"] = unreadableChain()["sigPath"];
            write(vlm::filesystem::snapFile(0), kept.toStyledString());
            const std::string state = unreadableState();

            ASSERT_EQ(load(kAmpA)["response"], 0);
            knob(0.3f);
            const std::string players = heard();
            if (trial != Trial::None)
            {
                ASSERT_EQ(trial == Trial::Run ? startRun() : preview(0.9), true);
            }
            const std::string tried = heard();
            const std::string shown = shownLook();
            switch (way)
            {
            case Load::Library:
                EXPECT_EQ(load(kRefusedAmp)["response"], -1);
                break;
            case Load::Snapshot:
                EXPECT_NE(snapshot("LoadQuickSnap", 0)["result"], true);
                break;
            case Load::State:
                processor.setStateInformation(state.data(), static_cast<int>(state.size()));
                break;
            }
            EXPECT_EQ(amp().getAmpId(), kAmpA);
            EXPECT_EQ(amp().openAmp().name, "Mine");
            EXPECT_EQ(heard(), tried);
            EXPECT_EQ(shownLook(), shown);
            EXPECT_EQ(playersLook(), "face mine, icon mine");
            EXPECT_EQ(save(), true);
            EXPECT_EQ(stored(kAmpA), players);
            EXPECT_EQ(storedLook(kAmpA), "face mine, icon mine");
            amp().endTrial(true);
        }
}

// During a run on a factory source, Save and "Save as" write the player's
// amp with its own icon, whatever icon the page sends (it asks for the open
// amp's, the factory one's then), and the amp made by "Save as" shows it.
TEST_F(TemporaryAmpLooksTest, SavesDuringARunOnAFactorySourceKeepThePlayersIcon)
{
    for (const bool saveAsNew : {false, true})
    {
        SCOPED_TRACE(saveAsNew ? "Save as" : "Save");
        ASSERT_EQ(load(kAmpA)["response"], 0);
        ASSERT_EQ(startRun(), true);
        ASSERT_EQ(source(kFactory), true);
        ASSERT_EQ(shownLook(), "face factory, icon factory");
        if (saveAsNew)
        {
            const std::string made = saveAs("Kept");
            ASSERT_FALSE(made.empty());
            EXPECT_EQ(storedLook(made), "face mine, icon mine");
            EXPECT_EQ(amp().getAmpId(), made);
            EXPECT_EQ(shownLook(), "face mine, icon mine");
        }
        else
        {
            EXPECT_EQ(save(), true);
            EXPECT_EQ(storedLook(kAmpA), "face mine, icon mine");
            finishRun(true);
            EXPECT_EQ(shownLook(), "face mine, icon mine");
        }
        EXPECT_FALSE(runOpen());
    }
}

// "Mine" renamed during a run, before or while it plays a factory source:
// the run's end gives it back under its new name, and Save keeps that name.
TEST_F(TemporaryAmpLooksTest, ARenameDuringARunOnAFactorySourceHolds)
{
    struct Case
    {
        bool beforeSource;
        bool cancel;
    };
    int renames = 0;
    for (const Case c : {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}})
    {
        SCOPED_TRACE(testing::Message() << (c.beforeSource ? "renamed before the source, " : "renamed during it, ")
                                        << (c.cancel ? "cancel" : "current source"));
        ASSERT_EQ(load(kAmpA)["response"], 0);
        ASSERT_EQ(startRun(), true);
        const std::string name = "Renamed " + std::to_string(++renames);
        if (c.beforeSource)
            rename(kAmpA, name);
        ASSERT_EQ(source(kFactory), true);
        if (!c.beforeSource)
            rename(kAmpA, name);
        EXPECT_EQ(amp().playersAmp().record.name, name);
        if (c.cancel)
        {
            finishRun(true);
        }
        else
        {
            ASSERT_EQ(source(""), true);
        }
        EXPECT_EQ(amp().openAmp().name, name);
        EXPECT_EQ(save(), true);
        EXPECT_EQ(readJson(folderOf(kAmpA) / "meta.json")["displayName"].asString(), name);
        finishRun(true);
    }
}

// The player's amp comes back with its own face and icon from a quit and a
// snapshot, even once its folder is gone: never those of the amp open before.
TEST_F(TemporaryAmpLooksTest, AQuitAndASnapshotKeepTheFaceAndIconOfAnAmpDeletedSince)
{
    ASSERT_EQ(load(kAmpB)["response"], 0);
    ASSERT_EQ(snapshot("SaveQuickSnap", 1), true);
    call("DeletePreset", idParams(kAmpB));
    ASSERT_EQ(amp().getAmpId(), kAmpB);

    restart(kAmpA);
    EXPECT_EQ(amp().getAmpId(), kAmpB);
    EXPECT_EQ(shownLook(), "face other, icon other");

    ASSERT_EQ(load(kAmpA)["response"], 0);
    ASSERT_EQ(snapshot("LoadQuickSnap", 1)["result"], true);
    EXPECT_EQ(amp().getAmpId(), kAmpB);
    EXPECT_EQ(shownLook(), "face other, icon other");
    const std::string made = saveAs("Other again");
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(storedLook(made), "face other, icon other");
}

// A block switched back puts its kept settings into the chain and reads the
// face again from the open amp's folder. With that folder gone (the amp
// deleted while open) the face and icon stay as they are, and "Save as"
// keeps them.
TEST_F(TemporaryAmpLooksTest, ABlockSwitchedBackKeepsTheFaceAndIconOfAnAmpDeletedSince)
{
    knob(0.3f);
    call("DeletePreset", idParams(kAmpA));
    ASSERT_EQ(amp().getAmpId(), kAmpA);
    ASSERT_FALSE(fs::exists(folderOf(kAmpA) / "data.json"));

    ASSERT_EQ(exchange("mivo.eq", "mivo.poweramp"), 0);
    ASSERT_EQ(exchange("mivo.poweramp", "mivo.eq"), 0);
    EXPECT_FLOAT_EQ(chain().block("mivo.eq")->paramValueForIndex(1), 0.3f) << "the kept settings came back";
    EXPECT_EQ(shownLook(), "face mine, icon mine");
    const std::string made = saveAs("Mine again");
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(storedLook(made), "face mine, icon mine");
}
} // namespace temporary_amp_states
