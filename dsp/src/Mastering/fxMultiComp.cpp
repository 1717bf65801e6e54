/*
 * Splits each block into four bands, compresses them in place in scratch buffers and adds them up
 * again. Parameter changes go to the compressor or crossover of their band, while mute and solo
 * are flags read during processing. The two flags exclude each other within a band, and the stored
 * parameter values are corrected along with them. Meter requests read the compressors directly, so
 * no separate meter state is kept here.
 */
#include "Mastering/fxMultiComp.h"

#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"
#include "Core/StringFormat.h"
#include "Mastering/MasteringLaws.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr ParameterLaw kMultiCompKnob = law::custom();
constexpr ParameterLaw kMultiCompRaw = mastering::rawCustom();

// Nine rows in the order of BandParameter. The defaults read as about 2.5 ms attack, -4.6 dB
// threshold, 59.6 ms release, 1:1 ratio and 0 dB makeup in customText.
#define MULTICOMP_BAND                                                                                                 \
    {nullptr, 0.02f, kMultiCompKnob}, {nullptr, 0.923f, kMultiCompKnob}, {nullptr, 0.02f, kMultiCompKnob},             \
        {nullptr, 0.0f, kMultiCompKnob}, {nullptr, 0.5f, kMultiCompKnob}, {nullptr, 0.0f, kMultiCompRaw},              \
        {nullptr, 0.0f, kMultiCompRaw}, {nullptr, 0.0f, kMultiCompRaw},                                                \
    {                                                                                                                  \
        nullptr, 0.0f, kMultiCompRaw                                                                                   \
    }

constexpr ParameterRow kMultiCompParameters[fxMultiComp::Count] = {
    MULTICOMP_BAND,
    MULTICOMP_BAND,
    MULTICOMP_BAND,
    MULTICOMP_BAND,
    {nullptr, 0.0f, kMultiCompRaw},
    {nullptr, 0.0f, kMultiCompRaw},
    {nullptr, 0.0f, kMultiCompRaw},
};
#undef MULTICOMP_BAND

constexpr int kMeterBytes = fxMultiComp::kBands * static_cast<int>(sizeof(float));
} // namespace

fxMultiComp::fxMultiComp() : FxBase(kMultiCompParameters, Count)
{
    // processChannel writes n samples into these buffers without growing them, so a chunk must not
    // exceed kMaxChunkSamples.
    for (auto& band : bands)
        band.growTo(kMaxChunkSamples);
    for (auto& crossover : crossovers)
        crossover.reserveBlock(kMaxChunkSamples);
    start();
}

void fxMultiComp::prepareForRate()
{
    for (auto& c : compressors)
        c.setSampleRate(sampleRate);
}

void fxMultiComp::applyParameter(int index, float value)
{
    // Indices 0 to 35 belong to bands. The selection accepts exactly 0, 1, 2 or 3 and is kept
    // counting from one; 1.5 leaves the current selection alone.
    if (index < kBands * kPerBand)
        applyBandParameter(index / kPerBand, index % kPerBand, value);
    else if (index == SelectedBand && (value == 0.0f || value == 1.0f || value == 2.0f || value == 3.0f))
        selected = static_cast<int>(value) + 1;
}

void fxMultiComp::applyBandParameter(int band, int k, float value)
{
    Mastering::compressor& c = compressors[band];
    const bool on = value > 0.5f;
    switch (k)
    {
    case Attack: c.setAttack(value); break;
    case Threshold: c.setThreshold(value); break;
    case Release: c.setRelease(value); break;
    case Ratio: c.setRatio(value); break;
    case Makeup: c.setGain(value); break;
    case Crossover:
        // Four bands need three split points, so the top band's crossover value is stored but
        // drives no filter.
        if (band < kBands - 1)
            crossovers[band].setLP(0.0f, value, 0.7f);
        break;
    case Mute:
        // Turning mute on drops the band's solo, and the solo case mirrors this. Turning either
        // one off leaves the other untouched.
        mute[band] = on;
        if (on)
        {
            solo[band] = false;
            keepValue(index(band, Solo), 0.0f);
        }
        break;
    case Solo:
        solo[band] = on;
        if (on)
        {
            mute[band] = false;
            keepValue(index(band, Mute), 0.0f);
        }
        break;
    default: break; // meter slots are stored only
    }
}

void fxMultiComp::processChannel(float* in, float* out, int n)
{
    float* b[kBands] = {bands[0].data, bands[1].data, bands[2].data, bands[3].data};
    // Each low-pass reads the full input rather than the output of the one before; the subtraction
    // below relies on that.
    for (int k = 0; k < kBands - 1; ++k)
        crossovers[k].vDSP_process(in, b[k], n);
    // Works from the top band down, because each line needs its lower neighbour before that is
    // overwritten. With low-pass outputs 0.2, 0.5 and 0.9 and input 1.0, the bands become 0.2,
    // 0.3, 0.4 and 0.1, which add up to 1.0. This is the last read of in, so out may be the same
    // buffer.
    for (int i = 0; i < n; ++i)
    {
        b[3][i] = in[i] - b[2][i];
        b[2][i] = b[2][i] - b[1][i];
        b[1][i] = b[1][i] - b[0][i];
    }
    bool anySolo = false;
    for (int k = 0; k < kBands; ++k)
    {
        // The solo flags must all be gathered before mixing, since a solo on the last band
        // silences the first. Bands outside a solo are still compressed, so their envelopes stay
        // current for when it ends.
        anySolo = anySolo || solo[k];
        if (mute[k])
            std::memset(b[k], 0, sizeof(float) * static_cast<size_t>(n));
        else
            compressors[k].process(b[k], b[k], n);
    }
    for (int i = 0; i < n; ++i)
    {
        float sum = 0.0f;
        for (int k = 0; k < kBands; ++k)
            if (!anySolo || solo[k])
                sum += b[k][i];
        out[i] = sum;
    }
}

void fxMultiComp::reset()
{
    for (auto& c : compressors)
        c.clearBrokenStates();
    clearBrokenStates(crossovers);
}

bool fxMultiComp::isMeterSlot(int dataId)
{
    for (int band = 0; band < kBands; ++band)
        if (dataId == index(band, MeterSlot))
            return true;
    return false;
}

int fxMultiComp::realtimeDataSize(int dataId)
{
    return isMeterSlot(dataId) ? kMeterBytes : 0;
}

bool fxMultiComp::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    // The size must match exactly, and any band's meter slot returns the readings of all four
    // bands.
    if (buffer == nullptr || bufferSize != kMeterBytes || !isMeterSlot(dataId))
        return false;
    float readings[kBands];
    for (int k = 0; k < kBands; ++k)
        readings[k] = compressors[k].getCurrentReducedGain();
    std::memcpy(buffer, readings, sizeof(readings));
    return true;
}

std::wstring fxMultiComp::customText(int index, float x)
{
    // Shows the selection in force rather than x, so a rejected value does not appear in the text.
    if (index == SelectedBand)
        return wstringWithFormat(L"Band %d", selected);
    if (index >= kBands * kPerBand)
        return {};
    switch (index % kPerBand)
    {
    case Attack: return wstringWithFormat(L"%1.1fms", 99.5f * x + 0.5f);
    case Threshold: return wstringWithFormat(L"%1.1fdB", 60.0f * x - 60.0f);
    case Release: return wstringWithFormat(L"%1.1fms", 1980.0f * x + 20.0f);
    case Ratio: return wstringWithFormat(L"%1.1f:1", 7.0f * x + 1.0f);
    case Makeup: return wstringWithFormat(L"%1.1fdB", 24.0f * x - 12.0f);
    default: return {};
    }
}
