// One block of the chain ("Fx"): the knob's road, block state and the data
// blocks publish.
#include "ChainCommandsFixture.h"

#include "Core/FxCommon.h"
#include "Lib/FxRegistry.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/PanelModel.h"
#include "VlmModel/ProjectModel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace fx_commands_test
{
using Fixture = ChainCommandsFixture;

// One request shape serves all commands of a block. Those that only read ignore "value", so tests
// pass 0 there, and for the data commands "index" carries the data id in place of a knob index.
Json::Value knob(const std::string& id, int index, double value)
{
    Json::Value made(Json::objectValue);
    made["id"] = id;
    made["index"] = index;
    made["value"] = value;
    return made;
}

// Hears the processor's host-parameter changes.
struct HostListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        heard.emplace_back(index, value);
    }
    // Pure virtual in the JUCE listener, so it needs a body even though these tests have no use
    // for it.
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    std::vector<std::pair<int, float>> heard;
};

TEST_F(Fixture, AKnobValueArrivesUnrounded)
{
    BlockModel& eq = addBlock("mivo.eq");
    // 0.5004 would become 0.5 if it were rounded to thousandths as cabinet values are; the exact
    // comparison below catches that.
    EXPECT_EQ(call("Fx.SetParameter", knob("mivo.eq", 1, 0.5004)), true);
    EXPECT_EQ(eq.paramValueForIndex(1), 0.5004f);
    EXPECT_EQ(call("Fx.GetParameter", knob("mivo.eq", 1, 0)).asFloat(), 0.5004f);
    EXPECT_EQ(call("Fx.SetParameter", knob("mivo.eq", 1, 1)), true); // an integer value
    EXPECT_EQ(eq.paramValueForIndex(1), 1.0f);
}

// A knob cannot go past its ends: values from any caller are held to its
// range (0..1 for a normalised value) before they are stored, and an index the block does not have is refused.
TEST_F(Fixture, SetParameterHoldsValuesToTheKnobsRangeAndRefusesIndicesOutsideTheBlock)
{
    BlockModel& eq = addBlock("mivo.eq");
    // 1.0000001 lies just past the end and 1e300 does not even fit a float, yet both must be
    // stored as exactly 1. 0.25 is inside the range and has to pass through untouched.
    const struct
    {
        double sent;
        float stored;
    } values[] = {{7.5, 1.0f}, {1.0000001, 1.0f}, {-0.25, 0.0f}, {-1e9, 0.0f}, {1e300, 1.0f}, {0.25, 0.25f}};
    for (const auto& [sent, stored] : values)
    {
        EXPECT_EQ(call("Fx.SetParameter", knob("mivo.eq", 1, sent)), true) << sent;
        EXPECT_EQ(eq.paramValueForIndex(1), stored) << sent;
        EXPECT_EQ(call("Fx.GetParameter", knob("mivo.eq", 1, 0)).asFloat(), stored) << sent;
    }
    EXPECT_FALSE(call("Fx.GetParameterText", knob("mivo.eq", 1, 0)).asString().empty());

    // A snapshot of every parameter after the valid calls. It is compared once all the refused
    // calls are done, so a refusal that still wrote somewhere, even to a neighbouring knob, is
    // noticed.
    const std::vector<float> before = [&] {
        std::vector<float> all;
        for (int i = 0; i < eq.paramCount(); ++i)
            all.push_back(eq.paramValueForIndex(i));
        return all;
    }();
    // paramCount() is the first index past the end, the closest one that has to be refused.
    for (const int index : {-1, eq.paramCount(), 99999})
        EXPECT_EQ(call("Fx.SetParameter", knob("mivo.eq", index, 0.5)), false) << index;
    // An index that is no whole number is no index either; 1.9 is not 1.
    for (const Json::Value& index : {Json::Value(1.9), Json::Value(0.5), Json::Value("1"), Json::Value(1e10)})
    {
        Json::Value params = knob("mivo.eq", 0, 0.5);
        // Truncation would turn 1.9 into knob 1 and 0.5 into knob 0, both of which exist, so the
        // refusal has to come before any conversion. 1e10 is whole but larger than a 32-bit int.
        params["index"] = index;
        EXPECT_EQ(call("Fx.SetParameter", params), false) << index;
        EXPECT_TRUE(call("Fx.GetParameter", params).isNull()) << index;
        EXPECT_TRUE(call("Fx.GetParameterText", params).isNull()) << index;
        EXPECT_TRUE(call("Fx.Id", params).isNull()) << index;
    }
    // Nor is anything but a number a value: 0 or 1 would be set in its place.
    for (const Json::Value& value :
         {Json::Value(), Json::Value(true), Json::Value(false), Json::Value("0.5"), Json::Value(Json::arrayValue)})
    {
        Json::Value params = knob("mivo.eq", 1, 0.5);
        params["value"] = value;
        log.take();
        EXPECT_EQ(call("Fx.SetParameter", params), false) << value;
        EXPECT_TRUE(log.has("Fx.SetParameter refused: \"value\" is ")) << value;
    }
    // A member that is missing altogether, as opposed to the null value sent in the loop above;
    // both are refused.
    Json::Value noValue = knob("mivo.eq", 1, 0.5);
    noValue.removeMember("value");
    EXPECT_EQ(call("Fx.SetParameter", noValue), false);
    for (int i = 0; i < eq.paramCount(); ++i)
        EXPECT_EQ(eq.paramValueForIndex(i), before[static_cast<std::size_t>(i)]) << i;

    // A whole number written as 2.0 is the index 2.
    Json::Value whole = knob("mivo.eq", 0, 0.375);
    // Stored as a real number, unlike the int that knob() writes. Parameter 2 is a gain in dB, so
    // 0.375 lies well inside its range and arrives unchanged.
    whole["index"] = 2.0;
    EXPECT_EQ(call("Fx.SetParameter", whole), true);
    EXPECT_EQ(eq.paramValueForIndex(2), 0.375f);
    EXPECT_EQ(call("Fx.GetParameter", whole).asFloat(), 0.375f);
}

// A value the effect keeps in its physical unit is held to that range, not
// to 0..1: a band's frequency in Hz (20 Hz to 20 kHz), its gain in dB
// (+-24 dB, the knob's travel).
TEST_F(Fixture, SetParameterHoldsAPhysicalValueToItsOwnRange)
{
    BlockModel& eq = addBlock("mivo.eq");
    // Index 3 is a frequency and index 2 a gain. 5 Hz is raised to 20 and 1e9 lowered to 20000,
    // while -6.5 dB stays as it is, which a clamp to 0..1 would have turned into 0. The order
    // matters: the last row leaves the gain at 24 dB.
    const struct
    {
        int index;
        double sent;
        float stored;
    } values[] = {{3, 200.0, 200.0f}, {3, 1e9, 20000.0f}, {3, 5.0, 20.0f}, {2, -6.5, -6.5f}, {2, -1e9, -24.0f}, {2, 40.0, 24.0f}};
    for (const auto& [index, sent, stored] : values)
    {
        EXPECT_EQ(call("Fx.SetParameter", knob("mivo.eq", index, sent)), true) << sent;
        EXPECT_EQ(eq.paramValueForIndex(index), stored) << sent;
    }
    // Relies on the last row of the table, where 40 was held to 24, so the text shows the stored
    // value and not the one sent.
    EXPECT_EQ(call("Fx.GetParameterText", knob("mivo.eq", 2, 0)), "24.0dB");
}

TEST_F(Fixture, TheBluesPowerAmpsKnob13AlsoDrivesTheFirstTransformer)
{
    BlockModel& amp = addBlock("mivo.bluespoweramp");
    EXPECT_EQ(call("Fx.SetParameter", knob("mivo.bluespoweramp", 13, 0.3)), true); // no transformer yet
    EXPECT_EQ(amp.paramValueForIndex(13), 0.3f);

    // Two blocks with the same id, so that the test can tell the first transformer from any later
    // one: only the first follows the knob.
    BlockModel& first = addBlock("mivo.transformer");
    BlockModel& second = addBlock("mivo.transformer");
    const float secondBefore = second.paramValueForIndex(9);
    // 0.0012 has to reach both blocks unrounded; in thousandths it would shrink to 0.001.
    EXPECT_EQ(call("Fx.SetParameter", knob("mivo.bluespoweramp", 13, 0.0012)), true);
    EXPECT_EQ(amp.paramValueForIndex(13), 0.0012f);
    EXPECT_EQ(first.paramValueForIndex(9), 0.0012f);
    EXPECT_EQ(second.paramValueForIndex(9), secondBefore);

    // Any other knob of the power amp moves only itself.
    const float firstBefore = first.paramValueForIndex(9);
    // Index 9 is chosen because it is also the index of the transformer's driven parameter. A link
    // made by equal indices, and not from knob 13 alone, would move the transformer here.
    EXPECT_EQ(call("Fx.SetParameter", knob("mivo.bluespoweramp", 9, 0.7)), true);
    EXPECT_EQ(amp.paramValueForIndex(9), 0.7f);
    EXPECT_EQ(first.paramValueForIndex(9), firstBefore);
}

TEST_F(Fixture, AnAbsentBlockAnswersFalseOrNothing)
{
    // The chain is not empty, so the commands have a block to pass over and must not settle for
    // the wrong one.
    addBlock("mivo.eq");
    EXPECT_EQ(call("Fx.SetParameter", knob("mivo.preamp", 1, 0.5)), false);
    EXPECT_EQ(call("Fx.SetParameter", Json::Value()), false); // no "id" names no block
    for (const char* command : {"Fx.IsActive", "Fx.GetParameter", "Fx.GetParameters", "Fx.Name", "Fx.IsSelected",
                                "Fx.GetNumParameters", "Fx.GetFFTData", "Fx.GetBinaryData", "Fx.GetParameterText"})
        EXPECT_TRUE(call(command, knob("mivo.preamp", 0, 0)).isNull()) << command;
    // This command takes a position in the chain, not a block id. With a single block, 0 is the
    // only valid position.
    EXPECT_TRUE(call("Fx.Id", params("index", 1)).isNull());
    EXPECT_TRUE(call("Fx.Id", params("index", -1)).isNull());
    EXPECT_EQ(call("Fx.Id", params("index", 0)), "mivo.eq");
}

TEST_F(Fixture, TheHostHearsThePanelIndexOfMappedKnobsOnly)
{
    addBlock("mivo.eq");
    Json::Value panel(Json::objectValue);
    panel["elements"]["items"] = Json::Value(Json::arrayValue);
    // The preamp control fills position 0 although no such block is in the chain, which puts the
    // equalizer's knob 1 at panel index 1, the index the host is expected to hear.
    for (const auto& [block, param] : {std::pair<const char*, const char*>{"mivo.preamp", "0"}, {"mivo.eq", "1"}})
    {
        Json::Value control(Json::objectValue);
        control["indexID"] = block;
        control["paramID"] = param;
        panel["elements"]["items"].append(control);
    }
    processor.GetAppModel().project()->amp2()->panel()->deserializeJson(panel);
    HostListener host;
    // Attached only after the panel is loaded, so nothing from the setup is heard, and removed
    // again before the assertions because the listener is a local object.
    processor.addListener(&host);
    call("Fx.SetParameter", knob("mivo.eq", 1, 0.25));
    call("Fx.SetParameter", knob("mivo.eq", 0, 0.75)); // not on the panel
    processor.removeListener(&host);
    // Two knobs were set but only one is on the panel; the other changes the block without telling
    // the host.
    ASSERT_EQ(host.heard.size(), 1u);
    EXPECT_EQ(host.heard[0], std::make_pair(1, 0.25f));
}

TEST_F(Fixture, ACallerOnAnotherThreadWaitsForTheMessageThread)
{
    BlockModel& eq = addBlock("mivo.eq");
    Json::Value answer;
    bool ranOnMessageThread = false;
    std::atomic<bool> done{false};
    // "#1" is the property under which a change of parameter 1 is announced. The listener runs as
    // part of the change, so the thread it sees is the one that set the value.
    eq.onPropertyChange("#1", this, [&](const std::string&, void*, const VlmDictionary&, void*) {
        ranOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    });
    std::thread caller([&] {
        router.executeNativeCommand("Fx.SetParameter", knob("mivo.eq", 1, 0.125), answer);
        done = true;
    });
    // This thread is the message thread the caller is waiting for, so it has to keep pumping
    // messages. Joining straight away would leave each thread waiting for the other.
    EXPECT_TRUE(pumpUntil([&] { return done.load(); }));
    caller.join();
    // The listener holds a reference to a local variable, so it has to go before the test returns.
    eq.offPropertyChange(this);
    EXPECT_EQ(answer, true);
    EXPECT_TRUE(ranOnMessageThread);
    EXPECT_EQ(eq.paramValueForIndex(1), 0.125f);
}

TEST_F(Fixture, BlockStateCommands)
{
    BlockModel& eq = addBlock("mivo.eq");
    const Json::Value id = params("id", "mivo.eq");
    // Switched off first and then on again, so both answers are the result of a command and
    // neither is just the state a new block starts with.
    call("Fx.Deactivate", id);
    EXPECT_EQ(call("Fx.IsActive", id), false);
    EXPECT_FALSE(eq.isActive());
    call("Fx.Activate", id);
    EXPECT_EQ(call("Fx.IsActive", id), true);
    EXPECT_EQ(call("Fx.Name", id), eq.getStr("name"));
    EXPECT_EQ(call("Fx.GetNumParameters", id), eq.paramCount());
    const Json::Value values = call("Fx.GetParameters", id);
    // An assertion that stops the test, because the next line indexes into the array.
    ASSERT_EQ(static_cast<int>(values.size()), eq.paramCount());
    EXPECT_EQ(values[1].asFloat(), eq.paramValueForIndex(1));
    EXPECT_EQ(call("Fx.GetParameterText", knob("mivo.eq", 1, 0)), eq.paramValueString(1));
}

// An effect without parameters that passes its input and publishes fixed
// data: realtime data 7 {-inf, 1.5}, binary data 0 {0.5, NaN, 2}.
class PublishingFx : public FxCommon
{
public:
    int getNumParameters() override { return 0; }
    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& p) override
    {
        for (int c = 0; c < p.iChannels; ++c)
            std::copy(p.ppInputs[c], p.ppInputs[c] + p.iSamples, p.ppOutputs[c]);
    }
    // Sizes are in bytes: two floats for id 7, and 0 for any other id, meaning there is no data.
    int realtimeDataSize(int id) override { return id == 7 ? 2 * sizeof(float) : 0; }
    bool getRealtimeData(int id, void* buffer, int size) override
    {
        const float values[] = {-std::numeric_limits<float>::infinity(), 1.5f};
        return copyOut(id == 7, values, 2, buffer, size);
    }
    int getBinaryDataSize(int id) override { return id == 0 ? 3 * sizeof(float) : 0; }
    bool getBinaryData(int id, void* buffer, int size) override
    {
        const float values[] = {0.5f, std::numeric_limits<float>::quiet_NaN(), 2.0f};
        return copyOut(id == 0, values, 3, buffer, size);
    }

private:
    // Copies all the values or none: an unknown id, a missing buffer or one that is too small
    // leaves the buffer untouched. The cast to int keeps the comparison signed; against an
    // unsigned size_t a negative size would turn into a huge one and pass.
    static bool copyOut(bool known, const float* values, int count, void* buffer, int size)
    {
        if (!known || buffer == nullptr || size < count * static_cast<int>(sizeof(float)))
            return false;
        std::copy(values, values + count, static_cast<float*>(buffer));
        return true;
    }
};

TEST_F(Fixture, DataOfABlockWithoutParameters)
{
    // Has to outlive the block built from it, so it is declared before the block is added and the
    // chain is emptied at the end of the test.
    const auto registration = DSPLib::ScopedFxRegistration::of<PublishingFx>("test.publishing");
    addBlock("test.publishing");
    const Json::Value id = params("id", "test.publishing");
    // An empty array, not null: null is the answer for a block that is not in the chain, while
    // this one exists and merely has no parameters.
    EXPECT_EQ(call("Fx.GetParameters", id), Json::Value(Json::arrayValue));
    EXPECT_EQ(call("Fx.GetNumParameters", id), 0);
    // Negative infinity as the lowest finite float, NaN in binary data as 0.
    Json::Value realtime(Json::arrayValue);
    realtime.append(-3.4028234663852886e38);
    realtime.append(1.5);
    EXPECT_EQ(call("Fx.GetRealtimeData", knob("test.publishing", 7, 0)), realtime);
    // Answers with the first value of the data set that "index" names, and with 0.0 where that set
    // is empty, as for id 3 below.
    EXPECT_EQ(call("Fx.GetRealtimeFloatDataOfIndex", knob("test.publishing", 7, 0)), realtime[0]);
    EXPECT_EQ(call("Fx.GetRealtimeData", knob("test.publishing", 3, 0)), Json::Value(Json::arrayValue));
    EXPECT_EQ(call("Fx.GetRealtimeFloatDataOfIndex", knob("test.publishing", 3, 0)), 0.0);
    Json::Value binary(Json::arrayValue);
    for (double value : {0.5, 0.0, 2.0})
        binary.append(value);
    EXPECT_EQ(call("Fx.GetBinaryData", knob("test.publishing", 0, 0)), binary);
    EXPECT_TRUE(log.has("Fx.GetBinaryData, float Array Size= 3"));
    EXPECT_EQ(call("Fx.GetBinaryData", knob("test.publishing", 1, 0)), Json::Value(Json::arrayValue));
    clearChain(); // before the effect's registration goes
}

TEST_F(Fixture, TheSpectrumOfSilenceArrivesAsTheLowestFiniteFloat)
{
    addBlock("mivo.eq");
    const Json::Value id = params("id", "mivo.eq");
    EXPECT_EQ(call("Fx.GetFFTData", id), Json::Value(Json::arrayValue)); // nothing captured yet
    processor.setPlayConfigDetails(2, 2, 48000.0, 256);
    processor.prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> silence(2, 256);
    juce::MidiBuffer midi;
    // With one block in 11 kept, 12 blocks are sure to include a kept one wherever the count
    // starts.
    for (int block = 0; block < 12; ++block) // the engine keeps one output block of every 11
    {
        // processBlock writes its output into the same buffer, so the input has to be made silent
        // again each round.
        silence.clear();
        processor.processBlock(silence, midi);
    }
    const Json::Value spectrum = call("Fx.GetFFTData", id);
    ASSERT_EQ(spectrum.size(), 128u); // half the 256-sample block
    // Silence has a level of minus infinity in decibels, which JSON cannot carry as a number, so
    // every bin arrives as the lowest finite float. The assertion stops at the first wrong bin and
    // does not report all 128.
    for (const Json::Value& value : spectrum)
        ASSERT_EQ(value.asDouble(), -3.4028234663852886e38);
    // The same data through the other realtime commands.
    EXPECT_EQ(call("Fx.GetRealtimeData", knob("mivo.eq", FxNativeCommandHandler::kSpectrumDataId, 0)), spectrum);
    EXPECT_EQ(call("Fx.GetRealtimeFloatDataOfIndex", knob("mivo.eq", FxNativeCommandHandler::kSpectrumDataId, 0)),
              spectrum[0]);
}

} // namespace fx_commands_test
