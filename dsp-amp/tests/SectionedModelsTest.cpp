// The sectioned models: the three section switches once, then a table of each
// model's facts (parameter count, output gain with every section off).
#include "Amp/ampGuitarTRV/ampENGLBrannTRV.h"
#include "Amp/ampGuitarTRV/ampENGLOrloTRV.h"
#include "Amp/ampGuitarTRV/ampEvhBrannTRV.h"
#include "Amp/ampGuitarTRV/ampJC120OrloTRV.h"
#include "Amp/ampGuitarTRV/ampRectifierTeskTRV.h"
#include "Amp/ampGuitarTRV/ampTwinTeskTRV.h"
#include "FixedAmpTestSupport.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace sectioned_models_test
{
using testsupport::RateScope;
using namespace fixed_amp_support;

// One row per model. The row holds a factory instead of an amp, so each pass of the loop gets a
// fresh amp and nothing set on one model reaches the next.
struct SectionedFacts
{
    const char* name;
    std::function<std::unique_ptr<FixedAmpFrame>()> make;
    int parameters;
    float outputGain;
};

// The amp is built when the returned function is called, not when the table is filled, so it is
// constructed inside the calling test's RateScope.
template <typename Model>
std::function<std::unique_ptr<FixedAmpFrame>()> maker()
{
    return [] { return std::make_unique<Model>(); };
}

const std::vector<SectionedFacts>& models()
{
    static const std::vector<SectionedFacts> facts = {
        {"TRV.ENGLOrlo", maker<ampENGLOrloTRV>(), 11, 6.0f},
        {"TRV.ENGLBrann", maker<ampENGLBrannTRV>(), 10, 14.0f},
        {"TRV.EvhBrann", maker<ampEvhBrannTRV>(), 11, 24.0f},
        {"TRV.JC120Orlo", maker<ampJC120OrloTRV>(), 9, 8.0f},
        {"TRV.RectifierTesk", maker<ampRectifierTeskTRV>(), 12, 6.0f},
        {"TRV.TwinTesk", maker<ampTwinTeskTRV>(), 10, 4.0f},
    };
    return facts;
}

// The pre, tone and power switches sit just before the last parameter.
int sectionSwitch(const FixedAmpFrame& amp, int section)
{
    // With a knobCount of 12, sections 0, 1 and 2 give indices 8, 9 and 10, and index 11 stays the
    // last parameter.
    return amp.data().knobCount - 4 + section;
}

// Asks the amp for each index, because the models differ in parameter count and so in where the
// switches sit.
void setSections(FixedAmpFrame& amp, float value)
{
    for (int s = 0; s < 3; ++s)
        amp.setParameter(sectionSwitch(amp, s), value);
}

std::vector<float> sine(int n)
{
    std::vector<float> x(static_cast<size_t>(n));
    // The 44100 here must match the RateScope of the callers, or the tone is no longer 440 Hz.
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] = 0.3f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / 44100.0));
    return x;
}

// After the switch-on fade: the last block only.
constexpr int kLength = 44100;
// The comparison covers indices 43844 to 44099; the samples before them may still carry the fade.
constexpr int kTail = 256;

TEST(SectionedModels, AllSectionsOffGiveTheInputTimesTheOutputGain)
{
    RateScope rate(44100.0f);
    const std::vector<float> in = sine(kLength);
    for (const SectionedFacts& m : models())
    {
        SCOPED_TRACE(m.name);
        auto amp = m.make();
        EXPECT_EQ(amp->getNumParameters(), m.parameters);
        EXPECT_EQ(amp->getParameterName(m.parameters - 1), L"Knob");
        // Read before any parameter is set, so this is the text of the value a new amp starts
        // with.
        EXPECT_EQ(amp->getParameterText(m.parameters - 1), L"10.0");
        setSections(*amp, 0.0f);
        const std::vector<float> out = run(*amp, in);
        // Compared for exact equality: with the sections off nothing but one float multiplication
        // by the output gain may touch a sample.
        for (int i = kLength - kTail; i < kLength; ++i)
            ASSERT_EQ(out[static_cast<size_t>(i)], in[static_cast<size_t>(i)] * m.outputGain) << i;
        // The sections on again change the sound.
        setSections(*amp, 1.0f);
        const std::vector<float> on = run(*amp, in);
        EXPECT_NE(on[kLength - 1], in[kLength - 1] * m.outputGain);
    }
}

TEST(SectionedModels, SectionSwitchesAreOnAboveOneHalf)
{
    RateScope rate(44100.0f);
    ampTwinTeskTRV amp;
    // The order must follow the offsets in sectionSwitch: 0 pre, 1 tone, 2 power.
    const Section sections[] = {Section::Pre, Section::Tone, Section::Power};
    for (int s = 0; s < 3; ++s)
    {
        // Exactly 0.5 still counts as off; the smallest step tried above it, 0.5001, is on.
        amp.setParameter(sectionSwitch(amp, s), 0.5f);
        EXPECT_FALSE(amp.sectionRuns(sections[s]));
        amp.setParameter(sectionSwitch(amp, s), 0.5001f);
        EXPECT_TRUE(amp.sectionRuns(sections[s]));
    }
    EXPECT_TRUE(amp.sectionRuns(Section::Always));
}

TEST(SectionedModels, KnobMovedWhileItsSectionIsOffStillUpdatesItsStage)
{
    RateScope rate(44100.0f);
    ampTwinTeskTRV amp;
    // The sections go off before the knobs move, so a stage that took new values only while
    // running would fail below.
    setSections(amp, 0.0f);
    amp.setParameter(twintesk::PreampVol, 0.9f);
    EXPECT_EQ(amp.preampKnob().knob(), 0.9f);
    amp.setParameter(twintesk::Master, 0.2f);
    // No audio is processed here, so the test reads the gain the taper is heading for, not one it
    // has reached.
    EXPECT_EQ(amp.masterTaper().targetGain(), taperGain(0, 0.2f));
}

TEST(SectionedModels, EachModelsOwnSwitches)
{
    RateScope rate(44100.0f);
    // "TRV.EvhBrann": lead from 0.5, with its tone stack row.
    ampEvhBrannTRV evh;
    // Parameter 6 includes its threshold: 0.5 is already on, unlike the section switches, where
    // 0.5 is off.
    evh.setParameter(6, 0.5f);
    EXPECT_TRUE(evh.switchOn());
    EXPECT_EQ(evh.tonestack().getType(), 2);
    evh.setParameter(6, 0.49f);
    EXPECT_FALSE(evh.switchOn());
    EXPECT_EQ(evh.tonestack().getType(), 1);

    // "TRV.TwinTesk": treble 0.95 reaches the stack as 1, its text stays "9.5".
    ampTwinTeskTRV twin;
    twin.setParameter(twintesk::Treble, 0.95f);
    Tonestack reference;
    reference.setType(6);
    // The third argument is the treble. The 0.6 values stand for the two knobs left untouched on
    // the twin, so this also pins their starting values.
    reference.setKnobs(0.6f, 0.6f, 1.0f);
    float got[kTonestackValues], want[kTonestackValues];
    twin.tonestack().getCoefficients(got);
    reference.getCoefficients(want);
    // Exact equality needs the stack to receive precisely 1.0 for treble; a value merely close to
    // it would shift the coefficients.
    for (int i = 0; i < kTonestackValues; ++i)
        EXPECT_EQ(got[i], want[i]);
    EXPECT_EQ(twin.getParameterText(twintesk::Treble), L"9.5");
    EXPECT_EQ(twin.getParameterName(twintesk::Master), L"Knob");

    ampENGLOrloTRV engl;
    EXPECT_EQ(engl.getParameterName(7), L"Knob");
}

TEST(SectionedModels, Jc120BrightShelvesEvenWithToneAndPowerOff)
{
    RateScope rate(44100.0f);
    const std::vector<float> in = sine(kLength);
    // The shelf needs the knob at its full 1.0; 0.99 must leave the signal alone.
    for (const auto& [bright, shelves] : {std::pair{0.99f, false}, {1.0f, true}})
    {
        SCOPED_TRACE(bright);
        ampJC120OrloTRV amp;
        // This turns the pre section off as well, so the shelf has to work without any of the
        // three.
        setSections(amp, 0.0f);
        amp.setParameter(0, bright);
        const std::vector<float> out = run(amp, in);
        // One check for both rows: at 0.99 the last sample must equal the input times 8 exactly,
        // at 1.0 it must differ.
        EXPECT_EQ(out[kLength - 1] != in[kLength - 1] * 8.0f, shelves);
    }
}
} // namespace sectioned_models_test
