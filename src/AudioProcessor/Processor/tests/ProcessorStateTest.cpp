// The saved state: styled JSON and one zero byte, restored only when whole;
// a state that cannot be applied never stops the program and is kept.
#include "CapturingLogger.h"
#include "Engine/IBlock.h"
#include "Engine/ISigPath.h"
#include "Processor/StateDocument.h"
#include "Processor/VlmAudioProcessor.h"
#include "ProcessorTestHome.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/NoiseGateModel.h"
#include "VlmModel/VlmCollection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Built from pointer and length, so the closing zero byte stays part of the string; building it
// from the pointer alone would stop before that byte.
std::string stateOf(VlmAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// Passes every byte of the string, a closing zero byte included when the string has one.
void restore(VlmAudioProcessor& processor, const std::string& bytes)
{
    processor.setStateInformation(bytes.data(), static_cast<int>(bytes.size()));
}

// A failed parse marks the test as failed but does not stop it: the caller goes on with whatever
// the value then holds.
Json::Value parsed(const std::string& bytes)
{
    Json::Value value;
    EXPECT_TRUE(vlm::processor::parseStateBytes(bytes.data(), bytes.size(), value));
    return value;
}

// The chain of a processor: block ids in order.
std::vector<std::string> chainIds(VlmAudioProcessor& processor)
{
    std::vector<std::string> ids;
    SigPathModel& chain = processor.getSigPathModel();
    for (int i = 0; i < chain.blockCount(); ++i)
        ids.push_back(chain.nthBlock(i)->getStr("id"));
    return ids;
}

// Appends a block to the chain, with its parameter 0 set before the chain sees it. The ASSERT
// leaves only this helper, so a test calling it with an unknown id would go on without the block.
void addBlock(VlmAudioProcessor& processor, const std::string& id, float param0)
{
    BlockModel* block = BlockModel::createBlockWithId(id);
    ASSERT_NE(block, nullptr);
    block->setParamValueTo(param0, 0, nullptr);
    VlmCollection* blocks = processor.getSigPathModel().blocks();
    // The current length as position puts the block last, so the order of calls is the order of
    // the chain.
    blocks->add(std::make_shared<VlmVariant>(static_cast<VlmModel*>(block)), blocks->length());
}

// Counts the lines that contain the text, not its occurrences: a line holding it twice adds one.
int count(const std::vector<std::string>& lines, const char* text)
{
    int n = 0;
    for (const auto& line : lines)
        n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// Looks only directly in the product's data folder, not in folders below it.
juce::Array<juce::File> rejectedCopies()
{
    return productDataFolder().findChildFiles(juce::File::findFiles, false, "rejected-state-*.json");
}

struct StateTest : ::testing::Test
{
    // All tests of this program share one home, so copies left by an earlier test would spoil the
    // counts of this one. They are removed before each test, not after it.
    void SetUp() override
    {
        for (const juce::File& copy : rejectedCopies())
            copy.deleteFile();
    }
};
} // namespace

TEST_F(StateTest, AFreshStateIsStyledJsonAndOneZeroByte)
{
    VlmAudioProcessor processor;
    const std::string bytes = stateOf(processor);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\0');
    // strlen stops at the first zero byte, so a length of size minus one rules out an earlier one.
    EXPECT_EQ(std::strlen(bytes.c_str()), bytes.size() - 1); // exactly one zero byte, at the end
    // rfind from position 0 can match only at the very start, which makes it a test for a prefix.
    EXPECT_EQ(bytes.rfind("{\n   \"", 0), 0u);               // three-space indent

    const Json::Value state = parsed(bytes);
    EXPECT_TRUE(vlm::processor::stateHasRequiredMembers(state));
    EXPECT_TRUE(state["bottomBar"]["inputLevelLock"].asBool());
    EXPECT_EQ(state["project"]["ampVersion"].asString(), SigPathModel::CURRENT_DOCUMENT_VERSION);
    EXPECT_EQ(state["project"]["amp2"]["sigPath"]["blocks"]["items"].size(), 0u);
    const Json::Value& gate = state["project"]["amp2"]["sigPath"]["noisegate"];
    EXPECT_EQ(gate["id"].asString(), "mivo.noisegate");
    EXPECT_TRUE(gate["isActive"].asBool());
    ASSERT_EQ(gate["params"].size(), 3u);
    // 0.06 is the gate's value in a fresh processor; a later test looks for it to recognise a
    // return to the defaults.
    EXPECT_FLOAT_EQ(gate["params"][0]["value"].asFloat(), 0.06f);
}

TEST_F(StateTest, StateRoundTripsThroughAnotherProcessor)
{
    std::string saved;
    {
        // Gone before the second processor exists, so what the second one shows can only come from
        // the saved bytes.
        VlmAudioProcessor first;
        addBlock(first, "mivo.filter", 0.25f);
        addBlock(first, "mivo.predistortion", 0.75f);
        static_cast<NoiseGateModel*>(first.getSigPathModel().noisegate())->setParam(0, 0.5f);
        saved = stateOf(first);
    }
    VlmAudioProcessor second;
    restore(second, saved);
    EXPECT_EQ(chainIds(second), (std::vector<std::string>{"mivo.filter", "mivo.predistortion"}));
    // Index 1 is the second block, saved with 0.75 while the first had 0.25, so values that
    // swapped blocks would show.
    EXPECT_FLOAT_EQ(second.getSigPathModel().nthBlock(1)->paramValueForIndex(0), 0.75f);
    // The engine plays the restored chain.
    EXPECT_EQ(second.getEngine().sigPath()->blockCount(), 2);
    // 0.5 instead of the fresh 0.06 shows that the restored gate reached the engine and not just
    // the model.
    EXPECT_FLOAT_EQ(second.getEngine().noiseGate()->paramValue(0), 0.5f);
    // Saving again has to give the same document. The comparison is between parsed values, not
    // between texts.
    EXPECT_EQ(parsed(stateOf(second)), parsed(saved));
    EXPECT_TRUE(rejectedCopies().isEmpty());
}

TEST_F(StateTest, StatesLackingAMemberAreRefused)
{
    VlmAudioProcessor reference;
    const Json::Value complete = parsed(stateOf(reference));
    const struct
    {
        const char* object;
        const char* member;
    } members[] = {
        {"bottomBar", "inputLevel"},  {"bottomBar", "inputLevelLock"},
        {"bottomBar", "outputLevel"}, {"browsePath", "items"},
        {"project", "amp2"},          {"project", "ampName"},
        {"project", "ampVersion"},    {"project", "panel"},
    };
    // Each round takes one member out of an otherwise complete state and uses a new processor
    // holding one filter. The filter still being there proves the state was refused before it
    // touched the chain.
    for (const auto& m : members)
    {
        VlmAudioProcessor processor;
        addBlock(processor, "mivo.filter", 0.5f);
        Json::Value state = complete;
        state[m.object].removeMember(m.member);
        CapturingLogger log;
        restore(processor, vlm::processor::stateBytes(state));
        EXPECT_EQ(count(log.taken(), "lack of data in state information."), 1) << m.object << "/" << m.member;
        EXPECT_EQ(chainIds(processor), std::vector<std::string>{"mivo.filter"}) << m.member;
    }
    // A whole missing object is checked on the rule itself, without a processor.
    Json::Value noProject = complete;
    noProject.removeMember("project");
    EXPECT_FALSE(vlm::processor::stateHasRequiredMembers(noProject));
}

TEST_F(StateTest, TextThatIsNoJsonIsRefusedAndKept)
{
    VlmAudioProcessor processor;
    addBlock(processor, "mivo.filter", 0.5f);
    CapturingLogger log;
    // Cut off inside an array, as a state saved only in part would be. The kept copy has to hold
    // this same text, so that nothing is lost by the refusal.
    const std::string garbage = "{\"bottomBar\": [1, 2";
    restore(processor, garbage);
    EXPECT_EQ(count(log.taken(), "state information parse fail."), 1);
    EXPECT_EQ(chainIds(processor), std::vector<std::string>{"mivo.filter"});
    const auto copies = rejectedCopies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].loadFileAsString().toStdString(), garbage);
}

TEST_F(StateTest, AStateWithoutAChainIsCaughtKeptAndTheProcessorStartsAfresh)
{
    VlmAudioProcessor reference;
    Json::Value state = parsed(stateOf(reference));
    state["project"]["amp2"] = Json::Value(Json::objectValue); // no "sigPath": the chain model throws
    const std::string bytes = vlm::processor::stateBytes(state);

    VlmAudioProcessor processor;
    addBlock(processor, "mivo.filter", 0.5f);
    CapturingLogger log;
    restore(processor, bytes);
    EXPECT_EQ(count(log.taken(), "state information could not be applied, what = no blocks in json"), 1);
    // The state has every required member, so it passes that check and fails only while it is
    // applied. By then the old chain cannot be relied on: the filter is gone, model and engine are
    // both empty and the gate is back at 0.06.
    EXPECT_TRUE(chainIds(processor).empty());
    EXPECT_EQ(processor.getEngine().sigPath()->blockCount(), 0);
    EXPECT_FLOAT_EQ(processor.getEngine().noiseGate()->paramValue(0), 0.06f);
    const auto copies = rejectedCopies();
    ASSERT_EQ(copies.size(), 1);
    juce::MemoryBlock kept;
    // Read as raw data, so that the closing zero byte is compared as well.
    copies[0].loadFileAsData(kept);
    EXPECT_EQ(std::string(static_cast<const char*>(kept.getData()), kept.getSize()), bytes);
}

TEST_F(StateTest, AChainWithAnUnknownBlockKeepsThePreviousChain)
{
    VlmAudioProcessor reference;
    Json::Value state = parsed(stateOf(reference));
    Json::Value block;
    // An id no block type has; the rest of the state is complete and valid.
    block["id"] = "no.such.effect";
    state["project"]["amp2"]["sigPath"]["blocks"]["items"].append(block);

    VlmAudioProcessor processor;
    addBlock(processor, "mivo.filter", 0.5f);
    restore(processor, vlm::processor::stateBytes(state));
    // Unlike a state without a chain, this one leaves the filter in place, yet a copy of it is
    // still kept.
    EXPECT_EQ(chainIds(processor), std::vector<std::string>{"mivo.filter"});
    EXPECT_EQ(rejectedCopies().size(), 1);
}

TEST_F(StateTest, AnEmptyStateChangesNothing)
{
    VlmAudioProcessor processor;
    addBlock(processor, "mivo.filter", 0.5f);
    CapturingLogger log;
    // A null pointer with size 0 is reported as a parse failure like other unreadable input, but
    // it must not clear the chain.
    processor.setStateInformation(nullptr, 0);
    EXPECT_EQ(count(log.taken(), "state information parse fail."), 1);
    EXPECT_EQ(chainIds(processor), std::vector<std::string>{"mivo.filter"});
    EXPECT_TRUE(rejectedCopies().isEmpty()); // nothing to keep
}

// JSON nested deeper than the reader takes makes it throw: caught like any
// other unreadable state, kept, and the processor starts with defaults.
TEST_F(StateTest, StateNestedTooDeepIsCaughtKeptAndTheProcessorStartsAfresh)
{
    VlmAudioProcessor processor;
    addBlock(processor, "mivo.filter", 0.5f);
    // The 1500 brackets are all closed again, so the text is well formed and only its depth can
    // make the reader give up.
    const std::string deep = "{\"bottomBar\": " + std::string(1500, '[') + std::string(1500, ']') + "}";
    CapturingLogger log;
    EXPECT_NO_THROW(restore(processor, deep));
    EXPECT_EQ(count(log.taken(), "state information parse fail."), 1);
    EXPECT_TRUE(processor.lastStateWasRejected());
    EXPECT_EQ(rejectedCopies().size(), 1);
}

// A parameter an older build wrote as 1e+9999 costs only that value: the
// chain is restored, and what is written again reads back.
TEST_F(StateTest, AnInfiniteNumberOfAnOlderBuildKeepsTheRestOfTheState)
{
    VlmAudioProcessor reference;
    addBlock(reference, "mivo.filter", 0.25f);
    addBlock(reference, "mivo.eq", 0.5f);
    std::string bytes = stateOf(reference);
    // 0.25 has an exact binary form, so it is written with just these digits and can be found as
    // text. The other block gets 0.5, so the search does not hit its value.
    const std::string quarter = "0.25";
    const size_t at = bytes.find(quarter);
    ASSERT_NE(at, std::string::npos);
    // Far beyond the range of a double, whose largest value is about 1.8e308.
    bytes.replace(at, quarter.size(), "1e+9999");

    VlmAudioProcessor processor;
    restore(processor, bytes);
    EXPECT_FALSE(processor.lastStateWasRejected());
    EXPECT_EQ(chainIds(processor), (std::vector<std::string>{"mivo.filter", "mivo.eq"}));
    const std::string written = stateOf(processor);
    // The second save must not carry the number on, otherwise every later restore would meet it
    // again.
    EXPECT_EQ(written.find("e+9999"), std::string::npos);
    VlmAudioProcessor again;
    restore(again, written);
    EXPECT_FALSE(again.lastStateWasRejected());
    EXPECT_TRUE(rejectedCopies().isEmpty());
}

// The amp document migration runs on every restored chain with the state's
// "ampVersion": an old EQ level moves to the current scale once, and what is
// written then (as the current version) reads back unchanged.
TEST_F(StateTest, AnOldAmpVersionIsMigratedOnceOnRestore)
{
    VlmAudioProcessor reference;
    addBlock(reference, "mivo.eq", 0.5f);
    // Parameter 1 is the one the migration moves: 1.0 here has to come back as 0.7 below.
    reference.getSigPathModel().nthBlock(0)->setParamValueTo(1.0f, 1, nullptr);
    Json::Value state = parsed(stateOf(reference));
    state["project"]["ampVersion"] = "1.4";
    // Has the form of a saved state, styled JSON and one zero byte, but claims the old version.
    const std::string oldBytes = state.toStyledString() + '\0';

    VlmAudioProcessor processor;
    restore(processor, oldBytes);
    ASSERT_EQ(chainIds(processor), std::vector<std::string>{"mivo.eq"});
    EXPECT_EQ(processor.getSigPathModel().nthBlock(0)->paramValueForIndex(1), 0.7f);

    VlmAudioProcessor again;
    restore(again, stateOf(processor));
    ASSERT_EQ(chainIds(again), std::vector<std::string>{"mivo.eq"});
    // Still 0.7: the second processor's state carries the current version, so the value is not
    // scaled again. A repeated migration would have moved it further.
    EXPECT_EQ(again.getSigPathModel().nthBlock(0)->paramValueForIndex(1), 0.7f);
}
