// The acoustic guitar models: their generated bodies, type choices, texts,
// mixes, the gliding TRV forms and what a rate change redesigns.
#include "AmpBlockTestSupport.h"
#include "FixedAmpTestSupport.h"

#include "Amp/ampAcoustic/AcousticBodies.h"
#include "Amp/ampAcoustic/ampAcoustic.h"
#include "Amp/ampAcoustic/ampAcousticImg.h"
#include "Amp/ampAcoustic/ampAcousticImgAura.h"
#include "Amp/ampAcoustic/ampAcousticPro.h"
#include "Amp/ampAcoustic/ampAcousticSimOrba.h"
#include "Amp/ampGuitarTRV/ampAcousticImgTRV.h"
#include "Amp/ampGuitarTRV/ampAcousticSimTRV.h"
#include "Core/Decibels.h"
#include "TestSupport/Noise.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <vector>

namespace acoustic_models_test
{
using namespace acousticbody;
using fixed_amp_support::expectDesign;

// Runs a model's chain directly (no power fade) in blocks of `block`.
template <typename Model>
class Driven : public Model
{
public:
    std::vector<float> run(std::vector<float> in, int block = 256)
    {
        std::vector<float> out(in.size());
        for (size_t at = 0; at < in.size(); at += static_cast<size_t>(block))
        {
            const int n = std::min(block, static_cast<int>(in.size() - at));
            this->processChannel(in.data() + at, out.data() + at, n);
        }
        return out;
    }
};

// Direct-form convolution with zero history, in double.
std::vector<double> convolve(const std::vector<float>& x, const float* h, int taps)
{
    std::vector<double> c(x.size(), 0.0);
    for (size_t i = 0; i < x.size(); ++i)
        for (int j = 0; j < taps && static_cast<size_t>(j) <= i; ++j)
            c[i] += static_cast<double>(h[j]) * x[i - static_cast<size_t>(j)];
    return c;
}

// Moves a model to another rate as the engine does.
void changeRate(IFxCommon& fx, float rate)
{
    LibCommon::sampleRate = rate;
    fx.fxOnSampleRateChanged();
}

double energy(const float* h, int taps)
{
    double e = 0.0;
    for (int i = 0; i < taps; ++i)
        e += static_cast<double>(h[i]) * h[i];
    return e;
}

struct SetCase
{
    const BodySet* set;
    const float* gains;
};
const SetCase kSets[] = {
    {&kGuitarTypePlain, kGuitarTypeWetGain},    {&kGuitarTypeOrba, kGuitarTypeWetGain},
    {&kGuitarTypeTRV, kGuitarTypeTRVGain},      {&kAcousticTypePlain, kAcousticTypeWetGain},
    {&kAcousticTypeAura, kAcousticTypeWetGain}, {&kAcousticTypeTRV, kAcousticTypeTRVGain},
};

// Every response with its length: the six sets in order, then the acoustic
// amplifier's body.
std::vector<std::pair<const float*, int>> allResponses()
{
    std::vector<std::pair<const float*, int>> all;
    for (const SetCase& s : kSets)
        for (int t = 0; t < kTypeCount; ++t)
            all.emplace_back(s.set->responses[t], kBodyTaps);
    all.emplace_back(acMartinD18, kMartinTaps);
    return all;
}

TEST(AcousticBodies, FiniteAtUnitEnergyThroughTheirGainsAndAllDifferent)
{
    const std::vector<std::pair<const float*, int>> all = allResponses();
    ASSERT_EQ(all.size(), 37u);
    for (size_t k = 0; k < all.size(); ++k)
    {
        const auto [h, taps] = all[k];
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(std::all_of(h, h + taps, [](float v) { return std::isfinite(v); })) << k;
        // The end fades out: the last tap is (close to) silent.
        EXPECT_LT(std::fabs(h[taps - 1]), 1e-3f) << k;
        const float gain = k < 36 ? kSets[k / 6].gains[k % 6] : kMartinBodyGain;
        // Scaled in double, stored as float: 1e-5 covers the rounding of the taps.
        EXPECT_NEAR(energy(h, taps) * gain * gain, 1.0, 1e-5) << k;
        for (size_t other = 0; other < k; ++other)
            if (all[other].second == taps)
            {
                EXPECT_NE(std::memcmp(h, all[other].first, sizeof(float) * static_cast<size_t>(taps)), 0)
                    << k << " equals " << other;
            }
    }
}

// Every response rings: most of its energy lies after the first tap.
TEST(AcousticBodies, AreResonantBodiesNotImpulses)
{
    for (const SetCase& s : kSets)
        for (int t = 0; t < kTypeCount; ++t)
        {
            const float* h = s.set->responses[t];
            EXPECT_GT(energy(h + 1, kBodyTaps - 1), 0.2 * energy(h, kBodyTaps)) << t;
        }
}

// Level in dB of a response at `hz` (the responses are made at 44100 Hz).
double levelDb(const float* h, int taps, double hz)
{
    const double w = 2.0 * M_PI * hz / 44100.0;
    std::complex<double> sum = 0.0;
    for (int n = 0; n < taps; ++n)
        sum += static_cast<double>(h[n]) * std::polar(1.0, -w * n);
    return 20.0 * std::log10(std::abs(sum) + 1e-30);
}

// The voicing of a body: it rolls off below its air mode (no DC or sub-bass
// lump), and its top end keeps a believable distance from the low-mid peak.
// The 3-5 kHz band is compared by its mean power, since single plate modes
// and the notches between them swing it by 10 dB either way; piezo bodies sit
// near the top of the range, nylon ones near the bottom.
TEST(AcousticBodies, RollOffBelowTheAirModeAndKeepTheirTopEnd)
{
    const std::vector<std::pair<const float*, int>> all = allResponses();
    for (size_t k = 0; k < all.size(); ++k)
    {
        const auto [h, taps] = all[k];
        double peak = -1e9;
        for (double hz = 100.0; hz <= 1000.0; hz *= 1.005)
            peak = std::max(peak, levelDb(h, taps, hz));
        double subBass = -1e9;
        for (double hz = 20.0; hz <= 40.0; hz += 1.0)
            subBass = std::max(subBass, levelDb(h, taps, hz));
        double power = 0.0;
        int points = 0;
        for (double hz = 3000.0; hz <= 5000.0; hz *= 1.002, ++points)
            power += std::pow(10.0, levelDb(h, taps, hz) / 10.0);
        const double top = 10.0 * std::log10(power / points) - peak;
        EXPECT_LT(subBass - peak, -20.0) << "response " << k;
        EXPECT_GT(top, -22.0) << "response " << k;
        EXPECT_LT(top, -4.0) << "response " << k;
    }
}

class AcousticModels : public AmpBlockTest
{
};

// The body simulators' type value and what it selects.
struct TypeCase
{
    float value;
    int code;
};
const TypeCase kTypeValues[] = {
    {-1.0f, 0},      {0.0f, 0},
    {0.00049f, 0},   {0.0005f, 1},
    {0.001f, 1},     {0.0015f, 2},
    {0.0034999f, 3}, {0.0035f, 4},
    {0.0044f, 4},    {0.0045f, 4} /* the float lies just below 0.0045 in double */,
    {0.0046f, 5},    {1.0f, 5},
    {7.0f, 5},
};

// Walks the type values through `index` of a new model: the code, response
// and gain each selects, and (when given) the text each shows.
template <typename Model>
void expectTypes(int index, const BodySet& set, const float* gains, const wchar_t* const* texts = nullptr)
{
    auto m = std::make_unique<Model>();
    for (const TypeCase& c : kTypeValues)
    {
        m->setParameter(index, c.value);
        EXPECT_EQ(m->bodyType(), c.code) << c.value;
        EXPECT_EQ(m->bodyResponse(), set.responses[c.code]) << c.value;
        EXPECT_EQ(m->typeGain(), gains[c.code]) << c.value;
        if (texts != nullptr)
        {
            EXPECT_EQ(m->getParameterText(index), texts[c.code]) << c.value;
        }
    }
}

TEST_F(AcousticModels, GuitarTypeSelectsResponseAndGain)
{
    ampAcousticPro fresh;
    EXPECT_EQ(fresh.bodyType(), 5); // the default 1
    EXPECT_EQ(fresh.getParameterText(AcousticBodySimFrame::GuitarType), L"10.0");
    constexpr int type = AcousticBodySimFrame::GuitarType;
    expectTypes<ampAcousticPro>(type, kGuitarTypePlain, kGuitarTypeWetGain);
    expectTypes<ampAcousticSimOrba>(type, kGuitarTypeOrba, kGuitarTypeWetGain);
    expectTypes<ampAcousticSimTRV>(type, kGuitarTypeTRV, kGuitarTypeTRVGain);
}

TEST_F(AcousticModels, BodySimulatorNamesAndTexts)
{
    ampAcousticPro m;
    EXPECT_EQ(m.getNumParameters(), 6);
    const wchar_t* names[] = {L"Body", L"Mid", L"Top", L"Presence", L"StringEnhance", L"GuitarType"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.getParameterName(i), names[i]);
    EXPECT_EQ(m.getParameterName(6), L"Knob");
    m.setParameter(AcousticBodySimFrame::Mid, 0.5f);
    EXPECT_EQ(m.getParameterText(AcousticBodySimFrame::Mid), L"0.0dB");
    expectDesign(m.band(AcousticBodySimFrame::Mid), [](FiltBiquad& f) { f.setPK(0.0f, 700.0f, 1.0f); });
    m.setParameter(AcousticBodySimFrame::Mid, 0.0f);
    EXPECT_EQ(m.getParameterText(AcousticBodySimFrame::Mid), L"-12.0dB");
    expectDesign(m.band(AcousticBodySimFrame::Mid), [](FiltBiquad& f) { f.setPK(-12.0f, 700.0f, 1.0f); });
    EXPECT_EQ(m.getParameterText(AcousticBodySimFrame::StringEnhance), L"7.0");
    expectDesign(m.band(AcousticBodySimFrame::StringEnhance),
                 [](FiltBiquad& f) { f.setPK(static_cast<float>(0.7 * 12.0 - 6.0), 6000.0f, 2.0f); });
}

// Reference of the wet-gain simulator's chain for the given knobs.
std::vector<float> simulatorReference(const std::vector<float>& x, float body, float presence, int type)
{
    const std::vector<double> c = convolve(x, kGuitarTypePlain.responses[type], kBodyTaps);
    FiltBiquad top, peak, shelf135, shelf350, mid, strings;
    top.setPK(static_cast<float>(0.6 * 24.0 - 12.0), 10500.0f, 0.7f);
    peak.setPK(30.0f, 10500.0f, 0.3f);
    shelf135.setLS(10.0f, 135.0f, 4.0f);
    shelf350.setLS(4.0f, 350.0f, 4.0f);
    mid.setPK(static_cast<float>(0.4 * 24.0 - 12.0), 700.0f, 1.0f);
    strings.setPK(static_cast<float>(0.7 * 12.0 - 6.0), 6000.0f, 2.0f);
    std::vector<float> y(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        y[i] = (1.0f - 0.5f * body) * x[i] + body * kGuitarTypeWetGain[type] * static_cast<float>(c[i]);
    for (FiltBiquad* f : {&top, &peak, &shelf135, &shelf350, &mid, &strings})
        f->process(y.data(), y.data(), static_cast<int>(y.size()));
    const float level = dbToGain(static_cast<float>(static_cast<double>(presence) * 24.0 - 12.0));
    for (float& v : y)
        v *= 2.0f * level;
    return y;
}

TEST_F(AcousticModels, BodySimulatorMixesDryAndBodyThenFilters)
{
    const std::vector<float> x = testsupport::uniformNoise(3000, 0.1f, 7);
    struct Case
    {
        float body, presence, type;
    } cases[] = {{0.0f, 0.5f, 1.0f}, {1.0f, 0.6f, 0.003f}, {0.6f, 0.8f, 0.0f}};
    for (const Case& k : cases)
    {
        Driven<ampAcousticPro> m;
        m.setParameter(AcousticBodySimFrame::Body, k.body);
        m.setParameter(AcousticBodySimFrame::Presence, k.presence);
        m.setParameter(AcousticBodySimFrame::GuitarType, k.type);
        // Odd blocks: the body's history carries across them.
        const std::vector<float> got = m.run(x, 173);
        const std::vector<float> want = simulatorReference(x, k.body, k.presence, acousticlaw::bodyTypeCode(k.type));
        float peak = 0.0f;
        for (float v : want)
            peak = std::max(peak, std::fabs(v));
        for (size_t i = 0; i < x.size(); ++i)
            // The partitioned convolution rounds differently from the direct
            // form; 1e-5 of the peak is far below any wrong tap or gain.
            ASSERT_NEAR(got[i], want[i], 1e-5f * peak) << "body " << k.body << " sample " << i;
    }
}

// Knob moves and a new guitar type while a note plays: no transient above
// the tone's own peak before and after the move. The 30 dB peak at 10.5 kHz
// after the mix turns any step of the output into a click many times full
// scale; a glide or a cross-fade keeps the change as smooth as the tone.
template <typename Model>
void expectSmoothChanges()
{
    Driven<Model> m;
    const double rate = LibCommon::sampleRate;
    const auto seconds = [rate](double s) { return static_cast<size_t>(s * rate); };
    std::vector<float> tone(seconds(0.5));
    size_t phase = 0;
    const auto play = [&]() {
        for (float& v : tone)
            v = 0.25f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(phase++) / rate));
        return m.run(tone);
    };
    const auto peak = [](const std::vector<float>& v, size_t from, size_t to) {
        float p = 0.0f;
        for (size_t i = from; i < to; ++i)
            p = std::max(p, std::fabs(v[i]));
        return p;
    };
    play();
    std::vector<float> out = play();
    float steady = peak(out, seconds(0.3), out.size());
    struct Move
    {
        int index;
        float value;
    } moves[] = {{AcousticBodySimFrame::Body, 0.0f},        {AcousticBodySimFrame::Body, 1.0f},
                 {AcousticBodySimFrame::Top, 1.0f},         {AcousticBodySimFrame::Top, 0.0f},
                 {AcousticBodySimFrame::GuitarType, 0.0f},  {AcousticBodySimFrame::GuitarType, 0.003f},
                 {AcousticBodySimFrame::GuitarType, 0.001f}};
    for (const Move& move : moves)
    {
        m.setParameter(move.index, move.value);
        out = play();
        const float after = peak(out, seconds(0.3), out.size());
        // 5 %: the glides pass between the two steady levels, no further.
        EXPECT_LT(peak(out, 0, seconds(0.3)), 1.05f * std::max(steady, after))
            << "parameter " << move.index << " to " << move.value;
        steady = after;
    }
}

TEST_F(AcousticModels, BodySimulatorsChangeWithoutAClick)
{
    expectSmoothChanges<ampAcousticPro>();
    expectSmoothChanges<ampAcousticSimOrba>();
    expectSmoothChanges<ampAcousticSimTRV>();
}

TEST_F(AcousticModels, ImagingTypeSelectsResponseGainAndText)
{
    const wchar_t* texts[] = {L"Dreadnought", L"Orchestra", L"Concert", L"Jumbo", L"Piezo", L"Bluegrass"};
    constexpr int type = AcousticImagingFrame::Type;
    expectTypes<ampAcousticImg>(type, kAcousticTypePlain, kAcousticTypeWetGain, texts);
    expectTypes<ampAcousticImgAura>(type, kAcousticTypeAura, kAcousticTypeWetGain, texts);
    expectTypes<ampAcousticImgTRV>(type, kAcousticTypeTRV, kAcousticTypeTRVGain, texts);
    // 0.004 shows "Piezo" and plays the set's nylon body.
    ampAcousticImgAura aura;
    aura.setParameter(type, 0.004f);
    EXPECT_EQ(aura.getParameterText(type), L"Piezo");
    EXPECT_EQ(aura.bodyResponse(), kAcousticTypeAura.responses[4]);
}

TEST_F(AcousticModels, NewImgPlaysBluegrassWhileIndexOneShowsDreadnought)
{
    ampAcousticImg img;
    EXPECT_EQ(img.getNumParameters(), 7);
    EXPECT_EQ(img.getParameter(AcousticImagingFrame::Type), 0.0f);
    EXPECT_EQ(img.getParameter(AcousticImagingFrame::SeventhType), 1.0f);
    EXPECT_EQ(img.bodyType(), 5);
    EXPECT_EQ(img.getParameterText(AcousticImagingFrame::Type), L"Dreadnought");
    EXPECT_EQ(img.getParameterText(AcousticImagingFrame::SeventhType), L"10.0");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(img.getParameterName(i), L"Knob");
    // Setting index 1 sets index 6 too; a rate change keeps the type.
    img.setParameter(AcousticImagingFrame::Type, 0.002f);
    EXPECT_EQ(img.getParameter(AcousticImagingFrame::SeventhType), 0.002f);
    EXPECT_EQ(img.bodyType(), 2);
    img.setParameter(AcousticImagingFrame::SeventhType, 0.003f);
    changeRate(img, 48000.0f);
    EXPECT_EQ(img.bodyType(), 3);
    EXPECT_EQ(img.getParameterText(AcousticImagingFrame::Type), L"Concert");
    changeRate(img, 44100.0f);

    ampAcousticImgAura aura;
    EXPECT_EQ(aura.getNumParameters(), 6);
    EXPECT_EQ(aura.bodyType(), 5);
    EXPECT_EQ(aura.getParameterText(AcousticImagingFrame::Type), L"Bluegrass");
}

TEST_F(AcousticModels, ImagingMixEndsAreDryOrWetTimesLevel)
{
    const std::vector<float> x = testsupport::uniformNoise(2000, 0.1f, 3);
    const float levelKnob = 0.8f;
    const double level = dbToGain(static_cast<float>(static_cast<double>(levelKnob) * 24.0 - 12.0));
    {
        Driven<ampAcousticImgAura> dry;
        dry.setParameter(AcousticImagingFrame::Mix, 0.0f);
        dry.setParameter(AcousticImagingFrame::Level, levelKnob);
        const std::vector<float> got = dry.run(x);
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ(got[i], static_cast<float>(x[i] * level)) << i; // untouched by the bands
    }
    Driven<ampAcousticImgAura> wet;
    wet.setParameter(AcousticImagingFrame::Mix, 1.0f);
    wet.setParameter(AcousticImagingFrame::Level, levelKnob);
    wet.setParameter(AcousticImagingFrame::Type, 0.001f);
    const std::vector<double> c = convolve(x, kAcousticTypeAura.responses[1], kBodyTaps);
    std::vector<float> want(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        want[i] = 0.8f * static_cast<float>(c[i]);
    const float hz[3] = {82.0f, 700.0f, 4500.0f}, knobs[3] = {0.6f, 0.4f, 0.6f};
    for (int b = 0; b < 3; ++b)
    {
        FiltBiquad band;
        band.setPK(static_cast<float>(knobs[b] * 24.0 - 12.0), hz[b], 1.0f);
        band.process(want.data(), want.data(), static_cast<int>(want.size()));
    }
    const std::vector<float> got = wet.run(x);
    for (size_t i = 0; i < x.size(); ++i)
        // Convolution rounding as in the simulator test.
        ASSERT_NEAR(got[i], want[i] * level, 1e-5) << i;
}

// The TRV forms start silent and glide: about 63 % of a step after 1000 samples.
TEST_F(AcousticModels, TrvModelsGlideTowardTheirKnobs)
{
    Driven<ampAcousticSimTRV> sim;
    Driven<ampAcousticImgTRV> img;
    EXPECT_EQ(sim.glidingLevel(), 0.0f);
    EXPECT_EQ(img.glidingLevel(), 0.0f);
    const std::vector<float> silence(1000, 0.0f);
    sim.run(silence);
    img.run(silence);
    const float simTarget = dbToGain(static_cast<float>(0.6 * 24.0 - 12.0));
    const float imgTarget = dbToGain(static_cast<float>(0.7 * 24.0 - 12.0));
    // 1 - 0.999^1000 = 0.6323; the float steps stay within 1e-4 of it.
    EXPECT_NEAR(sim.glidingLevel() / simTarget, 0.6323, 1e-4);
    EXPECT_NEAR(sim.glidingBody() / 0.6f, 0.6323, 1e-4);
    EXPECT_NEAR(img.glidingLevel() / imgTarget, 0.6323, 1e-4);
    EXPECT_NEAR(img.glidingMix() / 0.7f, 0.6323, 1e-4);
    // A rate change and a reset leave the glides where they are.
    const float before = sim.glidingLevel();
    changeRate(sim, 48000.0f);
    sim.reset();
    EXPECT_EQ(sim.glidingLevel(), before);
    changeRate(sim, 44100.0f);
}

TEST_F(AcousticModels, RateChangeRedesignsKnobBandsAndVoicing)
{
    ampAcousticPro pro;
    ampAcousticImgTRV img;
    ampAcoustic amp;
    pro.setParameter(AcousticBodySimFrame::Mid, 0.9f);
    pro.setParameter(AcousticBodySimFrame::GuitarType, 0.002f);
    amp.setParameter(ampAcoustic::Voicing, 0.2f);
    for (IFxCommon* fx : std::initializer_list<IFxCommon*>{&pro, &img, &amp})
    {
        LibCommon::sampleRate = 48000.0f;
        fx->fxOnSampleRateChanged();
    }
    // The 700 Hz bands peak at 700 Hz at the new rate.
    expectDesign(pro.band(AcousticBodySimFrame::Mid),
                 [](FiltBiquad& f) { f.setPK(static_cast<float>(0.9 * 24.0 - 12.0), 700.0f, 1.0f); });
    expectDesign(pro.fixedFilter(1), [](FiltBiquad& f) { f.setLS(10.0f, 135.0f, 4.0f); });
    expectDesign(img.band(1), [](FiltBiquad& f) { f.setPK(static_cast<float>(0.4 * 24.0 - 12.0), 700.0f, 1.0f); });
    expectDesign(amp.band(1), [](FiltBiquad& f) { f.setPK(static_cast<float>(0.4 * 30.0 - 15.0), 700.0f, 1.0f); });
    expectDesign(amp.pathSection(1, 4), [](FiltBiquad& f) { f.setPK(11.1f, 3950.0f, 1.94f); });
    EXPECT_EQ(pro.bodyType(), 2);
    EXPECT_EQ(pro.bodyResponse(), kGuitarTypePlain.responses[2]);
}

TEST_F(AcousticModels, AcousticAmplifierVoicingSets)
{
    ampAcoustic amp;
    EXPECT_EQ(amp.getNumParameters(), 5);
    EXPECT_EQ(amp.getParameterName(0), L"Master");
    EXPECT_EQ(amp.getParameterName(4), L"Knob");
    EXPECT_EQ(amp.bodyResponse(), acMartinD18);
    // The default 1 is set B.
    expectDesign(amp.pathSection(0, 0), [](FiltBiquad& f) { f.setPK(4.0f, 90.0f, 1.18f); });
    expectDesign(amp.pathSection(1, 0), [](FiltBiquad& f) { f.setLS(-3.0f, 1840.0f, 2.0f); });
    amp.setParameter(ampAcoustic::Voicing, 0.49f);
    expectDesign(amp.pathSection(0, 0), [](FiltBiquad& f) { f.setHP(0.0f, 90.7f, 1.18f); });
    expectDesign(amp.pathSection(0, 3), [](FiltBiquad& f) { f.setPK(15.0f, 6620.0f, 0.34f); });
    expectDesign(amp.pathSection(1, 0), [](FiltBiquad& f) { f.setLS(-15.0f, 565.0f, 0.54f); });
    amp.setParameter(ampAcoustic::Voicing, 0.5f);
    expectDesign(amp.pathSection(0, 3), [](FiltBiquad& f) { f.setHS(12.0f, 2500.0f, 3.0f); });
    expectDesign(amp.pathSection(1, 4), [](FiltBiquad& f) { f.setPK(11.0f, 3600.0f, 0.25f); });
    EXPECT_FLOAT_EQ(amp.masterTaper().targetGain(), taperGain(3, 0.7f));
}

// The acoustic amplifier sums the body (times 0.4) and the two paths.
TEST_F(AcousticModels, AcousticAmplifierSumsBodyAndPaths)
{
    Driven<ampAcoustic> amp;
    amp.setParameter(ampAcoustic::Bass, 0.5f);
    amp.setParameter(ampAcoustic::Middle, 0.5f);
    amp.setParameter(ampAcoustic::Treble, 0.5f);
    const std::vector<float> x = testsupport::uniformNoise(2500, 0.1f, 11);
    const std::vector<double> c = convolve(x, acMartinD18, kMartinTaps);
    std::vector<float> p[2] = {x, x};
    const float setB[2][5][3] = {
        {{4.0f, 90.0f, 1.18f},
         {-10.0f, 495.0f, 1.52f},
         {-4.92f, 1550.0f, 0.71f},
         {12.0f, 2500.0f, 3.0f},
         {12.0f, 6020.0f, 2.0f}},
        {{-3.0f, 1840.0f, 2.0f},
         {2.0f, 230.0f, 2.25f},
         {-2.5f, 630.0f, 2.0f},
         {-4.0f, 1950.0f, 0.44f},
         {11.0f, 3600.0f, 0.25f}},
    };
    for (int path = 0; path < 2; ++path)
        for (int s = 0; s < 5; ++s)
        {
            FiltBiquad f;
            const float* d = setB[path][s];
            if ((path == 0 && (s == 3 || s == 4)))
                f.setHS(d[0], d[1], d[2]);
            else if (path == 1 && s == 0)
                f.setLS(d[0], d[1], d[2]);
            else
                f.setPK(d[0], d[1], d[2]);
            f.process(p[path].data(), p[path].data(), static_cast<int>(x.size()));
        }
    Taper master;
    master.setType(3);
    master.setKnob(0.7f);
    std::vector<float> want(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        want[i] = static_cast<float>(c[i]) * 0.4f + p[0][i] + p[1][i];
    master.process(want.data(), want.data(), static_cast<int>(want.size()));
    // The bands at 0.5 are flat; the output gain is 1.2.
    const std::vector<float> got = amp.run(x, 300);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(got[i], want[i] * 1.2f, 1e-4f * (1.0f + std::fabs(want[i]))) << i;
}
} // namespace acoustic_models_test
