/*
 * Shapes a block with one of five curves at twice the sample rate and filters the result at the
 * base rate. process() first moves the smoothed offset s and input gain p once; the circuit then
 * evaluates its curve at w x p + s, scales it by q and subtracts the curve's scaled value at s.
 * For that subtraction to cancel in silence, the samples and the offset point must pass through
 * the same limits.
 */
#include "MivoDistortion/DesignerClipper.h"

#include "Core/BlockChunk.h"
#include "Core/Decibels.h"
#include "mivoAmp/AmpChoices.h"

#include <cmath>

namespace
{
constexpr int kDesignerClipperFactor = 2;
constexpr float kDcBlockerHz = 30.0f;

// Circuit 0: an offset quartic of the 12AX7's shape with its signs turned.
constexpr float kDesignerClipperQuarticOffset = 0.1f;
constexpr float kQuarticLow = -0.61768f;
constexpr float kQuarticHigh = 0.83328f;
constexpr float kQuartic[5] = {-0.47988397f, 1.7458496f, 1.4632617f, -0.82414556f, -1.0662631f};

// Circuits 1 and 3: an odd rational curve of |u| up to 1, sign restored.
constexpr float kSymmetric[6] = {0.0f, 0.5f, -0.14147711f, 0.0011872788f, 0.2602066f, -0.0825595f};
float symmetricCurve(float level)
{
    const float* k = kSymmetric;
    return (k[0] + k[1] * level + k[2] * level * level) / (k[3] + k[4] * level + k[5] * level * level);
}
float signOf(float x)
{
    return x >= 0.0f ? 1.0f : -1.0f;
}
// sign(u) r(min(|u|, 1))
float symmetricValue(float u)
{
    const float a = std::fabs(u);
    return signOf(u) * symmetricCurve(a < 1.0f ? a : 1.0f);
}

// Circuits 2 and 4: one rational per side of zero, over a narrow input range.
// Neither denominator has a real root.
struct SidedRational
{
    float positive[4]; // n2, n1, d1, d0 of (n2 u^2 + n1 u) / (u^2 + d1 u + d0)
    float negative[4];
    float low, high;   // the input range

    float operator()(float u) const
    {
        const float* c = u >= 0.0f ? positive : negative;
        return (c[0] * u * u + c[1] * u) / (u * u + c[2] * u + c[3]);
    }
    float held(float u) const { return u > high ? high : (u < low ? low : u); }
};
constexpr SidedRational kWide = {{-0.0047656572f, 0.001954424f, -0.0048186826f, 0.001343147f},
                                 {-0.00038257623f, 0.0013227719f, 0.006007706f, 0.00088650425f},
                                 -0.0297f,
                                 0.03f};
constexpr SidedRational kWindowed = {{0.03688393f, 0.00066042907f, -0.0047028214f, 0.00010563006f},
                                     {0.0422018f, 0.0009289153f, 0.001707798f, 0.00014530998f},
                                     -0.0193f,
                                     0.0149f};

// Circuit 4's window follows the block's level: centred at 0.01 below
// -36.87 dB, moving linearly to 0 at 0 dB, half a width of 0.05.
constexpr float kWindowQuietDb = -36.87f;
// At -20 dB the centre is 16.87 x the slope + 0.01, about -0.0037, so the window runs from about
// -0.0537 to 0.0463.
constexpr float kWindowSlope = -0.00081366964f;
constexpr float kWindowQuietCentre = 0.01f;
constexpr float kWindowHalfWidth = 0.05f;
// Silence reads as -160 dB instead of minus infinity.
constexpr float kLevelFloor = 0.00000001f;

float heldTo(float x, float low, float high)
{
    return x > high ? high : (x < low ? low : x);
}
} // namespace

int designerCircuitOf(float selector)
{
    // Codes 4, 3, 2, 1 (x 0.001) count down to circuits 0..3; code 0 and the rest are circuit 4.
    const int code = ampchoice::exactCode(selector, DesignerClipper::kCircuitCount);
    return code >= 1 ? DesignerClipper::kCircuitCount - 1 - code : DesignerClipper::kCircuitCount - 1;
}

DesignerClipper::DesignerClipper()
{
    loadQuartic();
    offsetSmoother.setSmoothCoeff(0.1f);
    // The offset starts at the quartic's value and not at its target, so the first blocks glide
    // away from 0.1: with a target of 0 the next values are 0.09 and 0.081.
    offsetSmoother.setSmoothState(kDesignerClipperQuarticOffset);
    preSmoother.setSmoothCoeff(0.5f);
    oversampled.growTo(kDesignerClipperFactor * kMaxChunkSamples);
    for (FiltBiquad& v : voicings)
        v.reserveBlock(kMaxChunkSamples);
}

void DesignerClipper::loadQuartic()
{
    quartic.setPoly4Bias(1.0f, 1.0f, kDesignerClipperQuarticOffset, kQuarticLow, kQuarticHigh, kQuartic[0], kQuartic[1],
                         kQuartic[2], kQuartic[3], kQuartic[4]);
}

void DesignerClipper::prepareForRate()
{
    firBefore.setUpSampleFactor(kDesignerClipperFactor);
    firAfter.setUpSampleFactor(kDesignerClipperFactor);
    dcBefore.DCBlockSetFc(kDcBlockerHz);
    dcAfter.DCBlockSetFc(kDcBlockerHz);
    voicings[LowShelf].setLS(3.0f, 150.0f, 4.0f);
    voicings[LowPass].setLP(0.0f, 2500.0f, 1.0f);
    voicings[Peak].setPK(-3.0f, 300.0f, 1.0f);
}

void DesignerClipper::setCircuit(int circuit)
{
    selected = circuit >= 0 && circuit < kCircuitCount ? circuit : kCircuitCount - 1;
    if (selected == 0)
        loadQuartic();
}

void DesignerClipper::setGainsDb(float preDb, float postDb)
{
    // Only the gain into the curve is smoothed; the one after it jumps at the next block. 22 dB is
    // a gain of about 12.6.
    preTarget = dbToGain(preDb);
    post = dbToGain(postDb);
}

void DesignerClipper::process(float* y, int n)
{
    if (n <= 0)
        return;
    // Once per block: the offset and the gain into the curve glide.
    float s = offsetSmoother.processSmooth(offsetTarget);
    const float p = preSmoother.processSmooth(preTarget);
    const float q = post;
    quartic.setBias(s);
    // Has to follow setBias(), so that the DC term belongs to this block's offset.
    quartic.poly4UpdateDC();
    quartic.setPreGain(p);
    quartic.setPostGain(q);

    dcBefore.DCBlockProcess(y, y, n);
    const int m = kDesignerClipperFactor * n;
    float* w = oversampled.growTo(m);
    firBefore.upSampleHeld(y, w, kDesignerClipperFactor, n);
    switch (selected)
    {
    case 0: quartic.vDSP_poly4BiasProcess(w, w, m); break;
    case 1:
    case 3: symmetricRational(w, m, p, q, s); break;
    // The offset is held before the call, so the DC term and a silent sample are taken at the same
    // point of the curve.
    case 2: asymmetricRational(w, m, p, q, kWide.held(s)); break;
    default: levelWindowed(w, m, p, q, kWindowed.held(s)); break;
    }
    firAfter.firDecimate(w, y, kDesignerClipperFactor, n);
    dcAfter.DCBlockProcess(y, y, n);

    // Circuits 2 and 3 get no voicing. Circuit 3 shares its curve with circuit 1, so the low shelf
    // and the caller's gains are what set the two apart.
    if (selected == 0)
        voicings[Peak].vDSP_process(y, y, n);
    else if (selected == 1)
        voicings[LowShelf].vDSP_process(y, y, n);
    else if (selected == 4)
        voicings[LowPass].vDSP_process(y, y, n);
}

// With s = 0.01 and q = 1 the DC term is about -1.319: silence gives 0, a curve input of 1 gives
// about 0.686 and one of -1 about -3.323.
void DesignerClipper::symmetricRational(float* w, int m, float p, float q, float s) const
{
    // The offset point's value, unheld: the offsets stay far inside the curve's range.
    const float dc = -(q * (signOf(s) * symmetricCurve(std::fabs(s))));
    for (int i = 0; i < m; ++i)
        w[i] = q * symmetricValue(w[i] * p + s) + dc;
}

void DesignerClipper::asymmetricRational(float* w, int m, float p, float q, float s) const
{
    const float dc = kWide(s) * q;
    for (int i = 0; i < m; ++i)
        w[i] = kWide(kWide.held(w[i] * p + s)) * q - dc;
}

void DesignerClipper::levelWindowed(float* w, int m, float p, float q, float s)
{
    double sum = 0.0;
    for (int i = 0; i < m; ++i)
        sum += std::fabs(w[i] * p);
    // The mean of |w x p| before the offset is added. m is at least 2, since process() returns
    // early on an empty block.
    const float level = static_cast<float>(sum / m);
    const float levelDb = 20.0f * std::log10(level + kLevelFloor);
    float centre = 0.0f;
    if (levelDb < kWindowQuietDb)
        centre = kWindowQuietCentre;
    else if (levelDb < 0.0f)
        centre = (levelDb - kWindowQuietDb) * kWindowSlope + kWindowQuietCentre;
    window[0] = centre - kWindowHalfWidth;
    window[1] = centre + kWindowHalfWidth;
    // Held to the same window as the samples; a DC term from the bare curve would leave a residue
    // in silence whenever the window cuts the offset point.
    dcTerm = heldTo(kWindowed(s), window[0], window[1]) * q;
    for (int i = 0; i < m; ++i)
        w[i] = heldTo(kWindowed(kWindowed.held(w[i] * p + s)), window[0], window[1]) * q - dcTerm;
}

void DesignerClipper::clearBrokenStates()
{
    // The two FIR stages are not tested but are cleared with the rest; the smoothed offset and
    // gain keep gliding from where they are.
    bool finite = dcBefore.stateIsFinite() && dcAfter.stateIsFinite();
    for (const FiltBiquad& v : voicings)
        finite = finite && v.stateIsFinite();
    if (finite)
        return;
    dcBefore.reset();
    dcAfter.reset();
    firBefore.reset();
    firAfter.reset();
    for (FiltBiquad& v : voicings)
        v.reset();
}
