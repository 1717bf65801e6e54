/*
 * Drives a SigPathModel through reads, writes, edits and binding, and compares it with a fake
 * engine chain that stores block pointers. Reading a document fills the model's block collection,
 * and adds, removals and exchanges there are passed on to the bound engine chain, so both sides
 * can be compared by pointer and order. The noise gate is bound separately and updated in place.
 * Reads that fail must leave the former chain: a document without blocks is refused with an
 * exception before anything changes, while other bad content is rolled back and reported as false.
 */
#include "VlmModel/BlockModel.h"
#include "VlmModel/NoiseGateModel.h"
#include "VlmModel/SigPathModel.h"
#include "VlmModel/VlmCollection.h"

#include "EffectStandIns.h"
#include "FakeEngine.h"
#include "JsonTestSupport.h"
#include "LogCapture.h"
#include "TestModels.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Two blocks are marked as selected so that the tests can tell which one wins, and one block is
// inactive. The parameter values are exact binary fractions, so a round trip through float can be
// compared for equality.
const char* const kThreeBlocks = R"({
    "blocks": {"items": [
        {"id": "mivo.preamp", "name": "Pre", "isActive": true, "selected": "false",
         "params": [{"id": 0, "value": 0.25}, {"id": 1, "value": 0.5}]},
        {"id": "mivo.filter", "name": "Filter", "isActive": false, "selected": "true", "params": [{"id": 0, "value": 0.75}]},
        {"id": "mivo.poweramp", "name": "Power", "isActive": true, "selected": "true", "params": []}
    ]},
    "noisegate": {"id": "mivo.noisegate", "isActive": false, "name": "Untitled", "selected": "false",
                  "params": [{"id": 0, "value": 0.5}, {"id": 1, "value": 0.25}, {"id": 2, "value": 0.125}]}
})";

// A chain model bound to a recording engine chain and noise gate.
struct ChainFixture : ::testing::Test
{
    // The engine outlives the models bound to it.
    FakeSigPath engineChain;
    // Three parameters, matching the indices 0 to 2 that the documents set on the gate.
    FakeEngineBlock engineGate{"mivo.noisegate", 3};
    SigPathModel chain;

    void SetUp() override
    {
        registerStandInEffects({"mivo.preamp", "mivo.poweramp", "mivo.eq", "mivo.peaveyeq"});
        // The hook is shared by all chain models; clearing it makes the documents here reach the
        // model as they are written.
        SigPathModel::setMigration(nullptr);
        chain.init();
        chain.setCore(&engineChain);
        // The gate is not one of the chain's blocks and needs its own binding, so it plays no part
        // in engineMirrorsModel().
        static_cast<NoiseGateModel*>(chain.noisegate())->setCore(&engineGate);
    }
    void TearDown() override { SigPathModel::setMigration(nullptr); }

    std::vector<std::string> ids() const
    {
        std::vector<std::string> result;
        for (int i = 0; i < chain.blockCount(); ++i)
            result.push_back(chain.nthBlock(i)->getStr("id"));
        return result;
    }
    // The engine chain holds exactly the models' engine blocks, in order.
    bool engineMirrorsModel() const
    {
        // Comparing the sizes first keeps the indexing below within the engine's vector.
        if (static_cast<int>(engineChain.blocks.size()) != chain.blockCount())
            return false;
        for (int i = 0; i < chain.blockCount(); ++i)
            if (engineChain.blocks[static_cast<std::size_t>(i)] != chain.nthBlock(i)->core())
                return false;
        return true;
    }
};
} // namespace

TEST_F(ChainFixture, ReadingAChainBuildsBlocksAndMirrorsThemIntoTheEngine)
{
    LogCapture log;
    EventRecorder events;
    // Both listeners share one recorder and are registered before the read, which lets the test
    // see the order across the two sources.
    chain.blocks()->on("add", &events, events.callback());
    chain.on("didDeserializeJson", &events, events.callback());
    EXPECT_TRUE(chain.deserializeJson(parseJson(kThreeBlocks)));
    EXPECT_EQ(ids(), (std::vector<std::string>{"mivo.preamp", "mivo.filter", "mivo.poweramp"}));
    EXPECT_TRUE(engineMirrorsModel());
    EXPECT_FLOAT_EQ(chain.nthBlock(0)->paramValueForIndex(1), 0.5f);
    EXPECT_TRUE(chain.nthBlock(0)->core()->isActive());
    // The closing event comes after the last add, so its listeners find the chain complete.
    EXPECT_EQ(events.events(), (std::vector<std::string>{"add", "add", "add", "didDeserializeJson"}));
    EXPECT_EQ(log.count("on block mivo.filter added"), 1);
    // The gate is updated in place.
    EXPECT_FLOAT_EQ(engineGate.paramValue(2), 0.125f);
    EXPECT_FALSE(engineGate.isActive());
}

TEST_F(ChainFixture, WritesItsChainAndGateAndReadsThemBack)
{
    ASSERT_TRUE(chain.deserializeJson(parseJson(kThreeBlocks)));
    const Json::Value written = chain.serializeToJson();
    EXPECT_EQ(written.getMemberNames(), (std::vector<std::string>{"blocks", "noisegate"}));
    ASSERT_EQ(written["blocks"]["items"].size(), 3u);
    EXPECT_EQ(written["blocks"]["items"][1]["name"], Json::Value("Filter"));
    EXPECT_EQ(written["noisegate"]["params"].size(), 3u);

    SigPathModel copy;
    copy.init(); // unbound: its blocks still own engine blocks, its gate keeps stored values
    EXPECT_TRUE(copy.deserializeJson(written));
    // Equality of the written documents covers blocks, parameters and gate at once.
    EXPECT_EQ(copy.serializeToJson(), written);
}

TEST_F(ChainFixture, ADocumentWithoutBlocksIsRefusedAndChangesNothing)
{
    ASSERT_TRUE(chain.deserializeJson(parseJson(kThreeBlocks)));
    const Json::Value before = chain.serializeToJson();
    const BlockModel* first = chain.nthBlock(0);
    // Forget the calls made by the successful read, so that the check at the end covers the
    // refused ones alone.
    engineGate.setParamCalls.clear();
    // A missing member, a null member and two roots that are not objects all end in the same
    // error.
    const char* const documents[] = {R"({"noisegate": {}})", R"({"blocks": null})", "[]", "null"};
    for (const char* document : documents)
    {
        try
        {
            chain.deserializeJson(parseJson(document));
            ADD_FAILURE() << "no exception for " << document;
        }
        catch (const std::exception& error) // a standard exception, catchable as such
        {
            EXPECT_STREQ(error.what(), "no blocks in json");
            // The handler catches by the base class, so the cast is what confirms the specific
            // exception type.
            EXPECT_NE(dynamic_cast<const SigPathFormatError*>(&error), nullptr);
        }
    }
    // The same pointer shows that the block was never rebuilt; equal JSON alone would also fit a
    // chain torn down and restored.
    EXPECT_EQ(chain.nthBlock(0), first);
    EXPECT_EQ(chain.serializeToJson(), before);
    EXPECT_TRUE(engineGate.setParamCalls.empty());
}

TEST_F(ChainFixture, AnUnknownBlockIdRestoresThePreviousChainAndReportsFailure)
{
    ASSERT_TRUE(chain.deserializeJson(parseJson(kThreeBlocks)));
    const Json::Value before = chain.serializeToJson();
    LogCapture log;
    Json::Value broken = parseJson(kThreeBlocks);
    // The bad id sits in the middle, after a valid block, and the same document also carries a new
    // gate value. The failure must therefore undo the blocks and leave the gate at 0.5 instead of
    // 0.9.
    broken["blocks"]["items"][1]["id"] = "mivo.noSuchEffect";
    broken["noisegate"]["params"][0]["value"] = 0.9;
    EXPECT_FALSE(chain.deserializeJson(broken));
    EXPECT_EQ(log.count("Error, SigPathModel::deserializeJson thrown excpetion, what = invalid block in json"), 1);
    EXPECT_EQ(chain.serializeToJson(), before);
    // The engine has to hold the restored blocks as well; leftovers from the failed read would
    // break the match.
    EXPECT_TRUE(engineMirrorsModel());
    EXPECT_FLOAT_EQ(engineGate.paramValue(0), 0.5f);
}

TEST_F(ChainFixture, AValueOfTheWrongKindRestoresThePreviousChainWithAClearError)
{
    ASSERT_TRUE(chain.deserializeJson(parseJson(kThreeBlocks)));
    const Json::Value before = chain.serializeToJson();
    LogCapture log;
    Json::Value broken = parseJson(kThreeBlocks);
    broken["blocks"]["items"][0]["params"][1]["value"] = "loud";
    // Starts as true so that the later EXPECT_FALSE proves the call returned and assigned its
    // result.
    bool read = true;
    EXPECT_NO_THROW(read = chain.deserializeJson(broken));
    EXPECT_FALSE(read);
    EXPECT_EQ(log.count("JSON value of params value is a string, not a number"), 1);
    EXPECT_EQ(chain.serializeToJson(), before);

    broken = parseJson(kThreeBlocks);
    // A "blocks" member of the wrong kind is reported by the return value, unlike a missing or
    // null one, which throws.
    broken["blocks"] = "three blocks";
    EXPECT_NO_THROW(read = chain.deserializeJson(broken));
    EXPECT_FALSE(read);
    EXPECT_EQ(chain.serializeToJson(), before);
}

TEST_F(ChainFixture, AnEmptyNoiseGateTakesTheDefaultSettings)
{
    for (const char* gate : {"{}", "null", "[]"})
    {
        // Move the gate away from its defaults before each round; otherwise values left from the
        // previous round would satisfy the checks.
        engineGate.setParam(0, 0.9f);
        engineGate.deactivate();
        Json::Value document = parseJson(R"({"blocks": {"items": []}})");
        document["noisegate"] = parseJson(gate);
        EXPECT_TRUE(chain.deserializeJson(document));
        EXPECT_FLOAT_EQ(engineGate.paramValue(0), 0.06f) << gate;
        EXPECT_FLOAT_EQ(engineGate.paramValue(1), 0.16f) << gate;
        EXPECT_FLOAT_EQ(engineGate.paramValue(2), 1.0f) << gate;
        EXPECT_TRUE(engineGate.isActive()) << gate;
    }
}

TEST_F(ChainFixture, SelectedBlockIsTheFirstMarkedOne)
{
    EventRecorder events;
    chain.onPropertyChange("selBlock", &events, events.callback());
    ASSERT_TRUE(chain.deserializeJson(parseJson(kThreeBlocks)));
    // Filter and power amp are both marked; the filter comes first in the list and wins.
    EXPECT_EQ(chain.getStr("selBlock"), "mivo.filter");
    EXPECT_EQ(events.calls.size(), 2u); // cleared, then set

    Json::Value none = parseJson(kThreeBlocks);
    for (auto& block : none["blocks"]["items"])
        block["selected"] = "false";
    ASSERT_TRUE(chain.deserializeJson(none));
    // Without a marked block the selection of the former chain is dropped, not carried over.
    EXPECT_EQ(chain.get("selBlock"), nullptr);
    EXPECT_FALSE(chain.serializeToJson().isMember("selBlock"));
}

TEST_F(ChainFixture, CollectionEditsReachTheEngineChain)
{
    ASSERT_TRUE(chain.deserializeJson(parseJson(kThreeBlocks)));
    // Swaps the outer two blocks and leaves the middle one, and the engine must follow the same
    // order.
    chain.exchangeBlocks(0, 2);
    EXPECT_EQ(ids(), (std::vector<std::string>{"mivo.poweramp", "mivo.filter", "mivo.preamp"}));
    EXPECT_TRUE(engineMirrorsModel());

    // The cast makes the variant hold a plain VlmModel pointer. Position 1 tests an insertion
    // between existing blocks, where the engine must insert at the same place and not append.
    chain.blocks()->add(std::make_shared<VlmVariant>(static_cast<VlmModel*>(BlockModel::createBlockWithId("Dummy"))),
                        1);
    EXPECT_TRUE(engineMirrorsModel());

    // Kept only as an address to search for. The block may be gone after the removal, so it must
    // not be dereferenced.
    const vlm::mivo::IBlock* removed = chain.nthBlock(0)->core();
    chain.blocks()->removeAt(0);
    EXPECT_TRUE(engineMirrorsModel());
    EXPECT_EQ(std::count(engineChain.blocks.begin(), engineChain.blocks.end(), removed), 0);
}

TEST_F(ChainFixture, BlocksAddedBeforeBindingAreNotPushedAndRemovalFindsTheRightBlock)
{
    FakeSigPath lateChain;
    SigPathModel early;
    early.init();
    ASSERT_TRUE(early.deserializeJson(parseJson(kThreeBlocks)));
    early.setCore(&lateChain);
    // Binding does not push the blocks that are already there; only later additions reach this
    // engine chain.
    EXPECT_TRUE(lateChain.blocks.empty());
    // The new block stands at position 3 in the model but at position 0 in the engine, so
    // positions on the two sides no longer agree.
    early.blocks()->add(std::make_shared<VlmVariant>(static_cast<VlmModel*>(BlockModel::createBlockWithId("Dummy"))));
    ASSERT_EQ(lateChain.blocks.size(), 1u);
    // Removing a block the engine never held leaves the engine's block alone.
    early.blocks()->removeAt(0);
    EXPECT_EQ(lateChain.blocks.size(), 1u);
    // After the first removal the added block has moved from 3 to 2. Taking it out empties the
    // engine, which shows that removal looks for the block itself and not for its position.
    early.blocks()->removeAt(2);
    EXPECT_TRUE(lateChain.blocks.empty());
}

TEST_F(ChainFixture, AChainModelTakesItsBlocksOutOfTheEngineWhenItGoes)
{
    FakeSigPath engine;
    {
        // The inner scope destroys the model while the engine chain still exists to be inspected.
        SigPathModel document;
        document.init();
        document.setCore(&engine);
        ASSERT_TRUE(document.deserializeJson(parseJson(kThreeBlocks)));
        // Put in front, the foreign block shifts the model's own blocks by one. Removing by
        // position would then take out the wrong ones.
        engine.blocks.insert(engine.blocks.begin(), &engineGate); // a block of someone else
        EXPECT_EQ(engine.blocks.size(), 4u);
    }
    EXPECT_EQ(engine.blocks, std::vector<vlm::mivo::IBlock*>{&engineGate});
}

TEST_F(ChainFixture, LookupsByIdAndPosition)
{
    Json::Value twice = parseJson(kThreeBlocks);
    // Leaves two blocks with the same id and no power amp, so the lookups must pick the first
    // match and report null for the missing kind.
    twice["blocks"]["items"][2]["id"] = "mivo.preamp";
    ASSERT_TRUE(chain.deserializeJson(twice));
    EXPECT_EQ(chain.block("mivo.preamp"), chain.nthBlock(0));
    // The start of an id is not enough; block() needs the whole id.
    EXPECT_EQ(chain.block("mivo.pre"), nullptr);
    // -1 and 3 are the positions just outside a chain of three blocks.
    EXPECT_EQ(chain.nthBlock(-1), nullptr);
    EXPECT_EQ(chain.nthBlock(3), nullptr);
    EXPECT_EQ(chain.getFirstPreampBlock(), chain.nthBlock(0));
    EXPECT_EQ(chain.getFirstPowerampBlock(), nullptr);
    ASSERT_TRUE(chain.deserializeJson(parseJson(kThreeBlocks)));
    EXPECT_EQ(chain.getFirstPowerampBlock(), chain.nthBlock(2));
    EXPECT_EQ(chain.description(), "SigPathModel");
}
