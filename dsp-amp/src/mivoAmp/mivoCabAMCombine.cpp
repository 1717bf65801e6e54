#include "mivoAmp/mivoCabAMCombine.h"

#include "Core/VectorOps.h"
#include "Tables/Taper.h"

#include <cmath>
#include <cstring>

namespace
{
enum Parameter
{
    kCabinet = 0,
    kMicrophone = 1,
    kLevel = 2,
    kPositionX = 3,
    kPositionY = 4,
    kBlend = 5,
    kFinalWet = 6,
    kFinalGain = 7,
    kEqLow = 8,
    kEqMid = 9,
    kEqHigh = 10,
    kPath = 11,
    kResponseMix = 12,
    kLowCut = 13,
    kHighCut = 15,
    kResponseLevel = 17,
    kSpare = 18,
};

constexpr int kFreshFirLength = 512;

float decibels(float db)
{
    const float g = std::pow(10.0f, db / 20.0f);
    return std::isfinite(g) ? g : 0.0f;
}

float knobDb(float x)
{
    return 30.0f * x - 15.0f; // -15 to +15 dB
}
} // namespace

mivoCabAMCombine::mivoCabAMCombine()
{
    onSampleRateChanged();
    coefficients.assign(kFreshFirLength, 0.0f);
    coefficients[0] = 1.0f;
    match.useOwned(coefficients);
    // The defaults, in this order (the level twice, as the format has it).
    const std::pair<int, float> defaults[] = {{kLevel, 0.5f},   {kPath, 0.0f},  {kFinalWet, 1.0f}, {kLowCut, 0.0f},
                                              {kHighCut, 1.0f}, {kLevel, 0.4f}, {kSpare, 0.0f}};
    for (const auto& [index, value] : defaults)
        setParameter(index, value);
}

void mivoCabAMCombine::setParameter(int index, float x)
{
    if (index < 0 || index >= kParameterCount)
        return;
    params[index] = x;
    const float rate = sampleRate;
    switch (index)
    {
    case kCabinet: cabinet.selectCode(x); break;
    case kMicrophone: cabinet.setMicrophone(x); break;
    case kLevel: cabinet.setLevel(x); break;
    case kPositionX:
    case kPositionY: cabinet.setPosition(params[kPositionX], params[kPositionY]); break;
    case kBlend: cabinet.setBlend(x); break;
    case kFinalWet: finalWet.store(x); break;
    case kFinalGain: finalGain.store(decibels(knobDb(x))); break;
    case kEqLow: publishDesign(filters, [&](Filters& f) { f.low = biquad::lowShelf(knobDb(x), 150.0f, 0.7f, rate); }); break;
    case kEqMid: publishDesign(filters, [&](Filters& f) { f.mid = biquad::peak(knobDb(x), 2000.0f, 0.7f, rate); }); break;
    case kEqHigh: publishDesign(filters, [&](Filters& f) { f.high = biquad::highShelf(knobDb(x), 5000.0f, 0.7f, rate); }); break;
    case kPath: legacyPath.store(x <= 0.5f); break;
    case kResponseMix: responseMix.store(x); break;
    case kLowCut:
    {
        const float fc = audioTaper(x) * 680.0f + 20.0f;
        publishDesign(filters, [&](Filters& f) { f.lowCut = biquad::highPass(0.0f, fc, 1.0f, rate); });
        lowCutOn.store(x != 0.0f);
        break;
    }
    case kHighCut:
    {
        const float fc = audioTaper(x) * 11000.0f + 3000.0f;
        publishDesign(filters, [&](Filters& f) { f.highCut = biquad::lowPass(0.0f, fc, 1.0f, rate); });
        highCutOn.store(x != 1.0f);
        break;
    }
    case kResponseLevel: responseLevel.store(decibels(30.0f * x - 24.0f)); break;
    default: break; // 14, 16 and 18 are only stored
    }
}

float mivoCabAMCombine::getParameter(int index)
{
    return index >= 0 && index < kParameterCount ? params[index] : 0.0f;
}

void mivoCabAMCombine::onSampleRateChanged()
{
    cabinet.onSampleRateChanged();
    for (int i = 0; i < kParameterCount; ++i)
        setParameter(i, params[i]);
}

int mivoCabAMCombine::getBinaryDataSize(int dataId)
{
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

bool mivoCabAMCombine::setBinaryData(int dataId, void* data, int size)
{
    // Empty data, a size that is not whole floats, or a filter longer than
    // the block takes is refused, and the filter in use stays.
    if (dataId != 0 || data == nullptr || size <= 0 || size % static_cast<int>(sizeof(float)) != 0 ||
        size / static_cast<int>(sizeof(float)) > kMaxTaps)
        return false;
    const float* taps = static_cast<const float*>(data);
    coefficients.assign(taps, taps + size / static_cast<int>(sizeof(float)));
    match.useOwned(coefficients);
    return true;
}

void mivoCabAMCombine::process(const ProcessParam& param)
{
    const int n = param.iSamples;
    if (n <= 0 || param.iChannels < 1)
        return;
    dry.growTo(n);
    copy.growTo(n);
    cabinet.prepare(n);
    processWithFade(param.ppInputs, param.ppOutputs, n, 1, [&] {
        {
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
        const float* in = param.ppInputs[0];
        float* out = param.ppOutputs[0];
        float* d = dry.data;
        if (legacyPath.load(std::memory_order_relaxed))
        {
            const float level = cabinet.advanceLevel();
            const float mix = cabinet.advanceMix();
            // No stored responses here: a response code passes the signal on.
            cabinet.process(in, out, n, level, mix, [](const float* x, float* y, int count) {
                if (x != y)
                    vops::copy(x, y, count);
            });
            vops::copy(out, d, n);
            match.process(out, out, n);
        }
        else
        {
            float* source = copy.data;
            vops::copy(in, source, n);
            match.process(source, out, n);
            if (lowCutOn.load(std::memory_order_relaxed))
                lowCut.process(out, out, n);
            if (highCutOn.load(std::memory_order_relaxed))
                highCut.process(out, out, n);
            const float m = responseMix.load(std::memory_order_relaxed);
            const float g = responseLevel.load(std::memory_order_relaxed);
            for (int i = 0; i < n; ++i)
                out[i] = (m * out[i] + (1.0f - m) * source[i]) * g;
            vops::copy(out, d, n);
        }
        eqLow.process(out, out, n);
        eqMid.process(out, out, n);
        eqHigh.process(out, out, n);
        const float w = finalWet.load(std::memory_order_relaxed);
        const float gain = finalGain.load(std::memory_order_relaxed);
        for (int i = 0; i < n; ++i)
            out[i] = ((1.0f - w) * d[i] + w * out[i]) * gain;
    });
}
