/*
 * Runs a cabinet response or voicing, then the microphone, the blend with a darker copy and two
 * gliding peaks. Setters store targets or publish a Design, which loadDesign takes up at the start
 * of process, so these coefficients are not rewritten while a filter runs. For stored responses
 * the stage only names the row; the owner plays it through the callback.
 */
#include "mivoAmp/LegacyCabStage.h"

#include "Core/Decibels.h"
#include "Core/VectorOps.h"
#include "Filters/BiquadDesign.h"
#include "Tables/KnobLaws.h"
#include "mivoAmp/CabListOnUI.h"

#include <cmath>

namespace
{
// Codes 0.001-0.029 are the cabinets of CabListOnUI rows 1-29.
constexpr int kLastCode = 29;
// Stored responses are played 14 dB down; voicings and "none" at unity.
constexpr float kImpulseWetGain = 0.2f;
constexpr float kSmoothing = 0.05f;
// Distance from the centre scaled so that a corner (0.707) reaches 0.943.
constexpr double kPositionScale = 1.3333333730697632;
} // namespace

LegacyCabStage::LegacyCabStage()
{
    levelSmoother.setSmoothCoeff(kSmoothing);
    mixSmoother.setSmoothCoeff(kSmoothing);
    // Sized once for the longest chunk, because finish uses the buffer without checking n.
    dark.growTo(kMaxChunkSamples);
}

int LegacyCabStage::codeOf(float x)
{
    int code = -1;
    // The quotient is rounded to float like the code itself, so 0.029f matches 29, while 0.0295f
    // or NaN matches nothing.
    for (int k = 0; k <= kLastCode; ++k)
        if (x == static_cast<float>(k / 1000.0))
            code = k;
    return code;
}

LegacyCabStage::CodeChoice LegacyCabStage::choiceOf(float x)
{
    const int code = codeOf(x);
    if (code < 0)
        return {false, 0};
    const CabListRow& row = CabListOnUI[code];
    // Code 1 answers row 33; code 16 is a filter voicing, so it answers 0 and the owner has no
    // response to play.
    return {true, code == 0 || row.source == 1 ? 0 : row.type};
}

LegacyCabStage::CodeChoice LegacyCabStage::selectCode(float x)
{
    const int code = codeOf(x);
    if (code < 0)
        return {false, 0};
    if (code == 0)
    {
        mode = true;
        wet = 1.0f;
        return {true, 0};
    }
    const CabListRow& row = CabListOnUI[code];
    if (row.source == 1)
    {
        // Stays set when a stored response is chosen later, so a rate change still redesigns this
        // voicing.
        voicingType = row.type;
        const VoicingCoeffs designed = designCabVoicing(row.type, LibCommon::sampleRate);
        publishDesign(design, [&](Design& d) { d.voicing = designed; });
        mode = false;
        wet = 1.0f;
        return {true, 0};
    }
    mode = true;
    wet = kImpulseWetGain;
    return {true, row.type};
}

void LegacyCabStage::setMicrophone(float x)
{
    mic.setType(x == 0.0f ? 6 : 1);
}

void LegacyCabStage::setLevel(float x)
{
    const float g = plusMinus15Gain(x);
    // A non-finite gain becomes 0, keeping it out of the smoother's running state.
    levelTarget = std::isfinite(g) ? g : 0.0f;
}

void LegacyCabStage::setPosition(float x, float y)
{
    const double dx = static_cast<double>(x) - 0.5, dy = static_cast<double>(y) - 0.5;
    // At a corner c is about 0.943, giving roughly -10.6 dB high and -2.7 dB low; c = 0.5 gives 0
    // dB for both.
    const float c = static_cast<float>(std::sqrt(dx * dx + dy * dy) * kPositionScale);
    // Centre: +12 dB at 6 kHz and +3 dB at 110 Hz, falling toward the edge.
    const float high = 12.0f - 24.0f * c, low = 3.0f - 6.0f * c;
    gainHigh = std::isfinite(high) ? high : 0.0f;
    gainLow = std::isfinite(low) ? low : 0.0f;
}

void LegacyCabStage::setBlend(float x)
{
    // The direct share: x = 0 gives 1, 0.5 gives 0.625 and 1 gives 0.25.
    mixTarget = (1.0f - x) * 0.75f + 0.25f;
}

void LegacyCabStage::onSampleRateChanged()
{
    const float rate = LibCommon::sampleRate;
    const VoicingCoeffs designed = voicingType >= 0 ? designCabVoicing(voicingType, rate) : VoicingCoeffs{};
    publishDesign(design, [&](Design& d) {
        if (voicingType >= 0)
            d.voicing = designed;
        d.dark = biquad::highShelf(-6.0f, 4500.0f, 4.0f, rate);
        // The peaks get only their rate-dependent shape here; step adds the gain.
        d.high = biquad::peakShape(6000.0f, 1.5f, rate);
        d.low = biquad::peakShape(110.0f, 1.0f, rate);
    });
    mic.onSampleRateChanged();
}

void LegacyCabStage::loadDesign()
{
    RealtimeHandover<Design>::Reading d(design);
    if (!applied.needs(d->generation))
        return;
    for (int i = 0; i < kCabIIRSectionCount; ++i)
        loadCoeffs(voicing[i], d->voicing[static_cast<size_t>(i)]);
    loadCoeffs(darkShelf, d->dark);
    peakHigh.shape = d->high;
    peakLow.shape = d->low;
}

void LegacyCabStage::GlidingPeak::step(float targetDb)
{
    // From 0 toward 12 dB the first calls give 0.12, then 0.2388. Coefficients are rebuilt on
    // every call, which also brings a newly loaded shape into use.
    const double now = gainDb;
    gainDb = static_cast<float>(now + 0.01 * (static_cast<double>(targetDb) - now));
    loadCoeffs(filter, biquad::peakFromShape(shape, gainDb));
}

void LegacyCabStage::runVoicing(const float* in, float* out, int n)
{
    voicing[0].process(in, out, n);
    for (int i = 1; i < kCabIIRSectionCount; ++i)
        voicing[i].process(out, out, n);
}

void LegacyCabStage::finish(float* out, int n, float level, float mix)
{
    mic.runSections(out, n);
    float* darkCopy = dark.data;
    // Taken after the microphone, so both shares carry it, and before the loop overwrites out. In
    // that loop level scales the direct share alone.
    darkShelf.process(out, darkCopy, n);
    const float w = wet;
    for (int i = 0; i < n; ++i)
        out[i] = (mix * level * out[i] + (1.0f - mix) * darkCopy[i]) * w;
    peakHigh.step(gainHigh);
    peakHigh.filter.process(out, out, n);
    peakLow.step(gainLow);
    peakLow.filter.process(out, out, n);
}

void LegacyCabStage::reset()
{
    mic.reset();
    for (FiltBiquad& f : voicing)
        f.reset();
    darkShelf.reset();
    peakHigh.filter.reset();
    peakLow.filter.reset();
}
