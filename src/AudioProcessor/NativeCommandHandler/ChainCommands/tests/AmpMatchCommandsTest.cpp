// Tone matching ("AmpMatch") around the real "mivo.toneMatching" block.
#include "ChainCommandsFixture.h"

#include "Engine/ISigPath.h"
#include "FileSystem/QuickSnaps.h"
#include "Helper/MivoAmp2Helper.h"
#include "NativeCommandHandler/PageScript.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/DocumentText.h"
#include "VlmModel/PanelModel.h"
#include "VlmModel/ProjectModel.h"

#include <cmath>
#include <juce_audio_formats/juce_audio_formats.h>
#include <fstream>

namespace amp_match_commands_test
{
// Codes of the matching block's parameter 0, as code / 1000.
constexpr float kPreview = 0.202f;
// The code 102, which the tests expect in the block after a source has been accepted, be it a
// factory amp or the current one.
constexpr float kSourceChosen = 0.102f;
// The code 400, expected once a matched amp has been generated. The result status is other than 0
// only while the block holds this very value.
constexpr float kApply = 0.4f;
constexpr const char* kUserAmpId = "A0000000-1111-2222-3333-444444444444";
// An id the library has no amp of.
constexpr const char* kLostAmpId = "B0000000-1111-2222-3333-444444444444";
// A second amp of the player's.
constexpr const char* kOtherAmpId = "C0000000-1111-2222-3333-444444444444";

// Throws on text that does not parse, so a slip in a test's literal ends the test there instead of
// passing an empty value on.
Json::Value parseJson(const std::string& text)
{
    Json::Value value;
    if (!parseDocumentText(text, value))
        throw std::runtime_error("no JSON: " + text);
    return value;
}

// Drives the commands by name through call() and then looks at what they left behind: the chain,
// the library's record of the open amp, the engine's mute and the page's scripts. The eq level
// serves as the mark of which amp is open, since the player's amps are filed with 0.3 and the
// factory amp has 0.25.
struct AmpMatch : ChainCommandsFixture
{
    void SetUp() override
    {
        // The base fixture goes first; the factory amp is then filed under "Clean", the same
        // category the player's amps of these tests get, so that it can be chosen as a source by
        // its id.
        ChainCommandsFixture::SetUp();
        library().insertCategoryPath(kFactoryAmpId, "Clean");
    }
    PresetManager& library() { return processor.getPresetManager(); }
    Amp2Model& amp() { return *processor.GetAppModel().project()->amp2(); }
    // Asks the engine itself and not the command handler, so a test sees whether the output is
    // really silenced.
    bool muted() { return processor.getEngine().getOutputMuteState(); }
    // Needs a matching block in the chain, since the result of the lookup is used unchecked. The
    // tests call it after Start, which adds a missing block, or after adding one themselves.
    float command() { return chain().block("mivo.toneMatching")->paramValueForIndex(0); }

    // A user amp of the library: the factory amp's files under its own id,
    // its eq at `eqLevel`, with or without the matching block.
    void fileUserAmp(const std::string& id, double eqLevel, bool matchingBlock = true)
    {
        // Filing the same id again is allowed: the folder may exist already and each stream
        // overwrites its file. The loops below rely on this to bring an amp back to its starting
        // state.
        const std::filesystem::path to = std::filesystem::path(MivoAmp2HelperInstance().docGlobalPresets()) / "Clean" / id;
        std::filesystem::create_directories(to);
        // A face and an icon of its own, told apart from the factory amp's.
        std::ofstream(to / "template.json") << R"({"templateId": "mine", "brand": "Mine", "elements": {"items": []}})";
        // These bytes are no picture. The tests only compare what comes back as the icon, so it
        // has to differ from the factory amp's and nothing more.
        std::ofstream(to / "icon.png") << "my icon bytes";
        std::ofstream(to / "meta.json") << "{\"id\": \"" << id << "\", \"displayName\": \"Mine\", \"version\": \"2.0\"}";
        // The matching block, when wanted, comes before the eq and has an empty parameter list.
        // The eq lists only the parameter with id 1, which is the one eqLevel() reads.
        std::ofstream(to / "data.json")
            << R"({"sigPath": {"blocks": {"items": [)"
            << (matchingBlock ? R"({"id": "mivo.toneMatching", "name": "match", "isActive": true, "selected": "false",
                                   "params": []},)"
                              : "")
            << R"({"id": "mivo.eq", "name": "eq", "isActive": true, "selected": "false",
                  "params": [{"id": 1, "value": )"
            << eqLevel << "}]}]}}}";
        // The category path and the preset list are separate records. The path is set each time,
        // but the list gets the id only if no category lists it yet, so an amp filed twice is
        // still listed once.
        library().insertCategoryPath(id, "Clean");
        if (library().listingCategory(id).empty())
            library().insertAmpToPresetList(id, "Clean");
    }
    float eqLevel() { return chain().block("mivo.eq")->paramValueForIndex(1); }

    // The amps a player can have open, each with its eq at 0.3 and a
    // matching block, and a face and icon other than the factory amp's.
    enum class Open
    {
        DeletedWhileOpen,   // a player's amp deleted from the library while open
        RestoredUnlisted,   // the saved state's amp the library no longer lists: no icon
        DeviceAmp,          // a connected device's slot
        RenamedFactoryCopy, // the documents' copy of a factory amp, renamed, not saved
        ListedUserAmp,
    };
    // Brings the chosen kind of amp into the open state through the library or, for the restored
    // one, by hand. A failed ASSERT leaves only this function and not the test that called it, so
    // the eq check at the end also shows in the log that an opening went wrong.
    void open(Open kind)
    {
        switch (kind)
        {
        // The order matters: the amp is loaded first and deleted afterwards, so it stays open
        // while the library has no entry for it any more.
        case Open::DeletedWhileOpen:
            fileUserAmp(kUserAmpId, 0.3);
            ASSERT_NE(library().loadAmpWithId(kUserAmpId), nullptr);
            ASSERT_TRUE(library().deleteAmp(kUserAmpId));
            break;
        // There are no files to load for this id, so the state is put together piece by piece: the
        // chain, the face, the icon, and last the record that names the open amp.
        case Open::RestoredUnlisted:
            clearChain();
            addBlock("mivo.toneMatching");
            addBlock("mivo.eq").setParamValueTo(0.3f, 1, nullptr);
            amp().panel()->deserializeJson(parseJson(R"({"templateId": "solo", "elements": {"items": []}})"));
            amp().panel()->set("iconImage", __VlmValue__<std::string>(""), nullptr);
            amp().restoreOpenAmp({kLostAmpId, "Solo", "custom", true});
            break;
        // The document is handed over whole, with meta, data, template and icon in one object, as
        // nothing of it lies in the library's folders.
        case Open::DeviceAmp:
            ASSERT_TRUE(library().loadDevicePreset(parseJson(R"({
                "meta": {"id": "T3-0-1", "displayName": "Slot Amp", "version": "2.0"},
                "data": {"sigPath": {"blocks": {"items": [
                  {"id": "mivo.toneMatching", "name": "match", "isActive": true, "selected": "false", "params": []},
                  {"id": "mivo.eq", "name": "eq", "isActive": true, "selected": "false",
                   "params": [{"id": 1, "value": 0.3}]}]}}},
                "template": {"templateId": "slot", "elements": {"items": []}},
                "icon": "data:image/png;base64,U0xPVA=="})"), 1, 0));
            break;
        // Filing under the factory amp's own id makes a copy in the documents folder. The copy has
        // the eq at 0.3 and the bundle's amp has it at 0.25, so the level tells which of the two
        // was loaded although their ids are equal.
        case Open::RenamedFactoryCopy:
            fileUserAmp(kFactoryAmpId, 0.3);
            ASSERT_NE(library().loadAmpWithId(kFactoryAmpId), nullptr);
            library().renameOpenAmp("My Clean");
            break;
        case Open::ListedUserAmp:
            fileUserAmp(kUserAmpId, 0.3);
            ASSERT_NE(library().loadAmpWithId(kUserAmpId), nullptr);
            break;
        }
        // All kinds start at 0.3, so a later 0.25 can only come from the factory source and a
        // return to 0.3 from the amp opened here.
        ASSERT_EQ(eqLevel(), 0.3f);
    }
    // The documents' copy of the factory amp goes again: the factory source
    // of the other tests is the bundle's alone.
    void TearDown() override
    {
        // An empty category means the library does not list the amp, and then there is no copy to
        // delete. This runs before the base TearDown, while the processor and its library are
        // still in use.
        if (library().listingCategory(kFactoryAmpId) != "")
            library().deleteAmp(kFactoryAmpId);
        ChainCommandsFixture::TearDown();
    }

    // What the page and "Save" see of the open amp.
    struct Seen
    {
        // The record has a listed flag of its own, and the field below holds the library's answer
        // to the same question. Both are kept and compared separately, so a change in just one of
        // them is noticed.
        OpenAmp record;
        bool listed = false;
        bool device = false;
        Json::Value face;
        std::string icon;
    };
    // Everything is copied out, so a snapshot taken before a run stays as it was while the run
    // changes the amp.
    Seen seen()
    {
        return {library().openAmp(), library().openAmpIsListed(), amp().getBool("is_remote"),
                amp().panel()->serializeToJson(), amp().panel()->getStr("iconImage")};
    }
    // Compares field by field with EXPECT, so one failing run names every field that differs and
    // not just the first.
    static void expectSame(const Seen& now, const Seen& before)
    {
        EXPECT_EQ(now.record.id, before.record.id);
        EXPECT_EQ(now.record.name, before.record.name);
        EXPECT_EQ(now.record.category, before.record.category);
        EXPECT_EQ(now.record.listed, before.record.listed);
        EXPECT_EQ(now.listed, before.listed);
        EXPECT_EQ(now.device, before.device);
        EXPECT_EQ(now.face, before.face);
        EXPECT_EQ(now.icon, before.icon);
    }
};

// Kept by hand: a new kind in Open is tested by the loops only once it is added here as well.
constexpr AmpMatch::Open kEveryOpenAmp[] = {AmpMatch::Open::DeletedWhileOpen, AmpMatch::Open::RestoredUnlisted,
                                            AmpMatch::Open::DeviceAmp, AmpMatch::Open::RenamedFactoryCopy,
                                            AmpMatch::Open::ListedUserAmp};

// The argument of "AmpMatch.Finish": true gives back what the run found, false keeps the amp as it
// now is.
Json::Value cancel(bool yes)
{
    return ChainCommandsFixture::params("bCancel", yes);
}

// "GenerateMatchedPreset"'s parameters: the new amp's name, in "custom".
Json::Value matchedAmp(const std::string& name)
{
    Json::Value made(Json::objectValue);
    made["name"] = name;
    made["category"] = "custom";
    return made;
}

// The amp id matters for "genre" and stays empty for "current", where the handler knows the amp
// from the run itself.
Json::Value source(const std::string& type, const std::string& ampId = "")
{
    Json::Value made(Json::objectValue);
    made["type"] = type;
    made["ampId"] = ampId;
    return made;
}

// The chain starts with the eq alone, so Start has to take it from one block to two, with the new
// one at position 1. The cancel brings it back to one, which shows that the added block belongs to
// what a cancel undoes.
TEST_F(AmpMatch, StartGivesAnAmpWithoutTheBlockOneAtTheEndOfItsChainWhichACancelTakesAway)
{
    addBlock("mivo.eq");
    EXPECT_EQ(call("AmpMatch.Start"), true);
    EXPECT_TRUE(muted());
    ASSERT_EQ(chain().blockCount(), 2);
    EXPECT_EQ(chain().nthBlock(1)->getStr("id"), "mivo.toneMatching");
    EXPECT_EQ(processor.getEngine().sigPath()->blockCount(), 2); // the engine plays it too
    EXPECT_EQ(command(), kPreview);
    EXPECT_EQ(call("AmpMatch.Finish", cancel(true)), true);
    EXPECT_EQ(chain().blockCount(), 1);
    EXPECT_FALSE(muted());
    // A run that ends without a cancel keeps it, as any edit.
    EXPECT_EQ(call("AmpMatch.Start"), true);
    EXPECT_EQ(call("AmpMatch.Finish", cancel(false)), true);
    ASSERT_EQ(chain().blockCount(), 2);
    EXPECT_EQ(chain().nthBlock(1)->getStr("id"), "mivo.toneMatching");
}

// The eq is at 0.2 at the first Start, 0.6 at the second and 0.8 at the cancel. Only 0.2 is right
// afterwards: 0.6 would mean that the second Start replaced the kept copy, 0.8 that nothing was
// restored.
TEST_F(AmpMatch, ACancelledRunRestoresTheFirstKeptDocument)
{
    addBlock("mivo.toneMatching");
    addBlock("mivo.eq").setParamValueTo(0.2f, 1, nullptr);
    EXPECT_EQ(call("AmpMatch.Start"), true);
    EXPECT_TRUE(muted());
    EXPECT_EQ(command(), kPreview);
    chain().block("mivo.eq")->setParamValueTo(0.6f, 1, nullptr);
    EXPECT_EQ(call("AmpMatch.Start"), true); // keeps the first copy
    chain().block("mivo.eq")->setParamValueTo(0.8f, 1, nullptr);
    EXPECT_EQ(call("AmpMatch.Finish", cancel(true)), true);
    EXPECT_EQ(eqLevel(), 0.2f);
    EXPECT_FALSE(muted());
    // Finishing without a cancel keeps the amp as it is.
    EXPECT_EQ(call("AmpMatch.Start"), true);
    // A change made within the run and then kept: 0.7 has to survive a Finish that does not
    // cancel, though the run had kept a copy at 0.2.
    chain().block("mivo.eq")->setParamValueTo(0.7f, 1, nullptr);
    EXPECT_EQ(call("AmpMatch.Finish", cancel(false)), true);
    EXPECT_EQ(eqLevel(), 0.7f);
}

TEST_F(AmpMatch, FinishWithoutStartUnmutes)
{
    // The mute is set directly, without a run. Finish has no copy to restore here, yet it still
    // has to lift the mute and answer true.
    processor.ToggleAutoMuteOutputChannel(true);
    EXPECT_EQ(call("AmpMatch.Finish", cancel(true)), true);
    EXPECT_FALSE(muted());
}

TEST_F(AmpMatch, AMissingFactoryAmpChangesOnlyTheFlag)
{
    addBlock("mivo.toneMatching");
    ASSERT_EQ(call("AmpMatch.Start"), true);
    // Puts the flag on true first, so that its fall to false in the loop is a change that can be
    // seen.
    EXPECT_EQ(call("AmpMatch.SetSourceType", source("current")), true);
    EXPECT_TRUE(ampMatch->sourceIsCurrentAmp());
    const std::string before = ampMatch->sourceAmpId();
    // An id nobody has, a relative path in place of an id, and no id at all. Each is refused after
    // the flag has been changed, and the source id, the remembered amp and the chain stay as they
    // were.
    for (const char* missing : {"FFFF0000-1111-2222-3333-444444444444", "../Clean", ""})
    {
        EXPECT_EQ(call("AmpMatch.SetSourceType", source("genre", missing)), false) << missing;
        EXPECT_FALSE(ampMatch->sourceIsCurrentAmp());
        EXPECT_EQ(ampMatch->sourceAmpId(), before);
        EXPECT_EQ(ampMatch->rememberedAmpId(), "");
        EXPECT_EQ(chain().blockCount(), 1);
    }
    EXPECT_TRUE(log.has("amp id is unavailable !!!"));
    EXPECT_EQ(call("AmpMatch.SetSourceType", source("other")), false);
    EXPECT_TRUE(log.has("type is wrong !!!"));
    // Ends the run so that neither the mute nor the kept copy outlasts the test.
    call("AmpMatch.Finish", cancel(true));
}

TEST_F(AmpMatch, FactorySourcesRememberTheUsersAmpUntilCurrentComesBack)
{
    fileUserAmp(kUserAmpId, 0.3);
    ASSERT_NE(library().loadAmpWithId(kUserAmpId), nullptr);
    ASSERT_EQ(processor.getAmpId(), kUserAmpId);
    EXPECT_EQ(call("AmpMatch.Start"), true);

    EXPECT_EQ(call("AmpMatch.SetSourceType", source("genre", kFactoryAmpId)), true);
    EXPECT_EQ(processor.getAmpId(), kFactoryAmpId);
    EXPECT_EQ(eqLevel(), 0.25f);
    EXPECT_EQ(command(), kSourceChosen);
    // Chosen a second time on purpose. By now the open amp is the factory one, and remembering it
    // again would lose the way back to the player's amp.
    EXPECT_EQ(call("AmpMatch.SetSourceType", source("genre", kFactoryAmpId)), true);
    EXPECT_EQ(ampMatch->rememberedAmpId(), kUserAmpId); // from before the first switch
    EXPECT_EQ(ampMatch->sourceAmpId(), kFactoryAmpId);

    EXPECT_EQ(call("AmpMatch.SetSourceType", source("current")), true);
    EXPECT_EQ(processor.getAmpId(), kUserAmpId);
    EXPECT_EQ(eqLevel(), 0.3f);
    // Once the player's amp is back there is nothing left to return to, so the remembered id is
    // emptied and the source id names the player's amp again.
    EXPECT_EQ(ampMatch->rememberedAmpId(), "");
    EXPECT_EQ(ampMatch->sourceAmpId(), kUserAmpId);
    EXPECT_EQ(command(), kSourceChosen);
    call("AmpMatch.Finish", cancel(false));
}

TEST_F(AmpMatch, TheMatchedAmpIsSavedAsANewUserAmp)
{
    // The processor is prepared at 44100 Hz, because the saved matching block is expected to carry
    // that rate in its parameter 9.
    processor.setPlayConfigDetails(2, 2, 44100.0, 256);
    processor.prepareToPlay(44100.0, 256);
    ASSERT_EQ(call("AmpMatch.Start"), true);
    ASSERT_EQ(call("AmpMatch.SetSourceType", source("genre", kFactoryAmpId)), true);
    const Json::Value id = call("AmpMatch.GenerateMatchedPreset", matchedAmp("Clean Match"));
    ASSERT_TRUE(id.isString());
    ASSERT_FALSE(id.asString().empty());
    EXPECT_EQ(command(), kApply);
    // The page is told to refresh its list of custom amps, and no script may follow that one
    // during the save.
    EXPECT_EQ(page.allScripts().back(), vlm::page::notify("refreshCustomAmp"));

    // Reads the new amp back from the library by the id the command returned, so the checks below
    // are about what was saved and not about what is open.
    const Json::Value saved = library().getAmpData(id.asString());
    EXPECT_EQ(saved["meta"]["displayName"], "Clean Match");
    EXPECT_EQ(saved["meta"]["description"], "description for Clean Match");
    // Stays false if the block or its parameter 9 is absent, so a missing rate fails in the same
    // way as a wrong one.
    bool rateWritten = false;
    for (const Json::Value& item : saved["data"]["sigPath"]["blocks"]["items"])
        if (item["id"] == "mivo.toneMatching")
            for (const Json::Value& param : item["params"])
                if (param["id"] == 9)
                    rateWritten = param["value"].asDouble() == 44100.0;
    EXPECT_TRUE(rateWritten);
    call("AmpMatch.Finish", cancel(false));
}

TEST_F(AmpMatch, AUserAmpWithoutTheBlockHasItThroughAFactorySourceAndBack)
{
    fileUserAmp(kUserAmpId, 0.3, false);
    ASSERT_NE(library().loadAmpWithId(kUserAmpId), nullptr);
    // Makes sure the amp really comes without the block, otherwise the block found after the
    // return would prove nothing.
    ASSERT_EQ(chain().block("mivo.toneMatching"), nullptr);
    EXPECT_EQ(call("AmpMatch.Start"), true);
    EXPECT_EQ(call("AmpMatch.SetSourceType", source("genre", kFactoryAmpId)), true);
    EXPECT_EQ(call("AmpMatch.SetSourceType", source("current")), true);
    EXPECT_EQ(processor.getAmpId(), kUserAmpId);
    EXPECT_EQ(eqLevel(), 0.3f);
    // The block that Start added is part of the amp the run remembers, so it is there again after
    // the factory source. The cancel below goes back further, to the amp before Start, and takes
    // it away.
    ASSERT_NE(chain().block("mivo.toneMatching"), nullptr);
    EXPECT_EQ(command(), kSourceChosen);
    EXPECT_EQ(call("AmpMatch.Finish", cancel(true)), true);
    EXPECT_EQ(chain().block("mivo.toneMatching"), nullptr);
}

// No source is chosen here. Start alone has to make the open amp the source, and that must be
// enough for a matched amp to be generated from it.
TEST_F(AmpMatch, TheAmpTheRunStartsOnIsTheSourceUntilAnotherIsChosen)
{
    fileUserAmp(kUserAmpId, 0.3);
    ASSERT_NE(library().loadAmpWithId(kUserAmpId), nullptr);
    EXPECT_EQ(call("AmpMatch.Start"), true);
    EXPECT_TRUE(ampMatch->sourceIsCurrentAmp());
    EXPECT_EQ(ampMatch->sourceAmpId(), kUserAmpId);
    const Json::Value id = call("AmpMatch.GenerateMatchedPreset", matchedAmp("Mine Matched"));
    ASSERT_TRUE(id.isString());
    ASSERT_FALSE(id.asString().empty());
    EXPECT_EQ(library().getAmpData(id.asString())["meta"]["displayName"], "Mine Matched");
    call("AmpMatch.Finish", cancel(false));
    // The source id belongs to the run and is emptied when the run ends, even when it ends without
    // a cancel.
    EXPECT_EQ(ampMatch->sourceAmpId(), "");
}

TEST_F(AmpMatch, AFactorySourceTakesThePlayersAmpsPlaceAndGivesItBackWhole)
{
    // Back with "The current amp" or with a cancel: the amp comes back with
    // its chain and its whole record, face and icon; one the library does not
    // list stays so (Save refuses it, Save as offers itself), its name kept.
    for (const Open kind : kEveryOpenAmp)
        for (const bool cancelled : {false, true})
        {
            // Names the kind by its number in Open and the way back, since the same checks run for
            // every pair.
            SCOPED_TRACE(testing::Message() << "amp " << static_cast<int>(kind) << (cancelled ? " cancel" : " back"));
            open(kind);
            // Both pictures are taken before Start, as the run writes its command code into the
            // matching block.
            const Seen before = seen();
            const Json::Value chainBefore = amp().serializeToJson();
            ASSERT_EQ(call("AmpMatch.Start"), true);
            ASSERT_EQ(call("AmpMatch.SetSourceType", source("genre", kFactoryAmpId)), true);
            ASSERT_EQ(eqLevel(), 0.25f);
            // The run's own source swap does not end it.
            EXPECT_EQ(call("AmpMatch.IsRunOpen"), true);
            EXPECT_TRUE(muted());
            if (cancelled)
                EXPECT_EQ(call("AmpMatch.Finish", cancel(true)), true);
            else
                EXPECT_EQ(call("AmpMatch.SetSourceType", source("current")), true);

            expectSame(seen(), before);
            EXPECT_EQ(eqLevel(), 0.3f);
            // A cancel gives back the exact document. Going back with "current" leaves the run
            // open with the code 102 in the matching block, so there the whole chain is not
            // compared.
            if (cancelled)
                EXPECT_EQ(amp().serializeToJson(), chainBefore);
            else
            {
                EXPECT_EQ(ampMatch->sourceAmpId(), before.record.id);
                EXPECT_EQ(command(), kSourceChosen);
            }
            // An amp that is neither listed nor a device's has no place to be saved to, and saving
            // must still be refused after the round trip. Otherwise the run would have turned it
            // into a library amp.
            if (!before.listed && !before.device)
            {
                EXPECT_FALSE(library().saveAmp(""));
            }
            // For the way back by "current" this is what ends the run. After a cancel the run has
            // already ended and the call finds nothing to do.
            call("AmpMatch.Finish", cancel(false));
            EXPECT_EQ(ampMatch->rememberedAmpId(), "");
        }
}

// Generates a matched amp without choosing a source first, from each kind of open amp but the
// device's. The new amp has to hold the open chain, face and icon, while the open amp itself keeps
// its record.
TEST_F(AmpMatch, TheCurrentAmpIsSavedMatchedAsItIsOpen)
{
    processor.setPlayConfigDetails(2, 2, 44100.0, 256);
    processor.prepareToPlay(44100.0, 256);
    // A filter the block holds: the first taps of 2048.
    Json::Value filter(Json::arrayValue);
    // Tap 0 is 0.5, tap 3 is -0.25 and the others are 0. These values are exact in binary, so the
    // saved array can be compared with == after its trip through the file.
    for (int i = 0; i < 2048; ++i)
        filter.append(i == 0 ? 0.5 : i == 3 ? -0.25 : 0.0);
    Json::Value filterEntry(Json::objectValue);
    filterEntry["id"] = 0;
    filterEntry["value"] = filter;
    // The block given here has no parameter 9, so the rate found in the saved amp was not simply
    // copied from this text.
    Json::Value matching = parseJson(R"({"id": "mivo.toneMatching", "name": "match", "isActive": true, "params": []})");
    matching["params"].append(filterEntry);

    int saves = 0;
    for (const Open kind : {Open::DeletedWhileOpen, Open::RestoredUnlisted, Open::RenamedFactoryCopy,
                            Open::ListedUserAmp})
    {
        SCOPED_TRACE(testing::Message() << "amp " << static_cast<int>(kind));
        open(kind);
        const Seen before = seen();
        ASSERT_EQ(call("AmpMatch.Start"), true);
        // Loaded after Start, into the block the run is working with, so the save has a filter to
        // carry over.
        ASSERT_TRUE(chain().block("mivo.toneMatching")->deserializeJson(matching));
        // The amps saved in earlier rounds stay in the library, so each round needs its own name
        // ("Matched 1", "Matched 2" and so on) for the count below to come to one.
        const std::string name = "Matched " + std::to_string(++saves);
        const Json::Value id = call("AmpMatch.GenerateMatchedPreset", matchedAmp(name));
        ASSERT_TRUE(id.isString());
        ASSERT_NE(id.asString(), "");
        call("AmpMatch.Finish", cancel(false));
        expectSame(seen(), before); // the open amp is as it was

        // Listed once, in "custom", under its name.
        int named = 0;
        // Goes through the custom list and counts by display name, so an amp listed twice, or
        // saved twice under two ids, shows up as 2.
        for (const Json::Value& listed : library().getCustomAmpsListWithOrder())
            named += library().getAmpData(listed.asString())["meta"]["displayName"] == name ? 1 : 0;
        EXPECT_EQ(named, 1);
        EXPECT_EQ(library().listingCategory(id.asString()), "custom");

        // The chain with the filter and its rate, the face and icon it showed.
        const Json::Value saved = library().getAmpData(id.asString());
        EXPECT_EQ(saved["meta"]["description"], "description for " + name);
        // The template id is enough to tell the faces apart: the filed amps use "mine" and the
        // restored one "solo".
        EXPECT_EQ(saved["template"]["templateId"], before.face["templateId"]);
        const std::string folder =
            MivoAmp2HelperInstance().docGlobalPresetItem(library().getCategoryPath(id.asString()), id.asString());
        EXPECT_EQ(Amp2Model::iconOfAmpWithPack(folder), before.icon);
        EXPECT_TRUE(library().hasAmpMatchData(id.asString()));
        // Counts only entries that have both the id 0 and the whole array, so a shortened or
        // altered filter leaves it at 0.
        int filtersFound = 0;
        for (const Json::Value& item : saved["data"]["sigPath"]["blocks"]["items"])
            if (item["id"] == "mivo.toneMatching")
                for (const Json::Value& param : item["params"])
                {
                    if (param["id"] == 0 && param["value"] == filter)
                        ++filtersFound;
                    if (param["id"] == 9)
                    {
                        EXPECT_EQ(param["value"].asDouble(), 44100.0);
                    }
                }
        EXPECT_EQ(filtersFound, 1);
        for (const Json::Value& item : saved["data"]["sigPath"]["blocks"]["items"])
            if (item["id"] == "mivo.eq")
            {
                // The level passes through a float, and 0.3f is not exactly the double 0.3, so a
                // small tolerance is needed. The index 1 is a position in the saved list, which is
                // longer than the one-entry list the amp was filed with.
                EXPECT_NEAR(item["params"][1]["value"].asDouble(), 0.3, 1e-6);
            }
    }
}

TEST_F(AmpMatch, AFactorySourceWithoutItsFilesIsNotSaved)
{
    // A factory amp whose folder lacks its face.
    const std::string id = "FACB0000-1111-2222-3333-444444444444";
    // The folder is made inside the test's bundle, next to the real factory amp, and gets a
    // data.json and a meta.json but no template.json.
    const std::filesystem::path folder = testBundle() / "HTML" / "FactoryDefaultAmps" / "Clean" / id;
    const std::filesystem::path from = testBundle() / "HTML" / "FactoryDefaultAmps" / "Clean" / kFactoryAmpId;
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(from / "data.json", folder / "data.json");
    std::ofstream(folder / "meta.json") << "{\"id\": \"" << id << "\", \"displayName\": \"Faceless\", \"version\": \"2.0\"}";
    library().insertCategoryPath(id, "Clean");
    addBlock("mivo.toneMatching");
    ASSERT_EQ(call("AmpMatch.Start"), true);
    // Choosing the source succeeds, because the face is not needed to play the amp. It is the save
    // that needs it, answering with an empty id and a log line.
    EXPECT_EQ(call("AmpMatch.SetSourceType", source("genre", id)), true);
    EXPECT_EQ(call("AmpMatch.GenerateMatchedPreset", matchedAmp("Nothing")), "");
    EXPECT_TRUE(log.has("[Error] no bundle template file!"));
    call("AmpMatch.Finish", cancel(true));
    // Other tests read the same bundle, so the incomplete amp must not stay in it.
    std::filesystem::remove_all(folder);
}

// The status is 2 for the apply code with both flags set, 1 for the apply code with a flag
// missing, and 0 for any other code tried here or when there is no block.
TEST_F(AmpMatch, ResultStatusFollowsTheBlock)
{
    EXPECT_EQ(call("AmpMatch.GetAmpMatchingResultStatus"), 0); // no block
    BlockModel& matching = addBlock("mivo.toneMatching");
    struct Case
    {
        float code;
        bool source, target;
        int status;
    };
    // The last case is close to the apply code but not equal to it: 0.4001 must give 0, so the
    // comparison may not round. The first and third cases show that a missing source or target
    // leaves the status at 1.
    for (const Case& c : {Case{kApply, true, false, 1}, Case{kApply, true, true, 2}, Case{kApply, false, false, 1},
                          Case{kSourceChosen, true, true, 0}, Case{0.4001f, true, true, 0}})
    {
        // All three parameters are written for every case, so none depends on what the case before
        // it left in the block.
        matching.setParamValueTo(c.source ? 1.0f : 0.0f, 1, nullptr);
        matching.setParamValueTo(c.target ? 1.0f : 0.0f, 2, nullptr);
        matching.setParamValueTo(c.code, 0, nullptr);
        EXPECT_EQ(call("AmpMatch.GetAmpMatchingResultStatus"), c.status)
            << c.code << " " << c.source << " " << c.target;
    }
}

// What "Save" would write of the open amp, and the record it writes it under.
struct OpenDocument
{
    Json::Value chain;
    OpenAmp record;
};

// The ways another amp becomes the open one in the middle of a run.
enum class Opens
{
    OtherLibraryAmp, // the library's Load of another of the player's amps
    SameAmpAgain,    // the run's own amp loaded again from the library
    Snapshot,        // a quick snapshot of another amp
    DeviceAmp,       // a connected device's slot
};

// For runs in which another amp is opened halfway. fileAmps() prepares the amps and leaves the
// player's own one open, the test starts a run on it, and openAnother() then replaces it in the
// way under test.
struct AmpMatchRunOwner : AmpMatch
{
    void TearDown() override
    {
        // Snapshots are files, so they are removed here to keep a stored one from reaching the
        // next test.
        std::filesystem::remove_all(std::filesystem::path(vlm::filesystem::snapFolder()));
        AmpMatch::TearDown();
    }
    OpenDocument openDocument() { return {amp().serializeToJson(), library().openAmp()}; }
    static void expectSameDocument(const OpenDocument& now, const OpenDocument& before)
    {
        EXPECT_EQ(now.chain, before.chain);
        EXPECT_EQ(now.record.id, before.record.id);
        EXPECT_EQ(now.record.name, before.record.name);
        EXPECT_EQ(now.record.category, before.record.category);
        EXPECT_EQ(now.record.listed, before.record.listed);
    }
    // The player's amp (eq 0.3, with the matching block) and, for the snapshot,
    // one stored of the other amp (eq 0.6, without the block).
    void fileAmps(Opens way)
    {
        fileUserAmp(kUserAmpId, 0.3);
        fileUserAmp(kOtherAmpId, 0.6, false);
        // The snapshot can only be taken of the open amp, so the other amp is loaded for it first.
        // The load below then puts the player's amp back, and it has to stay last for the run to
        // start on the right one.
        if (way == Opens::Snapshot)
        {
            ASSERT_NE(library().loadAmpWithId(kOtherAmpId), nullptr);
            ASSERT_TRUE(vlm::filesystem::saveSnap(amp(), 0));
        }
        ASSERT_NE(library().loadAmpWithId(kUserAmpId), nullptr);
    }
    void openAnother(Opens way)
    {
        switch (way)
        {
        case Opens::OtherLibraryAmp:
            ASSERT_NE(library().loadAmpWithId(kOtherAmpId), nullptr);
            break;
        // Loading the very same id counts as an opening too, so a run cannot be recognised by
        // comparing amp ids alone.
        case Opens::SameAmpAgain:
            ASSERT_NE(library().loadAmpWithId(kUserAmpId), nullptr);
            break;
        case Opens::Snapshot:
            ASSERT_TRUE(vlm::filesystem::loadSnap(amp(), 0));
            break;
        case Opens::DeviceAmp:
            ASSERT_TRUE(library().loadDevicePreset(parseJson(R"({
                "meta": {"id": "T3-0-2", "displayName": "Slot Two", "version": "2.0"},
                "data": {"sigPath": {"blocks": {"items": [{"id": "mivo.eq", "name": "eq", "isActive": true,
                  "selected": "false", "params": [{"id": 1, "value": 0.6}]}]}}},
                "template": {"templateId": "slot", "elements": {"items": []}},
                "icon": "data:image/png;base64,U0xPVA=="})"), 1, 0));
            break;
        }
    }
};

// Kept by hand like the list of open amps: a new way in Opens has to be added here to be tested.
constexpr Opens kEveryOtherOpening[] = {Opens::OtherLibraryAmp, Opens::SameAmpAgain, Opens::Snapshot,
                                        Opens::DeviceAmp};

// Goes through sixteen combinations: four ways of opening, with and without a factory source
// before it, each followed by a cancel or by a matched save. In all of them the run is over once
// the other amp is open, so what follows must leave that amp and the library's list alone.
TEST_F(AmpMatchRunOwner, AnotherAmpOpeningEndsTheRunAndNeitherCancelNorTheMatchedSaveReachesIt)
{
    for (const Opens way : kEveryOtherOpening)
        for (const bool factorySource : {false, true})
            for (const bool cancelled : {true, false})
            {
                SCOPED_TRACE(testing::Message() << "opening " << static_cast<int>(way)
                                                << (factorySource ? " after a factory source" : "")
                                                << (cancelled ? ", cancel" : ", matched save"));
                // Filed anew in every round, since the rounds before have opened other amps and
                // the run needs the player's amp at its start.
                fileAmps(way);
                ASSERT_EQ(call("AmpMatch.Start"), true);
                if (factorySource)
                {
                    ASSERT_EQ(call("AmpMatch.SetSourceType", source("genre", kFactoryAmpId)), true);
                }
                ASSERT_TRUE(muted());

                openAnother(way);
                // The run ended as the amp opened: the output sounds, nothing is kept.
                EXPECT_FALSE(muted());
                EXPECT_EQ(call("AmpMatch.IsRunOpen"), false);
                EXPECT_EQ(ampMatch->rememberedAmpId(), "");
                // Taken after the opening and before the cancel or the save, so any difference
                // found later was made by that one command.
                const OpenDocument opened = openDocument();
                const Json::Value amps = library().getCustomAmpsListWithOrder();

                if (cancelled)
                {
                    EXPECT_EQ(call("AmpMatch.Finish", cancel(true)), true);
                }
                else
                {
                    // Refused with an empty id, the same answer a failed save gives, so the caller
                    // does not take it for a new amp.
                    EXPECT_EQ(call("AmpMatch.GenerateMatchedPreset", matchedAmp("Stray Match")), "");
                    EXPECT_TRUE(log.has("AmpMatch.GenerateMatchedPreset refused: no tone-matching run is open"));
                }
                expectSameDocument(openDocument(), opened);
                EXPECT_FALSE(muted());
                EXPECT_EQ(library().getCustomAmpsListWithOrder(), amps);
                call("AmpMatch.Finish", cancel(false));
            }
}

TEST_F(AmpMatchRunOwner, ThePlayersAmpOpenedDuringARunIsSavedAsItsFileHasIt)
{
    // The run starts on a factory amp; the player then opens their own amp,
    // cancels or saves a match, then saves their amp.
    const std::filesystem::path data =
        std::filesystem::path(MivoAmp2HelperInstance().docGlobalPresets()) / "Clean" / kUserAmpId / "data.json";
    for (const bool cancelled : {true, false})
    {
        SCOPED_TRACE(cancelled ? "cancel" : "matched save");
        // Filed without the matching block, which makes a leftover easy to see: any matching block
        // found later was brought in by the run.
        fileUserAmp(kUserAmpId, 0.3, false);
        // Loaded from the bundle, so the run keeps a copy of a factory amp. That copy is what a
        // cancel must not put over the player's amp.
        ASSERT_NE(library().loadBundleAmpWithId(kFactoryAmpId), nullptr);
        ASSERT_EQ(call("AmpMatch.Start"), true);
        ASSERT_NE(library().loadAmpWithId(kUserAmpId), nullptr);
        // The chain as it came from the file, before the cancel or the refused save has had a
        // chance to touch it.
        const Json::Value loaded = amp().serializeToJson();
        if (cancelled)
        {
            call("AmpMatch.Finish", cancel(true));
        }
        else
        {
            EXPECT_EQ(call("AmpMatch.GenerateMatchedPreset", matchedAmp("Stray Match")), "");
        }
        ASSERT_TRUE(library().saveAmp(""));

        Json::Value written;
        // Reads the file from the disk and not through the library, so the check is about what the
        // save really wrote. Only the blocks are compared.
        ASSERT_TRUE(parseDocumentFile(data.string(), written));
        EXPECT_EQ(written["sigPath"]["blocks"], loaded["sigPath"]["blocks"]);
        EXPECT_EQ(library().openAmp().id, kUserAmpId);
        EXPECT_EQ(chain().block("mivo.toneMatching"), nullptr); // the factory amp's chain stayed away
        EXPECT_EQ(eqLevel(), 0.3f);
    }
}

// A load that is refused (the other amp's data.json cut short) opens no
// other amp: the run, its amp, the mute and what a cancel gives back stay.
TEST_F(AmpMatchRunOwner, ALoadRefusedDuringARunLeavesTheRunOpen)
{
    fileAmps(Opens::OtherLibraryAmp);
    const std::filesystem::path damaged =
        std::filesystem::path(MivoAmp2HelperInstance().docGlobalPresets()) / "Clean" / kOtherAmpId / "data.json";
    // The text stops in the middle of a string, so it cannot be parsed. The meta.json beside it
    // stays whole, and the amp is still listed.
    std::ofstream(damaged, std::ios::trunc) << R"({"sigPath": {"blocks": {"items": [{"id": "mivo.)";
    const OpenDocument before = openDocument();
    ASSERT_EQ(call("AmpMatch.Start"), true);
    // An edit to 0.9 within the run. It tells a run left alone (0.9) from one that was cancelled
    // or reloaded (0.3).
    chain().block("mivo.eq")->setParamValueTo(0.9f, 1, nullptr);

    // The load reports the damage by throwing, and it has to do so before it changes the open amp
    // or ends the run.
    EXPECT_ANY_THROW(library().loadAmpWithId(kOtherAmpId));
    EXPECT_EQ(call("AmpMatch.IsRunOpen"), true);
    EXPECT_TRUE(muted());
    EXPECT_EQ(library().openAmp().id, kUserAmpId);
    EXPECT_EQ(eqLevel(), 0.9f) << "the run's own edit stays";

    EXPECT_EQ(call("AmpMatch.Finish", cancel(true)), true);
    // The cancel goes back to the eq at 0.3, so the copy kept at Start has outlived the failed
    // load.
    expectSameDocument(openDocument(), before);
    EXPECT_FALSE(muted());
}

// Moving the run's own amp to another category opens no other amp: the run
// goes on, and its cancel gives back the amp as the run found it.
TEST_F(AmpMatchRunOwner, MovingTheRunsAmpLeavesTheRunOpen)
{
    fileAmps(Opens::OtherLibraryAmp);
    // Only the chain is kept for the comparison, because the move changes the amp's record and
    // that change is meant to stay.
    const Json::Value before = amp().serializeToJson();
    ASSERT_EQ(call("AmpMatch.Start"), true);
    chain().block("mivo.eq")->setParamValueTo(0.9f, 1, nullptr);
    std::string moved;
    // The move reports the id the amp has afterwards, and the test goes on with that one instead
    // of assuming the old id still holds.
    ASSERT_TRUE(library().moveAmp(kUserAmpId, "custom", -1, &moved));
    ASSERT_EQ(library().openAmp().id, moved);

    EXPECT_EQ(call("AmpMatch.IsRunOpen"), true);
    EXPECT_TRUE(muted());
    EXPECT_EQ(call("AmpMatch.Finish", cancel(true)), true);
    EXPECT_EQ(amp().serializeToJson(), before);
    // The cancel takes back the edit to 0.9 but not the move. Bringing back the old record as well
    // would leave the open amp pointing to the category it was moved out of.
    EXPECT_EQ(library().openAmp().id, moved);
    EXPECT_FALSE(muted());
}

TEST_F(AmpMatch, OutsideARunTheSourceAndTheMatchedSaveAreRefusedAndChangeNothing)
{
    fileUserAmp(kUserAmpId, 0.3);
    ASSERT_NE(library().loadAmpWithId(kUserAmpId), nullptr);
    // The file has 0.4 nowhere, it says 0.3. If a refused command loaded the amp again, the edit
    // would be gone and the comparison would fail.
    chain().block("mivo.eq")->setParamValueTo(0.4f, 1, nullptr); // an unsaved edit
    const Seen before = seen();
    const Json::Value chainBefore = amp().serializeToJson();
    const Json::Value amps = library().getCustomAmpsListWithOrder();

    // With no run open there is no kept copy to come back to, so even a factory amp that exists is
    // refused and the player's amp stays open.
    EXPECT_EQ(call("AmpMatch.SetSourceType", source("genre", kFactoryAmpId)), false);
    EXPECT_TRUE(log.has("AmpMatch.SetSourceType refused: no tone-matching run is open"));
    EXPECT_EQ(call("AmpMatch.SetSourceType", source("current")), false);
    EXPECT_EQ(call("AmpMatch.GenerateMatchedPreset", matchedAmp("Stray Match")), "");
    EXPECT_TRUE(log.has("AmpMatch.GenerateMatchedPreset refused: no tone-matching run is open"));
    expectSame(seen(), before);
    EXPECT_EQ(amp().serializeToJson(), chainBefore);
    EXPECT_EQ(library().getCustomAmpsListWithOrder(), amps);
    EXPECT_EQ(ampMatch->rememberedAmpId(), "");

    // Nothing stale is kept for the next run: its cancel gives back this amp.
    ASSERT_EQ(call("AmpMatch.Start"), true);
    // The next run begins at the unsaved 0.4 and its cancel has to return there, not to the 0.3 of
    // the file.
    chain().block("mivo.eq")->setParamValueTo(0.9f, 1, nullptr);
    EXPECT_EQ(call("AmpMatch.Finish", cancel(true)), true);
    expectSame(seen(), before);
    EXPECT_EQ(amp().serializeToJson(), chainBefore);
    // And once it has ended, the same refusals.
    EXPECT_EQ(call("AmpMatch.SetSourceType", source("genre", kFactoryAmpId)), false);
    EXPECT_EQ(call("AmpMatch.GenerateMatchedPreset", matchedAmp("Stray Match")), "");
    expectSame(seen(), before);
}

// A short mono wave in the product's documents folder (where the page may
// read), 1200 samples at 48 kHz.
std::string writeWave(const std::string& name)
{
    const juce::File file(juce::String(MivoAmp2HelperInstance().docPath() + "/" + name));
    file.getParentDirectory().createDirectory();
    // A JUCE file stream opened on an existing file writes on at its end, so an old wave of the
    // same name has to go first.
    file.deleteFile();
    juce::WavAudioFormat format;
    // The writer takes over the stream and closes it when it is destroyed at the end of this
    // function. The file is therefore complete by the time the caller has its path.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(new juce::FileOutputStream(file), 48000.0, 1, 16, {}, 0));
    juce::AudioBuffer<float> tone(1, 1200);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample(0, i, 0.25f * std::sin(0.05f * static_cast<float>(i)));
    writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples());
    return file.getFullPathName().toStdString();
}

// Serves both "PlayAudioFile" and "CaptureAudioFile", which take the same two parameters; false
// for bPlay stops what true began.
Json::Value play(const std::string& path, bool yes)
{
    Json::Value made(Json::objectValue);
    made["filePath"] = path;
    made["bPlay"] = yes;
    return made;
}

TEST_F(AmpMatch, APlayedFileReportsItsEndOnce)
{
    const std::string path = writeWave("reference.wav");
    // Prepared at 48000 Hz, the rate of the wave, so the file's 1200 samples also last for 1200
    // samples of output.
    processor.setPlayConfigDetails(2, 2, 48000.0, 256);
    processor.prepareToPlay(48000.0, 256);
    EXPECT_EQ(call("AmpMatch.PlayAudioFile", play(path, true)), true);
    juce::AudioBuffer<float> block(2, 256);
    juce::MidiBuffer midi;
    // Four blocks of 256 make 1024 samples and five make 1280, so the file ends within the fifth.
    // Twenty blocks, 5120 samples, leave many calls after the end in which a second report could
    // wrongly be raised.
    for (int i = 0; i < 20; ++i) // well past the file's 1200 samples
    {
        // The processor works in place, so the block still holds the last output and is emptied to
        // feed silence in.
        block.clear();
        processor.processBlock(block, midi);
    }
    const std::string done = vlm::page::notify("AmpMatch.playAudioFileDone");
    EXPECT_EQ(page.waitForScripts(done, 1).size(), 1u);
    pumpMessages(std::chrono::milliseconds(500)); // two more polls
    // Asks for two reports without waiting, so it just counts what has come in by now. One means
    // that the end was not reported again.
    EXPECT_EQ(page.waitForScripts(done, 2, std::chrono::milliseconds(0)).size(), 1u);
    EXPECT_EQ(call("AmpMatch.PlayAudioFile", play(path, false)), true);
}

TEST_F(AmpMatch, OnlyWaveFilesInReadableFoldersArePlayed)
{
    // On a file system that ignores case both names lead to one file. The refusal of the first
    // path then rests on its extension alone, as the wave behind it is readable.
    const std::string upper = writeWave("take.WAV");
    const std::string lower = writeWave("take.wav");
    EXPECT_EQ(call("AmpMatch.PlayAudioFile", play(upper, true)), false); // the extension test is case-sensitive
    EXPECT_EQ(call("AmpMatch.CaptureAudioFile", play(upper, true)), false);
    // Outside the product's folders: refused before the engine sees it.
    const std::filesystem::path outside = std::filesystem::temp_directory_path() / "mivo-outside-take.wav";
    std::filesystem::copy_file(lower, outside, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(call("AmpMatch.PlayAudioFile", play(outside.string(), true)), false);
    EXPECT_EQ(call("AmpMatch.CaptureAudioFile", play(outside.string(), true)), false);
    std::filesystem::remove(outside);
    // The counterpart of the refusals above: the lower-case file in the documents folder is
    // accepted, and stopping the capture answers true as well.
    EXPECT_EQ(call("AmpMatch.CaptureAudioFile", play(lower, true)), true);
    EXPECT_EQ(call("AmpMatch.CaptureAudioFile", play(lower, false)), true);
    // Without a page nothing could report the end.
    withPage = false;
    // The same path is of the accepted kind, so what is missing here is only the page, and the log
    // line confirms that this was the reason.
    EXPECT_EQ(call("AmpMatch.PlayAudioFile", play(lower, true)), false);
    EXPECT_TRUE(log.has("[Error] pWebview == nullptr"));
    processor.playFileAsOutput(lower, false);
    // Gives a pending report time to arrive before the check that none did, since the end is
    // reported by polling and not at once.
    pumpMessages(std::chrono::milliseconds(300));
    EXPECT_TRUE(page.waitForScripts("playAudioFileDone", 1, std::chrono::milliseconds(0)).empty());
}

} // namespace amp_match_commands_test
