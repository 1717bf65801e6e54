// A preset preview and a tone-matching run are only tried on the open amp:
// no store ever writes them (Save, Save as, a quick snapshot, the state a
// quit keeps), a load refused at the chain ends neither, one refuses the
// other, and a quit during either opens the player's amp, with its edit, at
// the next start.
#include "TemporaryAmpStates.h"

#include <gtest/gtest.h>

namespace temporary_amp_states
{
namespace fs = std::filesystem;

constexpr const char* kBroken = "DDDDDDDD-1111-2222-3333-444444444444";

struct TemporaryAmpStatesTest : TemporaryAmpFixture
{
    // "Mine" (an eq, no matching block) and "Other" (an eq and a matching
    // block at rest) in "Clean"; a factory amp, in the bundle and the library.
    void SetUp() override
    {
        TemporaryAmpFixture::SetUp();
        addAmp("Clean", "Clean", kAmpA, "Mine", eqChain(0.25));
        addAmp("Clean", "Clean", kAmpB, "Other",
               chainOf({block("mivo.eq", true, {{1, 0.5}}), block("mivo.toneMatching", true, {{100, 0.0}})}));
        addAmp("Clean", "Clean", kFactory, "Factory", eqChain(0.375));
        const fs::path factory = bundle() / "HTML" / "FactoryDefaultAmps" / "Clean" / kFactory;
        for (const char* file : {"data.json", "meta.json", "template.json", "icon.png"})
            write(factory / file, read(ampLibrary() / "Clean" / kFactory / file));
        ASSERT_EQ(load(kAmpA)["response"], 0);
    }
};

// A preview, then "Start tone matching": the run is refused while the
// preview plays, so the preview's stop gives the player's amp back with its
// edit, and neither a cancel nor "Save" ever meets the previewed chain. The
// other way round a preview is refused during a run.
TEST_F(TemporaryAmpStatesTest, APreviewAndARunNeverOverlapSoTheirStopsGiveThePlayersAmpBack)
{
    knob(0.3f);
    const std::string edited = heard();
    ASSERT_EQ(preview(0.9), true);
    EXPECT_EQ(startRun(), false);
    EXPECT_FALSE(runOpen());
    EXPECT_FALSE(muted());
    EXPECT_TRUE(previewing());
    stopPreview();
    finishRun(true);
    EXPECT_EQ(heard(), edited);
    EXPECT_EQ(save(), true);
    EXPECT_EQ(stored(kAmpA), edited);

    ASSERT_EQ(startRun(), true);
    const std::string running = heard();
    EXPECT_EQ(preview(0.9), false);
    EXPECT_FALSE(previewing());
    EXPECT_TRUE(runOpen());
    EXPECT_TRUE(muted());
    EXPECT_EQ(heard(), running);
    finishRun(true);
    EXPECT_EQ(heard(), edited);
    EXPECT_FALSE(muted());
}

// Every store during a run writes the player's amp: no matching block where
// it had none, the block at rest where it had one (never the run's preview
// setting, which plays the amp about 12 dB quieter), the edit made before.
TEST_F(TemporaryAmpStatesTest, EveryStoreDuringARunWritesThePlayersAmpWithoutTheRunsSettings)
{
    enum class Store
    {
        SaveThenCancel,
        Snapshot,
        SaveAs,
        QuitAndStart,
    };
    for (const char* id : {kAmpA, kAmpB})
        for (const Store store : {Store::SaveThenCancel, Store::Snapshot, Store::SaveAs, Store::QuitAndStart})
        {
            SCOPED_TRACE(testing::Message() << id << ", store " << static_cast<int>(store));
            ASSERT_EQ(load(id)["response"], 0);
            const std::string players = heard();
            ASSERT_EQ(startRun(), true);
            record();
            ASSERT_NE(heard(), players);
            switch (store)
            {
            case Store::SaveThenCancel:
                EXPECT_EQ(save(), true);
                EXPECT_EQ(stored(id), players);
                finishRun(true);
                break;
            case Store::Snapshot:
                EXPECT_EQ(snapshot("SaveQuickSnap", 0), true);
                EXPECT_EQ(snapshotChain(0), players);
                EXPECT_EQ(snapshot("LoadQuickSnap", 0)["result"], true);
                break;
            case Store::SaveAs:
            {
                const std::string made = saveAs("Kept");
                ASSERT_FALSE(made.empty());
                EXPECT_EQ(stored(made), players);
                EXPECT_EQ(amp().getAmpId(), made);
                break;
            }
            case Store::QuitAndStart:
                restart(id == std::string(kAmpA) ? kAmpB : kAmpA);
                EXPECT_EQ(amp().getAmpId(), id);
                break;
            }
            EXPECT_EQ(heard(), players);
            EXPECT_FALSE(runOpen());
            EXPECT_FALSE(muted());
        }
}

// A data.json that parses but whose chain cannot be read: the load is
// refused and ends nothing: a preview goes on (its stop gives the player's
// amp back, "Save" meanwhile writes the player's amp), a run goes on muted
// (its cancel takes its own block away again).
TEST_F(TemporaryAmpStatesTest, ALoadRefusedAtTheChainLeavesAPreviewOrARunAsItWas)
{
    const char* unreadable[] = {
        R"({"sigPath": {"blocks": {"items": [{"id": "mivo.nosuchblock", "isActive": true, "params": []}]}}})",
        R"({"sigPath": {"blocks": {"items": [5]}}})",
        R"({"sigPath": {"noisegate": 5, "blocks": {"items": []}}})",
    };
    for (const char* data : unreadable)
        for (const bool run : {false, true})
        {
            SCOPED_TRACE(testing::Message() << data << (run ? " during a run" : " during a preview"));
            addAmp("Clean", "Clean", kBroken, "Broken", std::string(data));
            ASSERT_EQ(load(kAmpA)["response"], 0);
            knob(0.3f);
            const std::string players = heard();
            ASSERT_EQ(run ? startRun() : preview(0.9), true);
            const std::string tried = heard();
            EXPECT_EQ(load(kBroken)["response"], -1);
            EXPECT_EQ(amp().getAmpId(), kAmpA);
            EXPECT_EQ(heard(), tried);
            EXPECT_EQ(runOpen(), run);
            EXPECT_EQ(muted(), run);
            EXPECT_EQ(previewing(), !run);
            EXPECT_EQ(save(), true);
            EXPECT_EQ(stored(kAmpA), players);
            if (run)
                finishRun(true);
            else
                stopPreview();
            EXPECT_EQ(heard(), players);
            EXPECT_FALSE(muted());
        }
}

// A quit during a preview (or a run) keeps the player's amp with the edit
// made before it: the next start opens that, with nothing to stop, and
// "Save" writes it. "Save as" during a preview keeps the player's amp too.
TEST_F(TemporaryAmpStatesTest, AQuitDuringAPreviewOrARunOpensThePlayersAmpWithItsEdit)
{
    for (const bool run : {false, true})
    {
        SCOPED_TRACE(run ? "run" : "preview");
        ASSERT_EQ(load(kAmpA)["response"], 0);
        knob(run ? 0.35f : 0.3f);
        const std::string players = heard();
        ASSERT_EQ(run ? startRun() : preview(0.9), true);
        restart(kAmpB);
        EXPECT_EQ(amp().getAmpId(), kAmpA);
        EXPECT_EQ(heard(), players);
        EXPECT_FALSE(previewing());
        EXPECT_FALSE(runOpen());
        EXPECT_FALSE(muted());
        EXPECT_EQ(save(), true);
        EXPECT_EQ(stored(kAmpA), players);
    }

    knob(0.45f);
    const std::string players = heard();
    ASSERT_EQ(preview(0.9), true);
    const std::string made = saveAs("Mine again");
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(stored(made), players);
    EXPECT_EQ(amp().getAmpId(), made);
    EXPECT_EQ(heard(), players);
    EXPECT_FALSE(previewing());
}

// The page closed and opened again during a preview: the preview is still
// open (the page offers its stop), and the stop gives the player's amp back.
TEST_F(TemporaryAmpStatesTest, AReloadedPageFindsThePreviewOpenAndItsStopStillGivesThePlayersAmpBack)
{
    knob(0.3f);
    const std::string players = heard();
    ASSERT_EQ(preview(0.9), true);
    reloadPage();
    EXPECT_TRUE(previewing());
    stopPreview();
    EXPECT_FALSE(previewing());
    EXPECT_EQ(heard(), players);
    const std::vector<std::string> scripts = page->takeScripts();
    EXPECT_TRUE(std::any_of(scripts.begin(), scripts.end(), [](const std::string& script) {
        return script.find("PreviewStopped") != std::string::npos;
    }));
}

// The page closed and opened again during a run: the new page's handlers
// take the run up, so its matched save and its cancel still work, and the
// cancel gives the player's amp back unmuted.
TEST_F(TemporaryAmpStatesTest, AReloadedPageTakesUpTheRunItsSaveAndItsCancel)
{
    knob(0.3f);
    const std::string players = heard();
    ASSERT_EQ(startRun(), true);
    record();
    reloadPage();
    EXPECT_TRUE(muted());
    const std::string made = matchedSave("Matched");
    ASSERT_FALSE(made.empty());
    EXPECT_NE(stored(made).find("mivo.toneMatching"), std::string::npos);
    finishRun(true);
    EXPECT_EQ(heard(), players);
    EXPECT_FALSE(muted());
}

// A restart that came in the middle of a run on a factory amp opens the
// factory amp as it is shipped: nothing to save, nothing "edited".
TEST_F(TemporaryAmpStatesTest, ARestartMidRunOpensAFactoryAmpAsShipped)
{
    ASSERT_EQ(load(kFactory)["response"], 0);
    const std::string shipped = stored(kFactory);
    ASSERT_EQ(heard(), shipped);
    ASSERT_EQ(startRun(), true);
    record();
    restart(kAmpA);
    EXPECT_EQ(amp().getAmpId(), kFactory);
    EXPECT_EQ(heard(), shipped);
    EXPECT_EQ(stored(kFactory), shipped);
    EXPECT_FALSE(muted());
}
} // namespace temporary_amp_states
