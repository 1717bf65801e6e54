/*
 * Runs one channel through a long FIR supplied as binary data, by one of two routes, then a
 * three-band equaliser and a final blend. The legacy route puts the cabinet stage before the FIR;
 * the other filters the input directly and adds cuts, a mix and a level. Parameter changes publish
 * filter designs through a handover, and process loads them into its own biquads when the
 * generation has moved on. FIR data can be prepared first and is then adopted by setBinaryData if
 * the same bytes arrive.
 */
#include "mivoAmp/mivoCabAMCombine.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/VectorOps.h"
#include "Tables/KnobLaws.h"
#include "Tables/Taper.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int kMivoCabAMCombineFreshFirLength = 512;

// Levels from outside the knob's range must not reach the audio.
float decibels(float db)
{
    const float g = dbToGain(db);
    return std::isfinite(g) ? g : 0.0f;
}
// Legacy path, full wet, cuts open, level 0.4; the rest at 0.
constexpr ParameterRow kMivoCabAMCombineParameters[mivoCabAMCombine::Count] = {
    {nullptr, 0.0f, law::tenths()}, {nullptr, 0.0f, law::tenths()}, {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.0f, law::tenths()}, {nullptr, 0.0f, law::tenths()}, {nullptr, 0.0f, law::tenths()},
    {nullptr, 1.0f, law::tenths()}, {nullptr, 0.0f, law::tenths()}, {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.0f, law::tenths()}, {nullptr, 0.0f, law::tenths()}, {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.0f, law::tenths()}, {nullptr, 0.0f, law::tenths()}, {nullptr, 0.0f, law::tenths()},
    {nullptr, 1.0f, law::tenths()}, {nullptr, 0.0f, law::tenths()}, {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
};
} // namespace

mivoCabAMCombine::mivoCabAMCombine() : FxBase(kMivoCabAMCombineParameters, Count)
{
    dry.growTo(kMaxChunkSamples);
    copy.growTo(kMaxChunkSamples);
    coefficients.assign(kMivoCabAMCombineFreshFirLength, 0.0f);
    // A unit impulse followed by zeros passes the signal unchanged until data is set.
    coefficients[0] = 1.0f;
    match.useOwned(coefficients);
    start();
}

void mivoCabAMCombine::applyParameter(int index, float x)
{
    const float rate = sampleRate;
    switch (index)
    {
    case Cabinet: cabinet.selectCode(x); break;
    case Microphone: cabinet.setMicrophone(x); break;
    case Level: cabinet.setLevel(x); break;
    case PositionX:
    case PositionY: cabinet.setPosition(value(PositionX), value(PositionY)); break;
    case Blend: cabinet.setBlend(x); break;
    case FinalWet: finalWet = x; break;
    case FinalGain: finalGain = plusMinus15Gain(x); break;
    case EqLow:
        // Each design edit writes one member of the shared set, leaving the other filters as they
        // were.
        publishDesign(filters, [&](Filters& f) { f.low = biquad::lowShelf(plusMinus15Db(x), 150.0f, 0.7f, rate); });
        break;
    case EqMid:
        publishDesign(filters, [&](Filters& f) { f.mid = biquad::peak(plusMinus15Db(x), 2000.0f, 0.7f, rate); });
        break;
    case EqHigh:
        publishDesign(filters, [&](Filters& f) { f.high = biquad::highShelf(plusMinus15Db(x), 5000.0f, 0.7f, rate); });
        break;
    // Values up to and including 0.5 choose the legacy route.
    case Path: legacyPath = x <= 0.5f; break;
    case ResponseMix: responseMix = x; break;
    case LowCut:
    {
        // The corner runs from 20 Hz at taper 0 to 700 Hz at taper 1. An exact 0 skips the filter
        // altogether instead of running it at 20 Hz.
        const float fc = audioTaper(x) * 680.0f + 20.0f;
        publishDesign(filters, [&](Filters& f) { f.lowCut = biquad::highPass(0.0f, fc, 1.0f, rate); });
        lowCutOn = x != 0.0f;
        break;
    }
    case HighCut:
    {
        // The corner runs from 3 kHz to 14 kHz. Here the open end is 1, so an exact 1 skips the
        // filter.
        const float fc = audioTaper(x) * 11000.0f + 3000.0f;
        publishDesign(filters, [&](Filters& f) { f.highCut = biquad::lowPass(0.0f, fc, 1.0f, rate); });
        highCutOn = x != 1.0f;
        break;
    }
    // Spans -24 dB at 0 to +6 dB at 1, with unity at 0.8 (30 * 0.8 - 24 = 0).
    case ResponseLevel: responseLevel = decibels(30.0f * x - 24.0f); break;
    default: break; // 14, 16 and 18 are only stored
    }
}

void mivoCabAMCombine::prepareForRate()
{
    cabinet.onSampleRateChanged();
}

int mivoCabAMCombine::getBinaryDataSize(int dataId)
{
    // The size is in bytes: the initial 512 taps report 2048. Other ids have no data and report 0.
    return dataId == 0 ? static_cast<int>(coefficients.size() * sizeof(float)) : 0;
}

bool mivoCabAMCombine::getBinaryData(int dataId, void* buffer, int bufferSize)
{
    const size_t bytes = coefficients.size() * sizeof(float);
    // Never write past the caller's buffer.
    if (dataId != 0 || buffer == nullptr || bufferSize < 0 || static_cast<size_t>(bufferSize) < bytes)
        return false;
    std::memcpy(buffer, coefficients.data(), bytes);
    return true;
}

// Shared by the prepare and set calls so that both accept the same data. The longest accepted
// block is 8192 taps, or 32768 bytes.
bool mivoCabAMCombine::takes(int dataId, const void* data, int size)
{
    // Empty data, a size that is not whole floats, or a filter longer than
    // the block takes is refused.
    return dataId == 0 && data != nullptr && size > 0 && size % static_cast<int>(sizeof(float)) == 0 &&
           size / static_cast<int>(sizeof(float)) <= kMaxTaps;
}

void mivoCabAMCombine::prepareBinaryData(int dataId, const void* data, int size)
{
    if (!takes(dataId, data, size))
        return;
    const float* taps = static_cast<const float*>(data);
    // Only the prepared copies change here; coefficients stays as it is until setBinaryData
    // confirms the same data.
    preparedCoefficients.assign(taps, taps + size / static_cast<int>(sizeof(float)));
    match.prepareOwned(preparedCoefficients, 1.0f, -1, preparedMatch);
}

bool mivoCabAMCombine::setBinaryData(int dataId, void* data, int size)
{
    // Refused data leaves the filter in use.
    if (!takes(dataId, data, size))
        return false;
    const float* taps = static_cast<const float*>(data);
    const size_t n = static_cast<size_t>(size) / sizeof(float);
    // The sizes are compared first, because memcmp reads the full incoming size from both buffers.
    // Comparing bytes rather than floats makes the match exact, even for NaN or signed zero.
    if (!preparedMatch.empty() && preparedCoefficients.size() == n &&
        std::memcmp(preparedCoefficients.data(), taps, static_cast<size_t>(size)) == 0)
    {
        // Cut ahead from the same taps.
        coefficients.swap(preparedCoefficients);
        match.adopt(preparedMatch);
        return true;
    }
    coefficients.assign(taps, taps + n);
    match.useOwned(coefficients);
    return true;
}

void mivoCabAMCombine::process(const ProcessParam& param)
{
    const int samples = param.iSamples;
    if (samples <= 0 || param.iChannels < 1)
        return;
    processWithFade(param.ppInputs, param.ppOutputs, samples, 1, [&] {
        {
            // The inner scope ends the reading before any audio is processed. Coefficients are
            // loaded only for a new generation, so unchanged filters are not reloaded on every
            // block.
            RealtimeHandover<Filters>::Reading f(filters);
            if (applied.needs(f->generation))
            {
                loadCoeffs(eqLow, f->low);
                loadCoeffs(eqMid, f->mid);
                loadCoeffs(eqHigh, f->high);
                loadCoeffs(lowCut, f->lowCut);
                loadCoeffs(highCut, f->highCut);
            }
        }
        forEachPiece(samples, [&](int at, int n) { processPiece(param.ppInputs[0] + at, param.ppOutputs[0] + at, n); });
    });
}

// d keeps the signal that the final blend treats as plain. Where it is taken depends on the route:
// ahead of the FIR in the legacy one, after the cuts, mix and level in the other.
void mivoCabAMCombine::processPiece(const float* in, float* out, int n)
{
    float* d = dry.data;
    if (legacyPath)
    {
        const float level = cabinet.advanceLevel();
        const float mix = cabinet.advanceMix();
        // No stored responses here: a response code passes the signal on.
        cabinet.process(in, out, n, level, mix, [](const float* x, float* y, int count) {
            // The stage may ask for filtering in place, where there is nothing to copy.
            if (x != y)
                vops::copy(x, y, count);
        });
        // Taken before the FIR, so on this route a final wet of 0 removes the FIR along with the
        // equaliser.
        vops::copy(out, d, n);
        match.process(out, out, n);
    }
    else
    {
        // The input is saved first because the mix below still needs it after out has been
        // written, even if both are the same buffer.
        float* source = copy.data;
        vops::copy(in, source, n);
        match.process(source, out, n);
        if (lowCutOn)
            lowCut.process(out, out, n);
        if (highCutOn)
            highCut.process(out, out, n);
        const float m = responseMix;
        const float g = responseLevel;
        // With a mix of 0.25, a filtered sample of 0.8 and a source of 0.4 give 0.2 + 0.3 = 0.5,
        // before the level. The cuts affect the filtered part only.
        for (int i = 0; i < n; ++i)
            out[i] = (m * out[i] + (1.0f - m) * source[i]) * g;
        vops::copy(out, d, n);
    }
    eqLow.process(out, out, n);
    eqMid.process(out, out, n);
    eqHigh.process(out, out, n);
    const float w = finalWet;
    const float gain = finalGain;
    // The gain applies after the blend, so it scales the plain part too.
    for (int i = 0; i < n; ++i)
        out[i] = ((1.0f - w) * d[i] + w * out[i]) * gain;
}

void mivoCabAMCombine::reset()
{
    clearStates(cabinet, eqLow, eqMid, eqHigh, lowCut, highCut);
    match.reset();
}
