// What sets each fixed guitar model apart on the shared frame: its knobs,
// switches, stack, cabinet and tables. The frame itself is checked once, in
// FixedAmpFrameTest.
#include "Amp/ampGuitar/ampAC30TB.h"
#include "Amp/ampGuitar/ampBassman.h"
#include "Amp/ampGuitar/ampDeluxe57.h"
#include "Amp/ampGuitar/ampDeluxe65.h"
#include "Amp/ampGuitar/ampDrZ.h"
#include "Amp/ampGuitar/ampJC120.h"
#include "Amp/ampGuitar/ampJC120Orlo.h"
#include "Amp/ampGuitar/ampTwin.h"
#include "Amp/ampGuitar/ampTwinTesk.h"
#include "Amp/ampGuitar/ampAD30.h"
#include "Amp/ampGuitar/ampBogner.h"
#include "Amp/ampGuitar/ampENGL.h"
#include "Amp/ampGuitar/ampENGLBrann.h"
#include "Amp/ampGuitar/ampENGLOrlo.h"
#include "Amp/ampGuitar/ampEVH.h"
#include "Amp/ampGuitar/ampEVHBrann.h"
#include "Amp/ampGuitar/ampGurusClean.h"
#include "Amp/ampGuitar/ampGurusCrunch.h"
#include "Amp/ampGuitar/ampGurusSexy.h"
#include "Amp/ampGuitar/ampHiwatt103.h"
#include "Amp/ampGuitar/ampJCM800.h"
#include "Amp/ampGuitar/ampJCM900.h"
#include "Amp/ampGuitar/ampLaneyGH50.h"
#include "Amp/ampGuitar/ampMatchlessDC30.h"
#include "Amp/ampGuitar/ampPlexi.h"
#include "Amp/ampGuitar/ampPlexiNewCtrl.h"
#include "Amp/ampGuitar/ampRectifier.h"
#include "Amp/ampGuitar/ampRectifierNewCtrl.h"
#include "Amp/ampGuitar/ampRectifierTesk.h"
#include "Amp/ampGuitar/ampTwinNewCtrl.h"
#include "FixedAmpTestSupport.h"
#include "TestSupport/RateScope.h"
#include "ampLib/CabDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fixed_amp_models_test
{
namespace
{
using testsupport::RateScope;
using namespace fixed_amp_support;

// The expected facts about one model, checked against a fresh instance. knobNames and defaults are
// parallel and follow the model's parameter index, so they must be equally long: the tests take
// the knob count from knobNames and use it to index defaults.
struct ModelFacts
{
    const char* name;
    // A factory rather than an instance, so a test can set the sample rate before the model
    // exists. The cabinet and knob tables a model takes depend on the rate it is constructed at.
    std::function<std::unique_ptr<FixedAmpFrame>()> make;
    std::vector<std::wstring> knobNames;
    std::vector<float> defaults;
    // Compared with the stack's getType() and also handed to stackAt() as the reference, so a
    // wrong number here fails two tests.
    int tonestackRow;
    // The row in the cabinet database's table for the running rate, as storedResponse() looks it
    // up.
    int cabinetRow;
    int cabinetTaps; // at 44100 Hz
    // The taper type given to taperGain(). It is compared only where a knob has the Master role,
    // so in a model without such a knob this number goes unchecked.
    int masterTaper;
};

// Wraps a model type as a factory, so that models of different classes fit in one table and run
// through the same loop.
template <typename Model>
std::function<std::unique_ptr<FixedAmpFrame>()> maker()
{
    // The lambda returns a unique_ptr to the concrete model, and std::function's declared return
    // type converts it to one to the frame. The caller owns the result, and two calls give two
    // independent models.
    return [] { return std::make_unique<Model>(); };
}

// Built on the first call and kept until the program ends, so the reference stays valid for the
// callers. Tests loop over it, so a new row is picked up by the knob, tone stack and silence tests
// without further code.
const std::vector<ModelFacts>& models()
{
    // Some real knobs are named "Knob", which is also the answer for an index out of range. The
    // JCM800 row lists seven names ending in "Knob", and index 7 reads "Knob" as well, so the name
    // alone cannot show where the parameters end. The count has to be checked too.
    static const std::vector<ModelFacts> facts = {
        {"Plexi", maker<ampPlexi>(), {L"Presence", L"Bass", L"Middle", L"Treble", L"Master", L"PreampVol"},
         {0.64f, 0.6f, 0.4f, 0.6f, 0.7f, 0.6f}, 1, 3, 512, 0},
        {"JCM800", maker<ampJCM800>(), {L"Presence", L"Bass", L"Middle", L"Treble", L"Master", L"PreampVol", L"Knob"},
         {0.64f, 0.6f, 0.4f, 0.7f, 0.7f, 0.7f, 0.0f}, 1, 20, 512, 3},
        {"JCM900", maker<ampJCM900>(), {L"Presence", L"Bass", L"Middle", L"Treble", L"Master", L"PreampVol"},
         {0.64f, 0.6f, 0.4f, 0.7f, 0.7f, 0.65f}, 1, 24, 513, 3},
        {"LaneyGH50", maker<ampLaneyGH50>(),
         {L"Presence", L"Bass", L"Middle", L"Treble", L"Master", L"PreampVol", L"Knob"},
         {0.64f, 0.6f, 0.4f, 0.7f, 0.7f, 0.6f, 1.0f}, 1, 3, 512, 3},
        {"Bogner", maker<ampBogner>(), {L"PreampVol", L"Treble", L"Middle", L"Bass", L"Presence", L"Master", L"Knob"},
         {0.6f, 0.7f, 0.3f, 0.6f, 0.5f, 0.7f, 0.0f}, 1, 25, 513, 3},
        {"Hiwatt103", maker<ampHiwatt103>(),
         {L"PreampVol", L"Bass", L"Treble", L"Middle", L"Master", L"Presence", L"Bright"},
         {0.6f, 0.6f, 0.7f, 0.4f, 0.7f, 0.64f, 0.0f}, 11, 39, 512, 3},
        {"Rectifier", maker<ampRectifier>(),
         {L"Master", L"Presence", L"Bass", L"Middle", L"Treble", L"PreampVol", L"Knob"},
         {0.7f, 0.6f, 0.6f, 0.2f, 0.7f, 0.6f, 1.0f}, 3, 12, 512, 0},
        {"BriskoDesktop.Plexi", maker<ampPlexiNewCtrl>(), {L"PreampVol", L"Treble", L"Middle", L"Bass", L"Master"},
         {0.6f, 0.6f, 0.4f, 0.6f, 0.7f}, 1, 3, 512, 0},
        {"BriskoDesktop.Rectifier", maker<ampRectifierNewCtrl>(),
         {L"PreampVol", L"Treble", L"Middle", L"Bass", L"Master"}, {0.6f, 0.7f, 0.2f, 0.6f, 0.7f}, 3, 12, 512, 0},
        {"BriskoDesktop.Twin", maker<ampTwinNewCtrl>(), {L"PreampVol", L"Treble", L"Middle", L"Bass", L"Knob"},
         {0.6f, 0.63f, 0.6f, 0.6f, 0.5f}, 6, 30, 512, 0},
        {"LeadChannel", maker<ampGurusClean>(),
         {L"PreampVol", L"Master", L"Bass", L"Middle", L"Treble", L"Lead", L"Freq", L"Presence"},
         {0.7f, 0.6f, 0.6f, 0.4f, 0.7f, 1.0f, 0.0f, 0.64f}, 1, 20, 512, 3},
        {"CrunchChannel", maker<ampGurusCrunch>(),
         {L"PreampVol", L"Master", L"Bass", L"Middle", L"Treble", L"Freq", L"Presence"},
         {0.7f, 0.4f, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f}, 1, 20, 512, 3},
        {"SexyChannel", maker<ampGurusSexy>(),
         {L"PreampVol", L"Master", L"Bass", L"Middle", L"Treble", L"Freq", L"Presence"},
         {0.7f, 0.4f, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f}, 1, 20, 512, 3},
        {"OrangeAD30", maker<ampAD30>(), {L"Master", L"Treble", L"Middle", L"Bass", L"PreampVol", L"Knob"},
         {0.7f, 0.7f, 0.4f, 0.6f, 0.6f, 1.0f}, 8, 25, 512, 3},
        {"AC Boost", maker<ampAC30TB>(), {L"PreampVol", L"Treble", L"Bass", L"Presence", L"Master", L"Boost Swtich"},
         {0.55f, 0.65f, 0.45f, 0.05f, 0.7f, 1.0f}, 4, 18, 512, 0},
        {"MatchlessDC30", maker<ampMatchlessDC30>(), {L"PreampVol", L"Bass", L"Treble", L"Presence", L"Master"},
         {0.6f, 0.6f, 0.7f, 0.1f, 0.6f}, 10, 38, 512, 3},
        {"EVH", maker<ampEVH>(), {L"PreampVol", L"Bass", L"Middle", L"Treble", L"Master", L"Presence", L"Knob"},
         {0.6f, 0.6f, 0.3f, 0.7f, 0.7f, 0.64f, 1.0f}, 2, 32, 513, 3},
        {"EvhBrann", maker<ampEVHBrann>(),
         {L"PreampVol", L"Bass", L"Middle", L"Treble", L"Master", L"Presence", L"Knob"},
         {0.6f, 0.6f, 0.3f, 0.7f, 0.7f, 0.64f, 1.0f}, 2, 20, 512, 3},
        {"RectifierTesk", maker<ampRectifierTesk>(),
         {L"Master", L"Presence", L"Bass", L"Middle", L"Treble", L"PreampVol", L"Knob", L"Knob"},
         {0.6f, 0.7f, 0.6f, 0.3f, 0.7f, 0.6f, 0.4f, 0.6f}, 3, 11, 512, 0},
        {"ENGL", maker<ampENGL>(), {L"PreampVol", L"Bass", L"Middle", L"Treble", L"Master", L"Presence"},
         {0.7f, 0.6f, 0.6f, 0.4f, 0.7f, 0.6f}, 12, 32, 512, 3},
        {"ENGLBrann", maker<ampENGLBrann>(), {L"PreampVol", L"Bass", L"Middle", L"Treble", L"Master", L"Presence"},
         {0.7f, 0.6f, 0.6f, 0.4f, 0.7f, 0.6f}, 12, 20, 512, 3},
        {"Twin", maker<ampTwin>(), {L"PreampVol", L"Treble", L"Middle", L"Bass", L"Knob"},
         {0.6f, 0.63f, 0.6f, 0.6f, 1.0f}, 6, 30, 512, 0},
        {"TwinTesk", maker<ampTwinTesk>(), {L"PreampVol", L"Bass", L"Middle", L"Treble", L"Knob", L"Knob"},
         {0.6f, 0.6f, 0.6f, 0.63f, 0.65f, 0.0f}, 6, 32, 512, 0},
        {"Deluxe65", maker<ampDeluxe65>(), {L"PreampVol", L"Treble", L"Bass", L"Knob"}, {0.6f, 0.7f, 0.4f, 0.0f}, 6,
         33, 512, 0},
        {"RolandJC120", maker<ampJC120>(), {L"Bright", L"PreampVol", L"Treble", L"Middle", L"Bass"},
         {0.0f, 0.6f, 0.4f, 0.8f, 0.6f}, 6, 23, 512, 0},
        {"JC120Orlo", maker<ampJC120Orlo>(), {L"Bright", L"PreampVol", L"Treble", L"Middle", L"Bass"},
         {0.0f, 0.6f, 0.4f, 0.8f, 0.6f}, 6, 28, 512, 0},
        {"DrZ", maker<ampDrZ>(), {L"Treble", L"Bass", L"PreampVol"}, {0.7f, 0.6f, 0.5f}, 13, 18, 512, 0},
        {"Bassman", maker<ampBassman>(), {L"Knob", L"Presence", L"Middle", L"Bass", L"Treble", L"PreampVol"},
         {1.0f, 0.4f, 0.8f, 0.6f, 0.6f, 0.7f}, 0, 19, 347, 0},
        {"Deluxe57", maker<ampDeluxe57>(), {L"Channel", L"Treble", L"Middle", L"Knob"}, {0.0f, 0.65f, 0.5f, 0.5f}, 5,
         27, 512, 0},
        {"ENGLOrlo", maker<ampENGLOrlo>(),
         {L"PreampVol", L"Bass", L"Middle", L"Treble", L"Presence", L"Master", L"Knob"},
         {0.6f, 0.6f, 0.25f, 0.6f, 0.7f, 0.7f, 1.0f}, 1, 12, 512, 3},
    };
    return facts;
}

// Gives the database's own pointer, and the tests compare it with the pointer the cabinet holds.
// They check which stored response is in use, not whether the samples agree: a copy with equal
// values would fail.
const float* storedResponse(int row, float rate)
{
    return CabDatabase::mainForRateIndex(CabDatabase::rateIndexOf(rate))[row].response;
}

// Magnitude of the DFT bin `bin` of x (a whole number of periods long).
double binMagnitude(const std::vector<float>& x, int bin)
{
    // The sums are not normalised: a sine of amplitude A over n samples gives A * n / 2, so
    // amplitude 1 over 4096 samples reads 2048. Callers should compare bins of the same signal
    // with each other rather than read absolute levels.
    double re = 0.0, im = 0.0;
    const double n = static_cast<double>(x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        // Over 4096 samples, bin 64 advances the phase by 2 pi / 64 per sample, which is a period
        // of 64 samples.
        const double phase = 2.0 * M_PI * bin * static_cast<double>(i) / n;
        re += x[i] * std::cos(phase);
        im -= x[i] * std::sin(phase);
    }
    // Combining the cosine and sine sums makes the result independent of the phase, so delays in
    // the amplifier chain do not matter.
    return std::hypot(re, im);
}

// A model with knob `index` set to `value`; a negative value keeps the default.
std::unique_ptr<FixedAmpFrame> madeWith(const std::function<std::unique_ptr<FixedAmpFrame>()>& make, int index,
                                        float value)
{
    auto amp = make();
    // Zero is a real switch position, so the mark for keeping the default has to be negative. The
    // index is then not used at all, which lets a row for a six-knob model leave it at 6.
    if (value >= 0.0f)
        amp->setParameter(index, value);
    return amp;
}

// The rate-scaled cabinet length: the same 11.6 ms of response at every rate.
int scaledTaps(float rate)
{
    // The cast cuts the fraction off: 32000 Hz gives 371.5 and so 371 taps, 96000 Hz gives 1114.56
    // and so 1114. Rounding to nearest would expect one tap more at both rates.
    return static_cast<int>(rate * 512.0f / 44100.0f);
}

} // namespace

// Holds each model's freshly built state against its row in models(), with nothing moved except
// one write past the last knob.
TEST(FixedAmpModels, KnobsStackCabinetAndMasterLaw)
{
    // The scope has to stand before the first model is made, since construction reads the running
    // rate. The taps in the table hold for 44100 Hz.
    RateScope rate(44100.0f);
    for (const ModelFacts& m : models())
    {
        SCOPED_TRACE(m.name);
        auto amp = m.make();
        const int count = static_cast<int>(m.knobNames.size());
        // An assertion rather than an expectation, because the loops below index by this count. A
        // mismatch ends the whole test, so the models after it are not looked at in that run.
        ASSERT_EQ(amp->getNumParameters(), count);
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ(amp->getParameterName(i), m.knobNames[static_cast<size_t>(i)]);
            EXPECT_EQ(amp->getParameter(i), m.defaults[static_cast<size_t>(i)]);
        }
        // The first index past the end: the name falls back to "Knob", the write is dropped and
        // the value reads 0. The written 0.9 differs from 0, so a write that was stored would
        // show.
        EXPECT_EQ(amp->getParameterName(count), L"Knob");
        amp->setParameter(count, 0.9f);
        EXPECT_EQ(amp->getParameter(count), 0.0f);
        EXPECT_EQ(amp->tonestack().getType(), m.tonestackRow);
        EXPECT_TRUE(amp->cabinet().isOn());
        // Pointer equality, so this also fails if the cabinet took the right row from another
        // rate's table.
        EXPECT_EQ(amp->cabinet().taps(), storedResponse(m.cabinetRow, 44100.0f));
        EXPECT_EQ(amp->cabinet().firLength(), m.cabinetTaps);
        for (int i = 0; i < count; ++i)
        {
            // Found by role, not by name, so the check does not depend on where the model places
            // the knob or what it calls it. A model with no Master role passes through the loop
            // without a comparison.
            if (amp->data().roles[i] == KnobRole::Master)
            {
                // The target gain is read because the applied one may still be gliding towards it:
                // no audio has been processed here.
                EXPECT_EQ(amp->masterTaper().targetGain(), taperGain(m.masterTaper, m.defaults[static_cast<size_t>(i)]));
            }
        }
    }
}

// Finds the three tone knobs by name and checks that each one reaches its own input of the stack.
// The knob order differs a lot between models: Plexi has Bass, Middle, Treble, while Bogner has
// Treble, Middle, Bass.
TEST(FixedAmpModels, ToneStackReadsBassMiddleTrebleWhateverTheKnobOrder)
{
    RateScope rate(44100.0f);
    for (const ModelFacts& m : models())
    {
        SCOPED_TRACE(m.name);
        auto amp = m.make();
        // -1 marks a knob that was not found. Index 0 cannot serve for that, since it is a real
        // knob, such as the DrZ's Treble.
        int bass = -1, middle = -1, treble = -1;
        for (int i = 0; i < amp->getNumParameters(); ++i)
        {
            const std::wstring name = amp->getParameterName(i);
            bass = name == L"Bass" ? i : bass;
            middle = name == L"Middle" ? i : middle;
            treble = name == L"Treble" ? i : treble;
        }
        // Treble needs no test of its own: each row of models() that names both Bass and Middle
        // names Treble too. A new row that breaks this would send index -1 to setParameter below.
        if (middle < 0 || bass < 0)
            continue; // the AC30, Matchless and combos without one: StackMiddleWithoutAKnob, RationalCombosTest
        // Treble up, bass down: a swapped input would show at once.
        amp->setParameter(treble, 1.0f);
        // The three values differ from one another, so any exchange of two inputs changes the
        // expected stack. They are set one after the other, so the stack must also keep the
        // earlier ones when a later one arrives.
        amp->setParameter(bass, 0.0f);
        amp->setParameter(middle, 0.35f);
        // stackAt() takes bass, middle and treble in that order, whatever order the model's knobs
        // have.
        EXPECT_EQ(stackOf(*amp), stackAt(m.tonestackRow, 0.0f, 0.35f, 1.0f));
    }
}

// Checks the gain in front of both distortion curves on either side of a model's switch. Pairs
// such as 0.49 and 0.5 fix which side the threshold itself belongs to.
TEST(FixedAmpModels, CurveSwitchesActAtTheirThresholds)
{
    RateScope rate(44100.0f);
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<FixedAmpFrame>()> make;
        // A negative value leaves the model at its default position, as madeWith() reads it.
        float switchValue;
        // Linear gains, 10^(dB / 20): 14 dB is 5.0119, 20 dB is 10 and 22 dB is 12.589.
        float firstPreGain, secondPreGain;
        // The seventh knob is the switch in many of these models, so only rows with another index
        // spell it out. Lead and AD30 have theirs at 5.
        int index = 6;
    };
    // The threshold is not the same everywhere: exactly 0.5 is on for the Laney, Lead and AD30 but
    // off for ENGLOrlo, which needs more than 0.5. A switch need not move both curves either: the
    // JCM800's raises the second from 14 to 22 dB and leaves the first at 22 dB.
    const Case cases[] = {
        // The Laney starts switched on (14 and 20 dB); off lowers both by 6 dB.
        {"Laney default", maker<ampLaneyGH50>(), -1.0f, 5.01187229f, 10.0f},
        {"Laney off", maker<ampLaneyGH50>(), 0.0f, 2.51188636f, 5.01187229f},
        {"Laney 0.49", maker<ampLaneyGH50>(), 0.49f, 2.51188636f, 5.01187229f},
        {"Laney 0.5", maker<ampLaneyGH50>(), 0.5f, 5.01187229f, 10.0f},
        {"Bogner default", maker<ampBogner>(), -1.0f, 17.782795f, 10.0f},
        {"Bogner 0.5", maker<ampBogner>(), 0.5f, 5.01187229f, 5.01187229f},
        {"JCM800 default", maker<ampJCM800>(), -1.0f, 12.5892544f, 5.01187229f},
        {"JCM800 0.5", maker<ampJCM800>(), 0.5f, 12.5892544f, 12.5892544f},
        {"JCM900", maker<ampJCM900>(), -1.0f, 12.5892544f, 10.0f},
        {"Hiwatt103", maker<ampHiwatt103>(), -1.0f, 3.98107171f, 3.98107171f},
        {"Plexi", maker<ampPlexi>(), -1.0f, 5.30884457f, 5.01187229f},
        {"Rectifier", maker<ampRectifier>(), -1.0f, 15.667511f, 21.627186f},
        {"Lead default", maker<ampGurusClean>(), -1.0f, 17.782795f, 10.0f},            // 25 and 20 dB
        {"Lead 0.49", maker<ampGurusClean>(), 0.49f, 6.30957365f, 6.30957365f, 5},     // 16 dB
        {"Lead 0.5", maker<ampGurusClean>(), 0.5f, 17.782795f, 10.0f, 5},
        {"CrunchChannel", maker<ampGurusCrunch>(), -1.0f, 5.01187229f, 6.30957365f},   // 14 and 16 dB
        {"SexyChannel", maker<ampGurusSexy>(), -1.0f, 3.98107171f, 3.98107171f},       // 12 dB
        {"AD30 drive", maker<ampAD30>(), -1.0f, 35.4813385f, 9.44060898f},             // 31 and 19.5 dB
        {"AD30 0.49 clean", maker<ampAD30>(), 0.49f, 1.99526227f, 3.98107171f, 5},      // 6 and 12 dB
        {"AD30 0.5 drive", maker<ampAD30>(), 0.5f, 35.4813385f, 9.44060898f, 5},
        {"AC Boost", maker<ampAC30TB>(), -1.0f, 3.98107171f, 7.07945776f},             // 12 and 17 dB
        {"MatchlessDC30", maker<ampMatchlessDC30>(), -1.0f, 1.58489323f, 5.01187229f}, // 4 and 14 dB
        {"EVH default", maker<ampEVH>(), -1.0f, 43.6515846f, 53.0884438f},             // 32.8 and 34.5 dB
        {"EVH 0.49", maker<ampEVH>(), 0.49f, 12.5892544f, 12.5892544f},                // 22 dB
        {"EvhBrann red", maker<ampEVHBrann>(), -1.0f, 43.6515846f, 53.0884438f},
        {"EvhBrann 0.49 green", maker<ampEVHBrann>(), 0.49f, 12.5892544f, 12.5892544f},
        {"RectifierTesk", maker<ampRectifierTesk>(), -1.0f, 15.667511f, 21.627186f},
        {"ENGL", maker<ampENGL>(), -1.0f, 31.622776f, 53.088444f},                     // 30 and 34.5 dB
        {"ENGLOrlo mode on", maker<ampENGLOrlo>(), -1.0f, 39.81072f, 53.088444f},      // 32 and 34.5 dB
        {"ENGLOrlo 0.5 off", maker<ampENGLOrlo>(), 0.5f, 19.952623f, 26.60725f},       // 26 and 28.5 dB
        {"ENGLOrlo 0.51 on", maker<ampENGLOrlo>(), 0.51f, 39.81072f, 53.088444f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto amp = madeWith(c.make, c.index, c.switchValue);
        // Compared exactly, so a gain computed from its dB value in a slightly different way could
        // fail here although it sounds the same.
        EXPECT_EQ(amp->curve(0).getPreGain(), c.firstPreGain);
        EXPECT_EQ(amp->curve(1).getPreGain(), c.secondPreGain);
    }
}

// Checks which filters run for a given switch value. A filter that is switched off stays in its
// place, so the numbers of the others do not shift.
TEST(FixedAmpModels, FilterSwitchesActAtTheirThresholds)
{
    RateScope rate(44100.0f);
    // Hiwatt: filter 2 is the 3500 Hz "Bright" shelf, 3 the 2300 Hz low-pass.
    // Rectifier: filter 5 is the 2270 Hz output shelf.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<FixedAmpFrame>()> make;
        float switchValue;
        // The filter's position in the model's own list, counted from 0 across the whole chain and
        // not per group.
        int filter;
        bool runs;
        int index = 6;
    };
    // Where two filters take turns, both are checked at the same value, since a switch that left
    // both running or neither would pass a test of one. On the Hiwatt, 0.5 runs the low-pass alone
    // and 0.51 the shelf alone. The five-knob Rectifier has no such switch and keeps filter 5
    // running, as the full model does below 0.5.
    const Case cases[] = {
        {"Hiwatt 0.5 low-pass", maker<ampHiwatt103>(), 0.5f, 3, true},
        {"Hiwatt 0.5 shelf", maker<ampHiwatt103>(), 0.5f, 2, false},
        {"Hiwatt 0.51 low-pass", maker<ampHiwatt103>(), 0.51f, 3, false},
        {"Hiwatt 0.51 shelf", maker<ampHiwatt103>(), 0.51f, 2, true},
        {"Rectifier default", maker<ampRectifier>(), -1.0f, 5, false},
        {"Rectifier 0.5", maker<ampRectifier>(), 0.5f, 5, false},
        {"Rectifier 0.49", maker<ampRectifier>(), 0.49f, 5, true},
        {"five-knob Rectifier", maker<ampRectifierNewCtrl>(), -1.0f, 5, true},
        // AC30: filter 0 is the boost's input shelf, 1 its inner shelf, 2 the
        // inner shelf without the boost; the boost is on only at 1.
        {"AC30 1 input shelf", maker<ampAC30TB>(), 1.0f, 0, true, 5},
        {"AC30 1 boost shelf", maker<ampAC30TB>(), 1.0f, 1, true, 5},
        {"AC30 1 plain shelf", maker<ampAC30TB>(), 1.0f, 2, false, 5},
        {"AC30 0.99 input shelf", maker<ampAC30TB>(), 0.99f, 0, false, 5},
        {"AC30 0.99 boost shelf", maker<ampAC30TB>(), 0.99f, 1, false, 5},
        {"AC30 0.99 plain shelf", maker<ampAC30TB>(), 0.99f, 2, true, 5},
        // EvhBrann: 0 and 1 the red input filters, 3 and 4 its inner
        // low-passes, 5 the green inner shelf; 2 and 6 run in both channels.
        {"EvhBrann red input", maker<ampEVHBrann>(), -1.0f, 1, true},
        {"EvhBrann red inner", maker<ampEVHBrann>(), -1.0f, 4, true},
        {"EvhBrann red green shelf", maker<ampEVHBrann>(), -1.0f, 5, false},
        {"EvhBrann 0.49 input", maker<ampEVHBrann>(), 0.49f, 0, false},
        {"EvhBrann 0.49 inner", maker<ampEVHBrann>(), 0.49f, 3, false},
        {"EvhBrann 0.49 green shelf", maker<ampEVHBrann>(), 0.49f, 5, true},
        {"EvhBrann 0.49 high-pass", maker<ampEVHBrann>(), 0.49f, 2, true},
        {"EvhBrann 0.49 post", maker<ampEVHBrann>(), 0.49f, 6, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto amp = madeWith(c.make, c.index, c.switchValue);
        EXPECT_EQ(amp->filterRuns(c.filter), c.runs);
    }
}

// Follows knob coefficients and cabinets through two different events: being created at a rate,
// and being moved to it later. The cabinet may differ between the two, because some models set it
// again only at certain rates.
TEST(FixedAmpModels, KnobTablesAndCabinetsFollowTheRate)
{
    {
        // The Plexi at 48000 Hz: knob 0.5 is row 2 with b0 of 120 and 1790 Hz.
        RateScope rate(48000.0f);
        ampPlexi plexi;
        // Five rows span 0 to 1, so 0.5 * 4 = 2 lands on row 2 with no share of row 3. That is why
        // the gain below can be compared exactly.
        plexi.setParameter(ampPlexi::PreampVol, 0.5f);
        // A corner of 120 Hz gives 2 pi * 120 / 48000 = 0.015708, and 1 - exp(-0.015708) =
        // 0.015585.
        EXPECT_NEAR(plexi.preampKnob().splitB0A(), 0.015585f, 1e-6f); // six places, as stated
        EXPECT_NEAR(plexi.preampKnob().splitB0B(), 0.208884f, 1e-6f);
        EXPECT_EQ(plexi.preampKnob().targetGains()[0], 0.01348625f);
        EXPECT_EQ(plexi.cabinet().firLength(), 512);
    }
    {
        // At 22050 Hz 471 taps are stored: the 512 asked for are held to them.
        RateScope rate(22050.0f);
        ampPlexi plexi;
        EXPECT_EQ(plexi.cabinet().firLength(), 471);
    }
    {
        // A JCM900 moved to 48000 Hz computes its knobs for the new rate and
        // keeps its 44.1 kHz cabinet of 513 taps.
        RateScope rate(44100.0f);
        ampJCM900 amp;
        // The new rate must be stored before the call, because the model recomputes its tables
        // from this global and is not handed a rate. In the other order it would compute them for
        // the old one.
        LibCommon::sampleRate = 48000.0f;
        amp.fxOnSampleRateChanged();
        amp.setParameter(ampJCM900::PreampVol, 0.5f);
        // 360 Hz is the first corner of the JCM900's row 2, which knob 0.5 reads without
        // interpolation.
        EXPECT_EQ(amp.preampKnob().splitB0A(), onePoleB0(360.0f, 48000.0f));
        EXPECT_EQ(amp.cabinet().taps(), storedResponse(24, 44100.0f));
        EXPECT_EQ(amp.cabinet().firLength(), 513);
    }
    // Created at a rate where they set no cabinet, the JCM900 and Bogner take
    // their own row with 513 taps.
    for (float r : {48000.0f, 96000.0f, 22050.0f})
    {
        RateScope rate(r);
        EXPECT_EQ(ampJCM900().cabinet().taps(), storedResponse(24, r)) << r;
        EXPECT_EQ(ampBogner().cabinet().taps(), storedResponse(25, r)) << r;
        // Two limits meet here: the Bogner asks for 513 taps, but only 471 are stored at 22050 Hz,
        // and the smaller number wins.
        EXPECT_EQ(ampBogner().cabinet().firLength(), r == 22050.0f ? 471 : 513) << r;
    }
    {
        // The Bogner's own 22050 Hz rows.
        RateScope rate(22050.0f);
        ampBogner amp;
        // Knob 0 reads row 0 alone, so the high gain names the table in use: 0.020313 at 22050 Hz,
        // 0.0056 at 32000 Hz and 0.014 at 44100 Hz. The knob is not set again in between, so each
        // rate change must apply the kept value to the new table.
        amp.setParameter(ampBogner::PreampVol, 0.0f);
        EXPECT_EQ(amp.preampKnob().targetGains()[2], 0.020313f);
        LibCommon::sampleRate = 32000.0f;
        amp.fxOnSampleRateChanged();
        EXPECT_EQ(amp.preampKnob().targetGains()[2], 0.0056f);
        LibCommon::sampleRate = 44100.0f;
        amp.fxOnSampleRateChanged();
        EXPECT_EQ(amp.preampKnob().targetGains()[2], 0.014f);
    }
}

// These variants have no Presence parameter, yet the presence stage still runs at a fixed
// position, the same as the default of the full model. The test makes sure a rate change in the
// tables does not disturb it.
TEST(FixedAmpModels, FiveKnobVariantsHoldTheirPresence)
{
    for (float r : {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f})
    {
        RateScope rate(r);
        ampPlexiNewCtrl plexi;
        ampRectifierNewCtrl rectifier;
        EXPECT_EQ(plexi.presenceKnob().knob(), 0.64f) << r;
        EXPECT_EQ(rectifier.presenceKnob().knob(), 0.6f) << r;
        // A table for the running rate: 0.64 lies 0.56 of the way from row 2 to row 3.
        const float b0 = onePoleB0(260.0f, r) * 0.44f + onePoleB0(110.0f, r) * 0.56f;
        EXPECT_NEAR(plexi.presenceKnob().splitB0A(), b0, 1e-6f) << r; // float interpolation
        // Gains do not depend on the rate, unlike the b0 above: 0.3375 * 0.44 + 0.2616 * 0.56 is
        // about 0.295 at each rate in the loop.
        EXPECT_NEAR(plexi.presenceKnob().targetGains()[1], 0.33745006f * 0.44f + 0.2616308f * 0.56f, 1e-6f) << r;
    }
}

// An odd curve answers -x with the negative of its answer to x, so it makes odd harmonics only.
// The test shows this in two ways: silence gives exact zeros, and a driven sine has no even
// harmonics beyond rounding.
TEST(FixedAmpModels, TwinPairIsOdd)
{
    RateScope rate(44100.0f);
    {
        // A model of its own, so that the sine below starts from a fresh state. The zeros are
        // compared exactly from the first sample on: even a bias that a later filter would remove
        // must not appear.
        ampTwinNewCtrl twin;
        const std::vector<float> out = run(twin, std::vector<float>(44100, 0.0f));
        for (float y : out)
            ASSERT_EQ(y, 0.0f);
    }
    // A sine of rate / 64: aliases of odd harmonics stay odd multiples, so any
    // even bin would come from the chain itself.
    ampTwinNewCtrl twin;
    twin.setParameter(ampTwinNewCtrl::PreampVol, 1.0f); // drive the pair into its curve
    const int period = 64;
    // 102400 samples, of which only the last 4096 are measured. The first 98304 give the gain
    // glide and the filters time to settle, since a level that still moves would spread into
    // neighbouring bins.
    std::vector<float> in(static_cast<size_t>(period) * 1600);
    // Taking the remainder first makes each period an exact repeat of the first. With a growing
    // phase, rounding would differ from period to period and add noise to the bins that should be
    // empty.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * static_cast<double>(i % period) / period));
    const std::vector<float> out = run(twin, in, period);
    // 64 whole periods of 64 samples, so the harmonics fall exactly on bins 64, 128, 192 and so
    // on, and no window is needed.
    const std::vector<float> tail(out.end() - period * 64, out.end());
    const double fundamental = binMagnitude(tail, 64);
    // Guards the ratios below: with a silent output they would compare rounding noise with
    // rounding noise.
    ASSERT_GT(fundamental, 1.0);
    for (int harmonic : {2, 4, 6})
        EXPECT_LT(binMagnitude(tail, 64 * harmonic), fundamental * 1e-4) << harmonic; // float rounding only
    // The counterpart of the even check, since a chain that did not distort at all would pass that
    // one too. The third harmonic has to stand above -60 dB, while the even ones stay below -80
    // dB.
    EXPECT_GT(binMagnitude(tail, 64 * 3), fundamental * 1e-3); // it does distort
}

// Feeds one second of silence and looks at the last 256 samples alone. A biased curve, such as the
// AD30's, may put out a constant at the start, which the chain has to let die away.
TEST(FixedAmpModels, SilenceSettlesToZero)
{
    for (const ModelFacts& m : models())
    {
        SCOPED_TRACE(m.name);
        RateScope rate(44100.0f);
        auto amp = m.make();
        const std::vector<float> out = run(*amp, std::vector<float>(44100, 0.0f));
        for (size_t i = out.size() - 256; i < out.size(); ++i)
            ASSERT_LT(std::fabs(out[i]), 1e-6f) << i;
    }
}
// Some switches and knobs keep a filter running but give it new settings, which filterRuns()
// cannot show. Here the filter is compared with a reference set to the expected design.
TEST(FixedAmpModels, SwitchesRedesignTheirFilters)
{
    RateScope rate(44100.0f);
    using Design = std::function<void(FiltBiquad&)>;
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<FixedAmpFrame>()> make;
        int index;
        float value; // < 0: the default
        int filter;
        // Sets up the reference filter through the ordinary setters, with the gain in dB first,
        // then the frequency in Hz. Coefficients therefore need not be written out here, and the
        // reference is designed at the running rate.
        Design design;
    };
    // For the RectifierTesk knobs the defaults give 30 * 0.4 - 15 = -3 dB and 30 * 0.6 - 15 = 3
    // dB. A value of 3 would give 75 dB and is held to 15.
    const Case cases[] = {
        // The channel heads' "Freq" peak (filter 2): 780 Hz from 0.5 on.
        {"Lead Freq default", maker<ampGurusClean>(), 6, -1.0f, 2, [](FiltBiquad& f) { f.setPK(-6, 560, 0.7f); }},
        {"Lead Freq 0.49", maker<ampGurusClean>(), 6, 0.49f, 2, [](FiltBiquad& f) { f.setPK(-6, 560, 0.7f); }},
        {"Lead Freq 0.5", maker<ampGurusClean>(), 6, 0.5f, 2, [](FiltBiquad& f) { f.setPK(-6, 780, 0.7f); }},
        {"Crunch Freq default", maker<ampGurusCrunch>(), 5, -1.0f, 2, [](FiltBiquad& f) { f.setPK(-6, 560, 0.7f); }},
        {"Sexy Freq 1", maker<ampGurusSexy>(), 5, 1.0f, 2, [](FiltBiquad& f) { f.setPK(-6, 780, 0.7f); }},
        // The AD30's channel shelves: input (0) and between the curves (1).
        {"AD30 drive input", maker<ampAD30>(), 5, -1.0f, 0, [](FiltBiquad& f) { f.setLS(-6, 320, 2); }},
        {"AD30 drive inner", maker<ampAD30>(), 5, -1.0f, 1, [](FiltBiquad& f) { f.setHS(-8.5f, 1100, 2); }},
        {"AD30 clean input", maker<ampAD30>(), 5, 0.49f, 0, [](FiltBiquad& f) { f.setLS(-6, 150, 2); }},
        {"AD30 clean inner", maker<ampAD30>(), 5, 0.49f, 1, [](FiltBiquad& f) { f.setHS(-1, 1750, 2); }},
        // EvhBrann: the input high-pass (2) and the post filter (6) by channel.
        {"EvhBrann red high-pass", maker<ampEVHBrann>(), 6, -1.0f, 2, [](FiltBiquad& f) { f.setHP(0, 194, 0.7f); }},
        {"EvhBrann red post", maker<ampEVHBrann>(), 6, -1.0f, 6, [](FiltBiquad& f) { f.setLS(3.5f, 180, 3); }},
        {"EvhBrann green high-pass", maker<ampEVHBrann>(), 6, 0.49f, 2,
         [](FiltBiquad& f) { f.setHP(0, 104, 0.7f); }},
        {"EvhBrann green post", maker<ampEVHBrann>(), 6, 0.49f, 6, [](FiltBiquad& f) { f.setPK(8.5f, 100, 1); }},
        // ENGLOrlo's mode: on above 0.5 only.
        {"Orlo 0.5 shelf", maker<ampENGLOrlo>(), 6, 0.5f, 0, [](FiltBiquad& f) { f.setLS(-6.5f, 150, 4); }},
        {"Orlo 0.5 low-pass 1", maker<ampENGLOrlo>(), 6, 0.5f, 1, [](FiltBiquad& f) { f.setLP(0, 1154, 0.7f); }},
        {"Orlo 0.5 low-pass 2", maker<ampENGLOrlo>(), 6, 0.5f, 2, [](FiltBiquad& f) { f.setLP(0, 1275, 0.7f); }},
        {"Orlo 0.51 shelf", maker<ampENGLOrlo>(), 6, 0.51f, 0, [](FiltBiquad& f) { f.setLS(-6.5f, 350, 4); }},
        {"Orlo 0.51 low-pass 1", maker<ampENGLOrlo>(), 6, 0.51f, 1, [](FiltBiquad& f) { f.setLP(0, 950, 0.7f); }},
        {"Orlo 0.51 low-pass 2", maker<ampENGLOrlo>(), 6, 0.51f, 2, [](FiltBiquad& f) { f.setLP(0, 775, 0.7f); }},
        // RectifierTesk's shelving knobs: 30 v - 15 dB, held to -15..15.
        {"Tesk low default", maker<ampRectifierTesk>(), 6, -1.0f, 2, [](FiltBiquad& f) { f.setLS(-3, 250, 4); }},
        {"Tesk high default", maker<ampRectifierTesk>(), 7, -1.0f, 3, [](FiltBiquad& f) { f.setHS(3, 2500, 1.75f); }},
        {"Tesk low 0", maker<ampRectifierTesk>(), 6, 0.0f, 2, [](FiltBiquad& f) { f.setLS(-15, 250, 4); }},
        {"Tesk high 0", maker<ampRectifierTesk>(), 7, 0.0f, 3, [](FiltBiquad& f) { f.setHS(-15, 2500, 1.75f); }},
        {"Tesk low 0.5", maker<ampRectifierTesk>(), 6, 0.5f, 2, [](FiltBiquad& f) { f.setLS(0, 250, 4); }},
        {"Tesk high 1", maker<ampRectifierTesk>(), 7, 1.0f, 3, [](FiltBiquad& f) { f.setHS(15, 2500, 1.75f); }},
        {"Tesk low 3", maker<ampRectifierTesk>(), 6, 3.0f, 2, [](FiltBiquad& f) { f.setLS(15, 250, 4); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto amp = madeWith(c.make, c.index, c.value);
        expectDesign(amp->biquad(c.filter), c.design);
    }
}

// On the channel heads Presence is a two-way switch: from 0.5 up the stage runs at 0.9, below that
// at 0.5. The parameter keeps the value it was given, so its text shows 5.0 while the stage stands
// at 0.9.
TEST(FixedAmpModels, PresenceSwitchesMoveTheKnobNotTheText)
{
    RateScope rate(44100.0f);
    ampGurusClean lead;
    EXPECT_EQ(lead.presenceKnob().knob(), 0.9f); // 0.64 is on
    lead.setParameter(ampGurusClean::Presence, 0.5f);
    EXPECT_EQ(lead.presenceKnob().knob(), 0.9f);
    EXPECT_EQ(lead.getParameterText(ampGurusClean::Presence), L"5.0");
    lead.setParameter(ampGurusClean::Presence, 0.49f);
    EXPECT_EQ(lead.presenceKnob().knob(), 0.5f);
    EXPECT_EQ(ampGurusCrunch().presenceKnob().knob(), 0.9f);
    EXPECT_EQ(ampGurusSexy().presenceKnob().knob(), 0.9f);
}

// Two stacks need a middle value although the model offers no such knob. One holds a constant, the
// other borrows the preamp volume.
TEST(FixedAmpModels, StackMiddleWithoutAKnob)
{
    RateScope rate(44100.0f);
    // The AC30's middle stays at 0.5.
    ampAC30TB ac30;
    ac30.setParameter(ampAC30TB::Bass, 0.2f);
    // Bass is the value just set, treble the model's default of 0.65.
    EXPECT_EQ(stackOf(ac30), stackAt(4, 0.2f, 0.5f, 0.65f));
    // The Matchless takes the preamp volume as it stands when bass or treble
    // is set, and keeps it when only the preamp volume moves.
    ampMatchlessDC30 dc30;
    EXPECT_EQ(stackOf(dc30), stackAt(10, 0.6f, 0.6f, 0.7f));
    dc30.setParameter(ampMatchlessDC30::PreampVol, 0.3f);
    // The volume now stands at 0.3, but the stack still holds the 0.6 it read earlier. Passing the
    // volume on at once would change the tone while it is being turned.
    EXPECT_EQ(stackOf(dc30), stackAt(10, 0.6f, 0.6f, 0.7f));
    dc30.setParameter(ampMatchlessDC30::Treble, 0.8f);
    // Setting treble makes the stack read its inputs again, and only now does the middle become
    // 0.3.
    EXPECT_EQ(stackOf(dc30), stackAt(10, 0.6f, 0.3f, 0.8f));
}

// The AD30's channel switch changes several things together: output level, curve bias and preamp
// table. The cabinet follows the rate instead, and at some rates keeps what it had. The steps run
// on one instance, so each depends on the state left by the one before.
TEST(FixedAmpModels, AD30ChannelsCarryTablesGainAndCabinet)
{
    {
        RateScope rate(44100.0f);
        ampAD30 amp;
        EXPECT_EQ(amp.outputLevel(), 0.5f);
        EXPECT_EQ(amp.curve(0).getBias(), 0.07f);
        EXPECT_EQ(amp.curve(1).getBias(), 0.03f);
        amp.setParameter(ampAD30::PreampVol, 1.0f);
        EXPECT_EQ(amp.preampKnob().targetGains()[1], 0.7984101f); // drive rows
        // The volume stays at 1 and is not set again, so the switch itself has to apply it to the
        // clean rows. Otherwise the gain would remain that of the drive channel.
        amp.setParameter(ampAD30::Channel, 0.49f);
        EXPECT_EQ(amp.outputLevel(), 0.8f);
        EXPECT_EQ(amp.curve(0).getBias(), 0.12f);
        EXPECT_EQ(amp.preampKnob().targetGains()[1], 0.9971838f); // clean rows, knob applied again
        EXPECT_EQ(amp.cabinet().firLength(), 512);
        // Moved to 32000 Hz in the clean channel: the stored clean table.
        changeRate(amp, 32000.0f);
        EXPECT_EQ(amp.preampKnob().targetGains()[1], 0.9882002f);
        EXPECT_NEAR(amp.preampKnob().splitB0A(), onePoleB0(110.0f, 32000.0f), 1e-6f); // b0 stored to 9 places
        EXPECT_EQ(amp.cabinet().firLength(), 256);
        EXPECT_EQ(amp.cabinet().taps(), storedResponse(25, 32000.0f));
        // At 48000 Hz both channels' tables are computed; the cabinet stays.
        changeRate(amp, 48000.0f);
        // The same gain as at 44100 Hz, because the computed table starts from the general rows
        // and only its corners depend on the rate. The stored 32000 Hz table had 0.9882002.
        EXPECT_EQ(amp.preampKnob().targetGains()[1], 0.9971838f);
        EXPECT_EQ(amp.preampKnob().splitB0A(), onePoleB0(110.0f, 48000.0f));
        amp.setParameter(ampAD30::Channel, 1.0f);
        EXPECT_EQ(amp.preampKnob().targetGains()[1], 0.7984101f);
        // The first corner tells the channels apart at the top row: 880 Hz for drive, 110 Hz for
        // clean.
        EXPECT_EQ(amp.preampKnob().splitB0A(), onePoleB0(880.0f, 48000.0f));
        // Still the 32000 Hz response at a running rate of 48000 Hz. This model sets no cabinet
        // there, and a change of channel does not fetch one either.
        EXPECT_EQ(amp.cabinet().taps(), storedResponse(25, 32000.0f));
        EXPECT_EQ(amp.cabinet().firLength(), 256);
    }
    {
        RateScope rate(32000.0f);
        ampAD30 amp;
        EXPECT_EQ(amp.cabinet().firLength(), 256);
        amp.setParameter(ampAD30::PreampVol, 1.0f);
        EXPECT_EQ(amp.preampKnob().targetGains()[1], 0.7984101f); // the drive channel has no stored table
    }
    for (float r : {48000.0f, 96000.0f, 22050.0f})
    {
        // Created where it sets no cabinet: its own row, 512 taps held to what is stored.
        RateScope rate(r);
        ampAD30 amp;
        EXPECT_EQ(amp.cabinet().taps(), storedResponse(25, r)) << r;
        EXPECT_EQ(amp.cabinet().firLength(), r == 22050.0f ? 471 : 512) << r;
    }
}

// Covers tables whose numbers do not follow from the general rows and the running rate. Computing
// them like the others would change how these models sound at those rates.
TEST(FixedAmpModels, StoredTablesBreakingTheCornerRule)
{
    {
        // The EVH at 32000 Hz: lower gains below knob 1, the same at 1.
        RateScope rate(32000.0f);
        ampEVH amp;
        amp.setParameter(ampEVH::PreampVol, 0.0f);
        // A tenth of the 0.008 that the same knob position gives at 44100 Hz, checked further
        // down.
        EXPECT_EQ(amp.preampKnob().targetGains()[2], 0.0008f);
        amp.setParameter(ampEVH::PreampVol, 1.0f);
        EXPECT_EQ(amp.preampKnob().targetGains()[1], 1.129293f);
        changeRate(amp, 44100.0f);
        amp.setParameter(ampEVH::PreampVol, 0.0f);
        EXPECT_EQ(amp.preampKnob().targetGains()[2], 0.008f);
    }
    {
        // The Matchless presence at 32000 Hz holds the 44.1 kHz numbers: its
        // corners lie at 32000 / 44100 of the rows' (87 ... 421 Hz and 675 ... 493 Hz).
        RateScope rate(32000.0f);
        ampMatchlessDC30 amp;
        const float cornersA[5] = {120.0f, 170.0f, 280.0f, 35.0f, 580.0f};
        const float cornersB[5] = {930.0f, 900.0f, 1400.0f, 560.0f, 680.0f};
        for (int r = 0; r < 5; ++r)
        {
            // Steps of 0.25 land exactly on rows 0 to 4, so each stored row is compared alone.
            amp.setParameter(ampMatchlessDC30::Presence, 0.25f * static_cast<float>(r));
            const float scale = 32000.0f / 44100.0f;
            // b0 stored to 9 places
            EXPECT_NEAR(amp.presenceKnob().splitB0A(), onePoleB0(cornersA[r] * scale, 32000.0f), 1e-6f) << r;
            EXPECT_NEAR(amp.presenceKnob().splitB0B(), onePoleB0(cornersB[r] * scale, 32000.0f), 1e-6f) << r;
        }
    }
    for (float r : {22050.0f, 48000.0f, 96000.0f, 50000.0f})
    {
        // EvhBrann runs the 44.1 kHz numbers at every rate, its corners scaled.
        RateScope rate(r);
        ampEVHBrann amp;
        amp.setParameter(ampEVHBrann::PreampVol, 0.5f);
        amp.setParameter(ampEVHBrann::Presence, 1.0f);
        // The expected value uses 44100 although the model runs at r. The corner that is heard
        // moves with the rate: 2250 Hz becomes 1125 Hz at 22050 and about 2449 Hz at 48000.
        EXPECT_NEAR(amp.preampKnob().splitB0A(), onePoleB0(2250.0f, 44100.0f), 1e-6f) << r;
        EXPECT_NEAR(amp.presenceKnob().splitB0B(), onePoleB0(2840.0f, 44100.0f), 1e-6f) << r;
        EXPECT_EQ(amp.preampKnob().targetGains()[2], 0.43689f) << r;
    }
}

// Checks what survives a rate change and what is made anew. Channel and mode must stay, their
// filters must be designed again for the new rate, and the cabinet follows a rule that differs
// from model to model.
TEST(FixedAmpModels, SignatureHeadsAcrossRates)
{
    {
        // EvhBrann keeps the green channel across a rate change.
        RateScope rate(44100.0f);
        ampEVHBrann amp;
        amp.setParameter(ampEVHBrann::Channel, 0.49f);
        // The green channel uses stack 1 and the red one stack 2, which is the number in models()
        // because the model starts in red.
        EXPECT_EQ(amp.tonestack().getType(), 1);
        changeRate(amp, 48000.0f);
        EXPECT_EQ(amp.tonestack().getType(), 1);
        expectDesign(amp.biquad(2), [](FiltBiquad& f) { f.setHP(0, 104, 0.7f); });
        EXPECT_EQ(amp.cabinet().firLength(), 557);
        // Switching back after the rate change shows that the switch still works and was not
        // merely frozen in its old position.
        amp.setParameter(ampEVHBrann::Channel, 1.0f);
        EXPECT_EQ(amp.tonestack().getType(), 2);
    }
    {
        // ENGLOrlo keeps its mode across a rate change; at 48000 Hz its tables
        // are those of the rate and its cabinet 557 taps.
        RateScope rate(44100.0f);
        ampENGLOrlo amp;
        amp.setParameter(ampENGLOrlo::Mode, 0.5f);
        changeRate(amp, 48000.0f);
        expectDesign(amp.biquad(0), [](FiltBiquad& f) { f.setLS(-6.5f, 150, 4); });
        // 26 dB, the gain with the mode off: 0.5 itself does not switch it on.
        EXPECT_EQ(amp.curve(0).getPreGain(), 19.952623f);
        amp.setParameter(ampENGLOrlo::PreampVol, 0.5f);
        EXPECT_EQ(amp.preampKnob().splitB0A(), onePoleB0(280.0f, 48000.0f));
        EXPECT_EQ(amp.cabinet().firLength(), 557);
    }
    {
        // The ENGL moved to 48000 Hz: tables computed for that rate, 512 taps.
        RateScope rate(44100.0f);
        ampENGL amp;
        changeRate(amp, 48000.0f);
        amp.setParameter(ampENGL::PreampVol, 0.5f);
        EXPECT_EQ(amp.preampKnob().splitB0A(), onePoleB0(280.0f, 48000.0f));
        // The ENGL asks for the same 512 taps at 48000 Hz, so its response gets shorter in time,
        // where the two models above scale to 557.
        EXPECT_EQ(amp.cabinet().firLength(), 512);
        EXPECT_EQ(amp.cabinet().taps(), storedResponse(32, 48000.0f));
    }
    {
        // The EVH sets its cabinet only at 44100 and 32000 Hz, and takes its
        // own row when created elsewhere.
        RateScope rate(44100.0f);
        ampEVH amp;
        changeRate(amp, 96000.0f);
        // The cabinet is left over from creation at 44100 Hz. The model made two lines below
        // starts at 48000 Hz and takes that rate's response, so the history of an instance
        // matters.
        EXPECT_EQ(amp.cabinet().taps(), storedResponse(32, 44100.0f));
        LibCommon::sampleRate = 48000.0f;
        EXPECT_EQ(ampEVH().cabinet().taps(), storedResponse(32, 48000.0f));
        EXPECT_EQ(ampEVH().cabinet().firLength(), 513);
    }
    for (float r : {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f})
    {
        // Rate-scaled cabinets: 256, 371, 512, 557, 1024 and 1114 taps.
        RateScope rate(r);
        EXPECT_EQ(ampEVHBrann().cabinet().firLength(), scaledTaps(r)) << r;
        EXPECT_EQ(ampRectifierTesk().cabinet().firLength(), scaledTaps(r)) << r;
        EXPECT_EQ(ampENGLBrann().cabinet().firLength(), scaledTaps(r)) << r;
        // Here the response is compared rather than the length: row 12 has to come from the table
        // of the running rate.
        EXPECT_EQ(ampENGLOrlo().cabinet().taps(), storedResponse(12, r)) << r;
    }
}

// Texts show ten times the value with one decimal, so 0.4 reads 4.0 and 0.25 reads 2.5.
TEST(FixedAmpModels, EnglTexts)
{
    RateScope rate(44100.0f);
    ampENGL engl;
    ampENGLOrlo orlo;
    EXPECT_EQ(engl.getParameterText(3), L"4.0");
    EXPECT_EQ(orlo.getParameterText(2), L"2.5");
    // The two models hold Master and Presence in opposite order at indexes 4 and 5, so an index
    // from one must not be used on the other.
    EXPECT_EQ(engl.getParameterName(4), L"Master");
    EXPECT_EQ(orlo.getParameterName(4), L"Presence");
    // The same answer for different reasons: 6 is past the end of the ENGL's six knobs, while for
    // ENGLOrlo it is the mode switch, a real parameter with that name.
    EXPECT_EQ(engl.getParameterName(6), L"Knob");
    EXPECT_EQ(orlo.getParameterName(6), L"Knob");
}
} // namespace fixed_amp_models_test
