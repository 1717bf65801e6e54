// Effects that run their two channels together: the stereo output through
// the wrapper must be, to the bit, what two separate single-channel
// instances give, whatever each channel's settings, power state and input.
#include "Core/DecoratorFx.h"
#include "Core/FxBase.h"
#include "Core/LibCommon.h"
#include "Lib/FxRegistry.h"
#include "Lib/MultiChannelFx.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"
#include "mivoAmp/AmpChoices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace channelpairing
{
constexpr float kRates[] = {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f};

// Block lengths a host may send one after the other: single samples, odd
// lengths, the chunk length and either side of it, longer than a chunk.
constexpr int kBlocks[] = {1, 64, 7, 512, 513, 333, 1, 1024, 31, 511, 2, 1200, 64, 97};
constexpr int kBlockCount = static_cast<int>(sizeof(kBlocks) / sizeof(kBlocks[0]));

// Something that happens before block `at`.
struct Event
{
    enum Kind
    {
        Move,       // setParameter(index, value) on `channel` only
        PowerOff,   // both channels
        PowerOn,    // both channels
        Infinity,   // one non-finite sample in `channel`'s input
        AddChannel, // the second channel joins (until then the effect is mono)
    };
    int at;
    Kind kind;
    int channel = 0;
    int index = 0;
    float value = 0.0f;
};

struct PairingCase
{
    const char* fxid;
    std::vector<Event> events;
    int warmUp = 0; // samples played (in 4096-sample blocks) before the first event
};

std::vector<PairingCase> cases()
{
    using E = Event;
    // mivo.preamp: 0 PreLowOn, 9 Bright, 11 TubeA, 12 TubeB, 13 Gain, 16 LowCut, 17 HighCut.
    const std::vector<Event> preamp = {
        {0, E::Move, 1, 13, 0.9f},  {1, E::Move, 0, 9, 1.0f},   {2, E::Move, 1, 0, 1.0f},
        {3, E::Move, 1, 17, 0.1f},  {4, E::Infinity, 0},        {5, E::Move, 0, 12, 0.4f},
        {6, E::PowerOff},           {8, E::PowerOn},            {9, E::Move, 0, 0, 1.0f},
        {10, E::Move, 1, 16, 0.9f}, {11, E::Infinity, 1},       {12, E::Move, 0, 11, 0.6f},
    };
    // A second channel joining while the first plays (1358 samples in at
    // the lowest rate, 846 at the others: mid-chunk for the power amps'
    // 32-sample glide chunks): its fade-in runs while the first one's output
    // is steady.
    const std::vector<Event> joining = {
        {6, E::AddChannel},
        {9, E::Move, 1, 13, 0.2f},
        {11, E::Move, 0, 13, 0.8f},
    };
    // mivo.poweramp: 0 Topology, 2 Master, 4 PowerTube, 5 Drive, 10 Bias,
    // 11 PresenceMode (the vintage shelf below 0.5), 13 Presence, 14 Depth.
    const std::vector<Event> poweramp = {
        {0, E::Move, 1, 0, 0.9f},   {1, E::Move, 0, 14, 1.0f},  {2, E::Move, 1, 11, 0.0f},
        {3, E::Move, 1, 10, 0.9f},  {4, E::Infinity, 1},        {5, E::Move, 0, 13, 0.1f},
        {6, E::PowerOff},           {8, E::PowerOn},            {9, E::Move, 0, 4, 0.6f},
        {10, E::Move, 1, 2, 0.2f},  {11, E::Infinity, 0},       {12, E::Move, 0, 5, 0.9f},
    };
    // After every glide has come to rest, one channel's settings move: its
    // glides step chunk by chunk while the other's chain runs whole blocks.
    const std::vector<Event> powerampOneGliding = {
        {0, E::Move, 1, 14, 1.0f},
        {3, E::Move, 0, 0, 0.9f},
        {5, E::Move, 1, 10, 0.2f},
        {9, E::Move, 0, 13, 0.8f},
    };
    // The voicings' own tables differ; the switches among these indices
    // (bright, boost, high pass, diode, depth, scoop, clean blend) turn
    // sections on in one channel only.
    const std::vector<Event> variant = {
        {0, E::Move, 1, 0, 0.9f},   {1, E::Move, 1, 7, 1.0f},   {2, E::Move, 0, 2, 0.3f},
        {3, E::Move, 1, 11, 1.0f},  {4, E::Infinity, 0},        {5, E::Move, 1, 3, 0.7f},
        {6, E::PowerOff},           {8, E::PowerOn},            {9, E::Move, 0, 4, 0.8f},
        {10, E::Move, 1, 10, 1.0f}, {10, E::Move, 0, 13, 1.0f}, {11, E::Move, 1, 1, 0.1f},
        {12, E::Move, 1, 15, 1.0f}, {13, E::Move, 0, 5, 0.9f},
    };
    // mivo.transformer: 0 RectifierType (tube below 0.5), 2 InputLevel,
    // 6 Threshold, 7 OutputLevel, 8 TransformerType, 10 LimiterThreshold.
    const std::vector<Event> transformer = {
        {0, E::Move, 1, 0, 0.0f},   {1, E::Move, 0, 6, 0.1f},  {2, E::Move, 1, 8, 0.6f},
        {3, E::Move, 0, 10, 0.9f},  {4, E::Infinity, 1},       {5, E::Move, 1, 2, 0.9f},
        {6, E::PowerOff},           {8, E::PowerOn},           {9, E::Move, 0, 7, 0.2f},
        {11, E::Infinity, 0},       {12, E::Move, 0, 0, 0.0f},
    };
    // The two-microphone cabinets: 0 Cabinet, 4 Mic1Type, 5 Mic1Level,
    // 10 Mic2Type, 12 Mic2Mute, 13 Mic2X. Microphone 2 comes on in one
    // channel, then in the other with another type; muted, it rests once
    // silent; unmuted, it starts again.
    const std::vector<Event> cabinet = {
        {0, E::Move, 1, 10, 0.5f},  {2, E::Move, 0, 10, 0.7f},  {3, E::Move, 1, 12, 1.0f},
        {4, E::Infinity, 0},        {5, E::Move, 0, 13, 0.9f},  {6, E::PowerOff},
        {8, E::PowerOn},            {9, E::Move, 1, 12, 0.0f},  {10, E::Move, 0, 0, 0.4f},
        {11, E::Infinity, 1},       {12, E::Move, 1, 4, 0.6f},  {13, E::Move, 0, 5, 0.2f},
    };
    // mivo.tonestack through its renumbering wrapper: 0 type code; a table
    // model's 1 bass, 2 mid; the peaking bands' 1 low gain, 5 high gain. The
    // channels run different models, a model with its extra peak against
    // one without, then the peaking bands in one channel and in both.
    const auto code = [](int k) { return ampchoice::codeValue(k); };
    const std::vector<Event> tonestack = {
        {0, E::Move, 1, 0, code(3)},   {1, E::Move, 1, 2, 0.9f},      {2, E::Move, 0, 0, code(14)},
        {3, E::Move, 0, 1, 0.8f},      {4, E::Infinity, 0},           {5, E::Move, 1, 0, code(14)},
        {6, E::PowerOff},              {8, E::PowerOn},               {9, E::Move, 1, 5, 0.1f},
        {10, E::Move, 0, 0, code(1)},  {10, E::Move, 1, 0, code(4)},  {11, E::Infinity, 1},
        {12, E::Move, 0, 1, 0.3f},     {13, E::Move, 1, 0, code(3)},  {13, E::Move, 1, 2, 0.2f},
    };
    // The third-generation spring (TRV.63Spring): 0 Decay, 1 Mix, 2 Tone. One
    // channel's glides move while the other's have settled; a non-finite
    // sample restarts one channel's broken states only.
    const std::vector<Event> spring = {
        {0, E::Move, 1, 1, 0.9f},  {2, E::Move, 0, 0, 0.1f},  {3, E::Move, 1, 2, 0.2f},
        {4, E::Infinity, 0},       {5, E::Move, 0, 1, 0.3f},  {6, E::PowerOff},
        {8, E::PowerOn},           {9, E::Move, 1, 0, 1.0f},  {11, E::Infinity, 1},
        {12, E::Move, 0, 2, 0.9f},
    };
    const std::vector<Event> springJoining = {
        {6, E::AddChannel},
        {9, E::Move, 1, 1, 0.2f},
        {11, E::Move, 0, 0, 0.8f},
    };
    return {
        {"TRV.63Spring", spring},
        {"TRV.63Spring", springJoining},
        {"mivo.tonestack", tonestack},
        {"mivo.tonestack", joining},
        {"mivo.preamp", preamp},
        {"mivo.cab2", cabinet},
        {"mivo.cab2celestion", cabinet},
        {"mivo.cab2", joining},
        {"mivo.transformer", transformer},
        {"mivo.transformer", joining},
        {"mivo.preamp", joining},
        {"mivo.poweramp", poweramp},
        {"mivo.poweramp", powerampOneGliding, 240000},
        {"mivo.glassypoweramp", variant},
        {"mivo.crunchpoweramp", variant},
        {"mivo.metalpoweramp", variant},
        {"mivo.basspoweramp", variant},
        {"mivo.bluespoweramp", variant},
        {"mivo.bluespoweramp", powerampOneGliding, 240000},
        {"mivo.poweramp", joining},
        {"mivo.glassypreamp", variant},
        {"mivo.crunchpreamp", variant},
        {"mivo.metalpreamp", variant},
        {"mivo.basspreamp", variant},
        {"mivo.bluespreamp", variant},
    };
}

// The stereo wrapper, and the reference: one mono wrapper per channel.
struct Rig
{
    std::unique_ptr<DSPLib::MultiChannelFx> stereo;
    std::unique_ptr<DSPLib::MultiChannelFx> mono[2];
    bool joined = false;

    Rig(const char* fxid, bool startStereo)
    {
        stereo = std::make_unique<DSPLib::MultiChannelFx>(fxid);
        stereo->setChannels(startStereo ? 2 : 1);
        stereo->powerOn(true);
        mono[0] = std::make_unique<DSPLib::MultiChannelFx>(fxid);
        mono[0]->powerOn(true);
        if (startStereo)
            addReferenceChannel();
        joined = startStereo;
    }

    void addReferenceChannel()
    {
        // As the wrapper makes its new instance: instance 0's values, then on.
        mono[1] = std::make_unique<DSPLib::MultiChannelFx>(stereo->fxid());
        for (int i = 0; i < mono[0]->getNumParameters(); ++i)
            mono[1]->setParameter(i, mono[0]->getParameter(i));
        mono[1]->powerOn(true);
    }

    void apply(const Event& e)
    {
        switch (e.kind)
        {
        case Event::Move:
            stereo->setParameter(e.index, e.value, e.channel);
            if (mono[e.channel])
                mono[e.channel]->setParameter(e.index, e.value);
            break;
        case Event::PowerOff:
        case Event::PowerOn:
            stereo->powerOn(e.kind == Event::PowerOn);
            for (auto& m : mono)
                m->powerOn(e.kind == Event::PowerOn);
            break;
        case Event::AddChannel:
            stereo->setChannels(2);
            addReferenceChannel();
            joined = true;
            break;
        case Event::Infinity: break;
        }
    }
};

void process(DSPLib::MultiChannelFx& fx, float** in, float** out, int channels, int n)
{
    IFxCommon::ProcessParam p;
    p.iChannels = channels;
    p.iSamples = n;
    p.ppInputs = in;
    p.ppOutputs = out;
    p.ppSideChainInputs = nullptr;
    fx.process(p);
}

void runCase(const PairingCase& pc, float rate)
{
    testsupport::RateScope scope(rate);
    bool startStereo = true;
    for (const Event& e : pc.events)
        startStereo = startStereo && e.kind != Event::AddChannel;
    Rig rig(pc.fxid, startStereo);

    int total = 0;
    for (int b : kBlocks)
        total += b;
    // Two different signals, loud enough to drive the tubes.
    const auto left = testsupport::uniformNoise(total, 0.8f, 11);
    const auto right = testsupport::uniformNoise(total, 0.5f, 12);

    constexpr int kWarmBlock = 4096;
    const int warmBlocks = (pc.warmUp + kWarmBlock - 1) / kWarmBlock;
    int at = 0;
    for (int block = -warmBlocks; block < kBlockCount; ++block)
    {
        // The warm-up replays the start of the signals.
        if (block == 0 || block < 0)
            at = 0;
        const int n = block < 0 ? kWarmBlock : kBlocks[block];
        std::vector<float> inL(left.begin() + at, left.begin() + at + n);
        std::vector<float> inR(right.begin() + at, right.begin() + at + n);
        for (const Event& e : pc.events)
        {
            if (e.at != block)
                continue;
            rig.apply(e);
            if (e.kind == Event::Infinity)
                (e.channel == 0 ? inL : inR)[static_cast<size_t>(n / 2)] = std::numeric_limits<float>::infinity();
        }
        // The reference channels on copies (the chains may write into their input).
        std::vector<float> refInL = inL, refInR = inR, refL(n), refR(n);
        float* refIn0[1] = {refInL.data()};
        float* refOut0[1] = {refL.data()};
        process(*rig.mono[0], refIn0, refOut0, 1, n);
        std::vector<float> gotL(n), gotR(n);
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {gotL.data(), gotR.data()};
        if (rig.joined)
        {
            float* refIn1[1] = {refInR.data()};
            float* refOut1[1] = {refR.data()};
            process(*rig.mono[1], refIn1, refOut1, 1, n);
        }
        else
        {
            refR = inR; // channels beyond the instances pass through
        }
        process(*rig.stereo, in, out, 2, n);
        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ(refL[i], gotL[i]) << pc.fxid << " at " << rate << " Hz, block " << block << ", left " << i;
            ASSERT_EQ(refR[i], gotR[i]) << pc.fxid << " at " << rate << " Hz, block " << block << ", right " << i;
        }
        at += n;
    }
}

// A paired effect of its own, to see which path the wrapper takes.
constexpr ParameterRow kProbeRows[1] = {{nullptr, 0.0f, law::tenths()}};

class PairProbe : public FxBase
{
public:
    static inline int pairedChunks = 0;
    static inline int singleChunks = 0;
    PairProbe() : FxBase(kProbeRows, 1) { start(); }
    bool pairsChannels() const override { return true; }

protected:
    void applyParameter(int, float) override {}
    void processChannel(float* in, float* out, int n) override
    {
        ++singleChunks;
        for (int i = 0; i < n; ++i)
            out[i] = 2.0f * in[i];
    }
    void processChannelPair(FxBase& right, float* inL, float* inR, float* outL, float* outR, int n) override
    {
        ++pairedChunks;
        --singleChunks;
        --singleChunks;
        FxBase::processChannelPair(right, inL, inR, outL, outR, n);
    }
};

// The probe behind a decorator that changes only its face, and behind one
// that changes its processing too (and so must not be bypassed).
class FaceOfPairProbe : public DSPLib::DecoratorFx
{
public:
    FaceOfPairProbe() : DSPLib::DecoratorFx(new PairProbe(), true) {}
};

class ProcessingAroundPairProbe : public DSPLib::DecoratorFx
{
public:
    ProcessingAroundPairProbe() : DSPLib::DecoratorFx(new PairProbe(), true) {}
    IFxCommon* signalEffect() override { return this; }
};

class ChannelPairingProbe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PairProbe::pairedChunks = 0;
        PairProbe::singleChunks = 0;
        registrations.push_back(DSPLib::ScopedFxRegistration::of<PairProbe>("test.PairProbe"));
        registrations.push_back(DSPLib::ScopedFxRegistration::of<FaceOfPairProbe>("test.FaceOfPairProbe"));
        registrations.push_back(
            DSPLib::ScopedFxRegistration::of<ProcessingAroundPairProbe>("test.ProcessingAroundPairProbe"));
    }
    void TearDown() override { registrations.clear(); }
    std::vector<std::unique_ptr<DSPLib::ScopedFxRegistration>> registrations;
};
} // namespace channelpairing

using namespace channelpairing;

TEST(ChannelPairing, StereoEqualsTwoSeparateInstancesToTheBit)
{
    for (const PairingCase& pc : cases())
        for (float rate : kRates)
        {
            SCOPED_TRACE(std::string(pc.fxid) + " at " + std::to_string(rate));
            runCase(pc, rate);
            if (HasFatalFailure())
                return;
        }
}

// The wrapper runs the two channels together exactly when it can: two
// instances, two distinct channel buffers each way, both instances playing.
TEST_F(ChannelPairingProbe, PairsOnlyDistinctBuffersOfTwoPlayingInstances)
{
    testsupport::RateScope scope(48000.0f);
    DSPLib::MultiChannelFx fx("test.PairProbe");
    fx.setChannels(2);
    fx.powerOn(true);
    std::vector<float> a(600, 1.0f), b(600, 3.0f), c(600), d(600);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {c.data(), d.data()};
    process(fx, in, out, 2, 600); // the power switch (the rate's 3 ms fades and more)
    PairProbe::pairedChunks = 0;
    PairProbe::singleChunks = 0;
    process(fx, in, out, 2, 600); // two chunks
    EXPECT_EQ(PairProbe::pairedChunks, 2);
    EXPECT_EQ(PairProbe::singleChunks, 0);

    // One buffer serving both channels' input: one channel after the other.
    float* shared[2] = {a.data(), a.data()};
    process(fx, shared, out, 2, 100);
    EXPECT_EQ(PairProbe::pairedChunks, 2);
    EXPECT_EQ(PairProbe::singleChunks, 2);

    // A mono block: the first instance alone.
    process(fx, in, out, 1, 100);
    EXPECT_EQ(PairProbe::pairedChunks, 2);
    EXPECT_EQ(PairProbe::singleChunks, 3);

    // Back to one instance: nothing to pair.
    fx.setChannels(1);
    process(fx, in, out, 2, 100);
    EXPECT_EQ(PairProbe::pairedChunks, 2);
    EXPECT_EQ(PairProbe::singleChunks, 4);
    EXPECT_EQ(d[50], b[50]); // the second channel passes through
}

// A decorator that changes only the face passes pairing through to the
// effect it wraps; one that answers for its own processing is not bypassed.
TEST_F(ChannelPairingProbe, PairsThroughADecoratorThatChangesOnlyTheFace)
{
    testsupport::RateScope scope(48000.0f);
    struct Case
    {
        const char* fxid;
        int pairedChunks;
    };
    for (const Case k : {Case{"test.FaceOfPairProbe", 2}, Case{"test.ProcessingAroundPairProbe", 0}})
    {
        DSPLib::MultiChannelFx fx(k.fxid);
        fx.setChannels(2);
        fx.powerOn(true);
        std::vector<float> a(600, 1.0f), b(600, 3.0f), c(600), d(600);
        float* in[2] = {a.data(), b.data()};
        float* out[2] = {c.data(), d.data()};
        process(fx, in, out, 2, 600); // past the power switch
        PairProbe::pairedChunks = 0;
        PairProbe::singleChunks = 0;
        process(fx, in, out, 2, 600);
        EXPECT_EQ(PairProbe::pairedChunks, k.pairedChunks) << k.fxid;
        EXPECT_EQ(PairProbe::singleChunks, 4 - 2 * k.pairedChunks) << k.fxid;
        EXPECT_EQ(c[599], 2.0f) << k.fxid;
        EXPECT_EQ(d[599], 6.0f) << k.fxid;
    }
}

// A new second instance fades in while the first plays on: only the first
// one's chain runs during the other's silence, and the channels keep their
// own ramps.
TEST_F(ChannelPairingProbe, EachInstanceKeepsItsOwnFade)
{
    testsupport::RateScope scope(48000.0f);
    DSPLib::MultiChannelFx fx("test.PairProbe");
    fx.powerOn(true);
    std::vector<float> a(400, 1.0f), b(400, 1.0f), c(400), d(400);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {c.data(), d.data()};
    // Past the first instance's switch: 3 ms out, then (next block) 3 ms in.
    process(fx, in, out, 1, 400);
    process(fx, in, out, 1, 400);
    fx.setChannels(2);
    a.assign(400, 1.0f);
    b.assign(400, 1.0f);
    process(fx, in, out, 2, 400);
    // The first channel plays steady; the second is still switching (the
    // bypassed signal faded out, then silence): its chain does not run yet.
    EXPECT_EQ(c, std::vector<float>(400, 2.0f));
    EXPECT_EQ(d[399], 0.0f);
    EXPECT_EQ(PairProbe::pairedChunks, 0);
    // Both play: together, the second channel ramping up from silence.
    a.assign(400, 1.0f);
    b.assign(400, 1.0f);
    process(fx, in, out, 2, 400);
    EXPECT_EQ(PairProbe::pairedChunks, 1);
    EXPECT_EQ(c, std::vector<float>(400, 2.0f));
    EXPECT_EQ(d[0], 0.0f);
    EXPECT_EQ(d[399], 2.0f);
}
