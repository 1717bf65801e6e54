// The wrapper that creates and drives every effect.
#include "Core/FxCommon.h"
#include "Core/LibCommon.h"
#include "Lib/FxRegistry.h"
#include "Lib/MultiChannelFx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
// A single-channel test effect with two parameters, 16 bytes of data per
// instance (its instance number), and an output that shows which instance ran.
class ProbeFx : public FxCommon
{
public:
    // The counter is shared by every instance in the process and only rises, so serials follow the
    // order of creation. Their absolute values depend on which tests ran before, so the tests
    // compare serials with each other and never with a fixed number.
    static inline int created = 0;
    int serial = created++;
    float params[2] = {};
    std::vector<char> loaded;

    int getNumParameters() override { return 2; }
    void setParameter(int i, float v) override
    {
        if (i >= 0 && i < 2)
            params[i] = v;
    }
    float getParameter(int i) override { return (i >= 0 && i < 2) ? params[i] : 0.0f; }
    // Touches index 0 of the pointer arrays only, so the wrapper has to hand each instance arrays
    // that begin at that instance's own channel.
    void process(const ProcessParam& p) override
    {
        for (int s = 0; s < p.iSamples; ++s)
            p.ppOutputs[0][s] = p.ppInputs[0][s] + static_cast<float>(serial);
    }
    int realtimeDataSize(int id) override { return id == 5 ? 16 : 0; }
    bool getRealtimeData(int id, void* buffer, int size) override
    {
        if (id != 5 || size != 16)
            return false;
        // memset stores the low byte of serial 16 times, so one instance's data is a run of equal
        // bytes and the border between two instances shows in a joined buffer.
        std::memset(buffer, serial, 16);
        return true;
    }
    bool setBinaryData(int id, void* data, int size) override
    {
        if (id != 1)
            return false;
        loaded.assign(static_cast<char*>(data), static_cast<char*>(data) + size);
        return true;
    }
};

// An all-channel effect that records the channel count it was given.
class StereoFx : public FxCommon
{
public:
    // Static, because the wrapper creates and owns the effect and the test has no pointer to the
    // instance.
    static inline int lastChannels = 0;
    int getNumParameters() override { return 0; }
    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& p) override { lastChannels = p.iChannels; }
};

class MultiChannelFxTest : public ::testing::Test
{
protected:
    // Registered for this suite only, so the registry's own tests see the table alone.
    static void SetUpTestSuite()
    {
        probe = DSPLib::ScopedFxRegistration::of<ProbeFx>("test.Probe");
        stereo = DSPLib::ScopedFxRegistration::of<StereoFx>("test.Stereo");
    }
    static void TearDownTestSuite()
    {
        // Dropped here rather than at program exit, which is when static pointers would otherwise
        // let go of the registrations.
        probe.reset();
        stereo.reset();
    }
    static inline std::unique_ptr<DSPLib::ScopedFxRegistration> probe;
    static inline std::unique_ptr<DSPLib::ScopedFxRegistration> stereo;
};

} // namespace

TEST_F(MultiChannelFxTest, UnknownIdThrowsInvalidFxid)
{
    // Caught by hand because the message is checked as well as the type; FAIL covers a constructor
    // that returns normally.
    try
    {
        DSPLib::MultiChannelFx fx("no.such.effect");
        FAIL() << "no exception";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "invalid fxid");
    }
}

TEST_F(MultiChannelFxTest, SecondChannelIsBroughtLevelWithTheFirst)
{
    DSPLib::MultiChannelFx fx("test.Probe");
    // Everything is set while only one instance exists, so the second one can show 0.3 only if
    // setChannels copies the state across.
    fx.setParameter(1, 0.3f);
    fx.setBpm(120.0f);
    fx.powerOn(true);
    fx.setChannels(2);
    EXPECT_EQ(fx.instanceCount(), 2);
    EXPECT_FLOAT_EQ(fx.getParameter(1, 1), 0.3f);
    EXPECT_EQ(fx.getParameter(0, 1), 0.0f);

    // With both instances present, a single call without an instance number has to reach each of
    // them.
    fx.setParameter(0, 0.7f);
    EXPECT_FLOAT_EQ(fx.getParameter(0, 0), 0.7f);
    EXPECT_FLOAT_EQ(fx.getParameter(0, 1), 0.7f);
    // Starts at the other value, so the check proves that the call wrote to it. The wrapper serves
    // all channels itself, even with one instance per channel inside.
    FxCapability cap = FxCapabilityPerChannel;
    fx.capability(cap);
    EXPECT_EQ(cap, FxCapabilityAllChannels);
    EXPECT_EQ(fx.bpm(), 120.0f);
}

TEST_F(MultiChannelFxTest, EachInstanceProcessesItsOwnChannel)
{
    DSPLib::MultiChannelFx fx("test.Probe");
    fx.setChannels(2);
    // Both channels carry the same input, so the outputs can differ only by the serial each
    // instance adds.
    float l[3] = {1, 1, 1}, r[3] = {1, 1, 1}, ol[3] = {}, orr[3] = {};
    float* ins[2] = {l, r};
    float* outs[2] = {ol, orr};
    fx.process({2, 3, ins, outs, ins});
    // The second instance was created after the first: its serial is one higher.
    EXPECT_EQ(orr[0] - ol[0], 1.0f);
}

TEST_F(MultiChannelFxTest, LoweringChannelsDropsInstanceAndItsData)
{
    DSPLib::MultiChannelFx fx("test.Probe");
    fx.setChannels(2);
    char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(fx.setBinaryData(1, data, 8));
    // The second instance that receives this value is dropped below. Its replacement can read 0.4
    // only by copying it from the surviving first instance.
    fx.setParameter(0, 0.4f);
    fx.setChannels(1);
    EXPECT_EQ(fx.instanceCount(), 1);
    fx.setChannels(2);
    EXPECT_FLOAT_EQ(fx.getParameter(0, 1), 0.4f);
    // The second argument picks one instance, so the answer is 16 and not the 32 of both together.
    EXPECT_EQ(fx.realtimeDataSize(5, 1), 16);
    EXPECT_THROW(fx.setChannels(3), std::invalid_argument);
    EXPECT_THROW(fx.setChannels(0), std::invalid_argument);
}

TEST_F(MultiChannelFxTest, DataOfInstancesIsConcatenatedInOrder)
{
    DSPLib::MultiChannelFx fx("test.Probe");
    fx.setChannels(2);
    // Asserted rather than expected, since the calls below rely on 2 x 16 bytes filling the buffer
    // exactly.
    ASSERT_EQ(fx.realtimeDataSize(5), 32);
    EXPECT_EQ(fx.realtimeDataSize(6), 0);
    unsigned char buffer[32] = {};
    ASSERT_TRUE(fx.getRealtimeData(5, buffer, 32));
    // Bytes 0 to 15 come from the first instance and 16 to 31 from the second, whose serial is one
    // higher. This needs serials below 256, as only the low byte is stored.
    EXPECT_EQ(buffer[15] + 1, buffer[16]);
    EXPECT_EQ(buffer[0], buffer[15]);
    // A buffer of the wrong length is refused rather than overrun.
    EXPECT_FALSE(fx.getRealtimeData(5, buffer, 16));
    EXPECT_FALSE(fx.getBinaryData(9, buffer, 0));
}

TEST_F(MultiChannelFxTest, AllChannelEffectKeepsOneInstance)
{
    DSPLib::MultiChannelFx fx("test.Stereo");
    fx.setChannels(2);
    EXPECT_EQ(fx.instanceCount(), 1);
    float a[2] = {}, b[2] = {};
    float* chans[2] = {a, b};
    fx.process({2, 2, chans, chans, chans});
    EXPECT_EQ(StereoFx::lastChannels, 2);
}

TEST_F(MultiChannelFxTest, DummyPassesEveryChannelBeforeAndAfterPowerOn)
{
    DSPLib::MultiChannelFx fx("Dummy");
    fx.setChannels(2);
    fx.setSampleRate(44100);
    EXPECT_EQ(fx.getNumParameters(), 64);
    EXPECT_EQ(fx.getParameterName(12), L"12");
    fx.setParameter(63, 0.5f);
    EXPECT_EQ(fx.getParameter(63), 0.5f);
    // The order matters: the first pass runs before any powerOn, the second on the same wrapper
    // after it.
    for (bool power : {false, true})
    {
        if (power)
            fx.powerOn(true);
        float l[4] = {0.1f, 0.2f, 0.3f, 0.4f}, r[4] = {-1, -2, -3, -4}, ol[4] = {}, orr[4] = {};
        float* ins[2] = {l, r};
        float* outs[2] = {ol, orr};
        fx.process({2, 4, ins, outs, ins});
        EXPECT_EQ(std::memcmp(l, ol, sizeof l), 0);
        EXPECT_EQ(std::memcmp(r, orr, sizeof r), 0);
    }
}

TEST_F(MultiChannelFxTest, NewWrapperPassesBothChannelsUnchangedUntilSwitchedOn)
{
    // Every registered effect, made as the engine makes a block: two channels,
    // then the rate. Before the first powerOn each channel is a plain copy of
    // its input, in every block, not only once a fade has run out.
    constexpr int kSamples = 64;
    // Process-wide state, saved before the loop sets 48 kHz and put back at the end, so later
    // tests find the rate they expect.
    const float savedRate = LibCommon::sampleRate;
    for (const std::string& id : DSPLib::GetFxIds())
    {
        // Matches the prefix only at position 0. The suite's own effects cannot pass this test:
        // one adds its serial to the input and the other writes no output.
        if (id.rfind("test.", 0) == 0)
            continue;
        DSPLib::MultiChannelFx fx(id);
        fx.setChannels(2);
        fx.setSampleRate(48000.0f);
        for (int block = 0; block < 10; ++block)
        {
            float in[2][kSamples], out[2][kSamples];
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < kSamples; ++i)
                {
                    // The phase runs on across blocks, and channel 1 has twice the frequency of
                    // channel 0, so swapped channels or a repeated block would show.
                    in[c][i] = 0.4f * std::sin(0.05f * static_cast<float>((c + 1) * (block * kSamples + i)));
                    out[c][i] = 0.0f;
                }
            float* ins[2] = {in[0], in[1]};
            float* outs[2] = {out[0], out[1]};
            float* sides[2] = {in[0], in[1]};
            fx.process({2, kSamples, ins, outs, sides});
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(std::memcmp(in[c], out[c], sizeof out[c]), 0)
                    << id << ", block " << block << ", channel " << c;
        }
    }
    LibCommon::sampleRate = savedRate;
}
