/*
 * Convolves up to two channels with a loaded impulse response, then applies pre-delay, cuts, mix
 * and level. Data passes through three stages: the response as received, a working copy converted
 * to the engine's rate, and the taps cut from that copy to the chosen length. Each stage can be
 * prepared ahead, and the prepared result is used only if its generation and inputs match those at
 * apply time; otherwise the work is done on the spot. convert links the stages, so new data and a
 * new response rate both end there and finish in applyLength.
 */
#include "mivoAmp/mivoIRLoader.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"
#include "Core/VectorOps.h"
#include "Tables/Taper.h"
#include "ampLib/ImpulseResponseConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kFreshImpulseLength = 256;
constexpr double kMivoIRLoaderCapacityFactor = 1.25;
// 20 ms at the highest response rate, with room for the interpolation.
constexpr int kRingSize = 8192;
constexpr double kDelayGlide = 0.01;
constexpr float kMaxPreDelayMs = 20.0f;

float lowCutHz(float x)
{
    return audioTaper(x) * 680.0f + 20.0f; // 20-700 Hz
}

float highCutHz(float x)
{
    return audioTaper(x) * 11000.0f + 3000.0f; // 3-14 kHz
}
// The response rate starts at -1, which conversionOf treats as no rate given, so samples are used
// as received.
constexpr ParameterRow kMivoIRLoaderParameters[mivoIRLoader::Count] = {
    {nullptr, 1.0f, law::custom()}, {nullptr, 0.0f, law::custom()}, {nullptr, 0.0f, law::tenths()},
    {nullptr, 1.0f, law::custom()}, {nullptr, 0.0f, law::tenths()}, {nullptr, 0.4f, law::custom()},
    {nullptr, 0.0f, law::custom()}, {nullptr, 1.0f, law::custom()}, {nullptr, -1.0f, law::physical()},
};
} // namespace

mivoIRLoader::mivoIRLoader() : FxBase(kMivoIRLoaderParameters, Count)
{
    for (auto& line : preDelayLine)
        line.prepare(kRingSize);
    for (auto& glide : smoothedDelay)
        glide.setCoefficient(kDelayGlide);
    for (auto& w : wet)
        w.growTo(kMaxChunkSamples);
    received.assign(kFreshImpulseLength, 0.0f);
    // A unit impulse passes the signal unchanged until a response is loaded.
    received[0] = 1.0f;
    working = received;
    // W must not exceed the size of working, because applyLength copies up to W samples from its
    // start.
    W = kFreshImpulseLength;
    start();
}

float mivoIRLoader::targetDelayFor(float x) const
{
    // In double, so that 20 ms at 44100 Hz is exactly 882 samples.
    const float samples = static_cast<float>(static_cast<double>(sampleRate) * kMaxPreDelayMs * x * 0.001);
    // Within the ring, whatever the value or the rate.
    return std::isfinite(samples) ? std::clamp(samples, 0.0f, static_cast<float>(kRingSize - 2)) : 0.0f;
}

void mivoIRLoader::applyCut(int index, float x)
{
    const float rate = sampleRate;
    if (index == LowCut)
    {
        const BiquadCoeffs c = biquad::highPass(0.0f, lowCutHz(x), 1.0f, rate);
        publishDesign(cuts, [&](CutFilters& f) { f.lowCut = c; });
        // The cut is skipped at its open end, exactly 0 here and exactly 1 for the high cut,
        // although a design is published either way.
        lowCutOn = x != 0.0f;
    }
    else
    {
        const BiquadCoeffs c = biquad::lowPass(0.0f, highCutHz(x), 1.0f, rate);
        publishDesign(cuts, [&](CutFilters& f) { f.highCut = c; });
        highCutOn = x != 1.0f;
    }
}

int mivoIRLoader::tapsFor(float lengthValue, int workingLength) const
{
    // Length 0 asks for 64 taps, 0.5 for 1056 and 1 for 2048. A shorter response wins: with 256
    // working samples, a length of 1 still gives 256. The lower bound of 1 keeps the FIR from
    // being empty.
    const int asked = static_cast<int>(1984.0f * clampUnit(lengthValue) + 64.0f);
    return std::clamp(std::min(workingLength, asked), 1, kMaxTaps);
}

// Cuts the same first L samples for both channels, so L must not exceed the size of from.
// Generation, length and level are stored beside the taps as the key that applyLength checks
// before adopting them.
void mivoIRLoader::prepareTaps(const std::vector<float>& from, unsigned generation, int L, float level)
{
    for (int c = 0; c < 2; ++c)
        fir[c].prepareOwned(std::vector<float>(from.begin(), from.begin() + L), level, -1, preparedTaps.fir[c]);
    preparedTaps.generation = generation;
    preparedTaps.length = L;
    preparedTaps.level = level;
    preparedTaps.ready = true;
}

void mivoIRLoader::applyLength()
{
    const int L = tapsFor(value(Length), W);
    // All three parts of the key must match: the same working response, the same number of taps
    // and a bit-identical level. A Length change made after the preparation therefore causes a
    // fresh cut.
    if (preparedTaps.ready && preparedTaps.generation == workingGeneration && preparedTaps.length == L &&
        std::memcmp(&preparedTaps.level, &correction, sizeof correction) == 0)
    {
        // Cut from this working response: the same taps as cut here.
        for (int c = 0; c < 2; ++c)
            fir[c].adopt(preparedTaps.fir[c]);
    }
    else
    {
        for (auto& f : fir)
            f.useOwned(std::vector<float>(working.begin(), working.begin() + L), correction);
    }
    // Prepared taps serve once: they have either just been handed over or did not fit.
    preparedTaps.ready = false;
}

void mivoIRLoader::prepareApply(int index, float x)
{
    if (index == Length)
    {
        // Length leaves the working response alone, so taps are cut from the current one, using
        // the coming value instead of the stored one.
        prepareTaps(working, workingGeneration, tapsFor(x, W), correction);
        return;
    }
    // Before any data has arrived convert does no conversion, so there is nothing to prepare for a
    // new rate.
    if (index != ResponseRate || !receivedAny)
        return;
    prepareConversion(received, receivedGeneration, x);
}

// Stores the conversion with everything it depended on: which received data, the given rate and
// the engine rate. Callers pass the generation the data will have when convert runs, which is the
// current one for a rate change and the next one for new data.
void mivoIRLoader::prepareConversion(const std::vector<float>& response, unsigned generation, float given)
{
    preparedConversion.result = conversionOf(response, given);
    preparedConversion.received = generation;
    preparedConversion.givenRate = given;
    preparedConversion.engineRate = sampleRate;
    preparedConversion.ready = true;
    const Working& w = preparedConversion.result;
    // convert() makes the next working response from it.
    prepareTaps(w.samples, workingGeneration + 1, tapsFor(value(Length), w.W), w.correction);
}

void mivoIRLoader::applyParameter(int index, float x)
{
    switch (index)
    {
    case Mix: mix = x; break;
    case LowCut:
    case HighCut: applyCut(index, x); break;
    case Level:
    {
        // Spans -24 dB at 0 to +6 dB at 1; the default of 0.4 gives -12 dB. A gain that is not
        // finite becomes silence.
        const float g = dbToGain(30.0f * x - 24.0f);
        level = std::isfinite(g) ? g : 0.0f;
        break;
    }
    case PreDelay: targetDelay = targetDelayFor(x); break;
    case Length: applyLength(); break;
    // convert reads the stored rate itself, so it can also be called when new data arrives.
    case ResponseRate: convert(); break;
    default: break;
    }
}

std::wstring mivoIRLoader::customText(int index, float x)
{
    switch (index)
    {
    case Mix:
    case Length: return wstringWithFormat(L"%1.0f%%", static_cast<double>(100.0f * x));
    case LowCut:
        // Follows applyCut, where an exact 0 bypasses the filter.
        if (x == 0.0f)
            return L"off";
        if (x == 1.0f)
            return L"700Hz";
        return wstringWithFormat(L"%1.1fHz", static_cast<double>(lowCutHz(x)));
    case HighCut:
        if (x == 1.0f)
            return L"off";
        return wstringWithFormat(L"%1.1fkHz", static_cast<double>(highCutHz(x) / 1000.0f));
    case Level: return wstringWithFormat(L"%1.1fdB", static_cast<double>(30.0f * x - 24.0f));
    case PreDelay: return wstringWithFormat(L"%1.1fms", static_cast<double>(20.0f * x));
    default: return wstringWithFormat(L"%1.1f", static_cast<double>(10.0f * x));
    }
}

// Returns samples, usable length and level correction together without touching the working
// response, so it serves both the early preparation and convert.
mivoIRLoader::Working mivoIRLoader::conversionOf(const std::vector<float>& response, float given)
{
    const int N = static_cast<int>(response.size());
    // Unconverted (no rate given, or the engine's own): the samples as received.
    Working w{response, N, 1.0f};
    if (given > 0.0f)
    {
        // A rate from a document sizes the conversion buffer: hold it to what
        // any recording can have.
        const float responseRate = std::clamp(given, kLowestResponseRate, kHighestResponseRate);
        // Compared after clamping, so a given rate outside the limits is judged by the rate
        // actually used.
        if (sampleRate != responseRate)
        {
            const float ratio = sampleRate / responseRate;
            // A quarter more than the expected length is allowed. For 1000 samples going from
            // 44100 to 48000 Hz about 1088 are expected and the capacity is 1360.
            const int capacity = static_cast<int>(ratio * N * kMivoIRLoaderCapacityFactor);
            ImpulseResponseConversion c = convertImpulseResponse(resampler, response.data(), N, ratio, capacity);
            w.correction = c.levelCorrection;
            // At least one sample is promised, and the resize below backs that with zeros. An
            // empty conversion thus becomes a single zero tap, not a read past the end.
            w.W = std::max(c.count, 1);
            w.samples = std::move(c.samples);
            if (w.samples.size() < static_cast<size_t>(w.W))
                w.samples.resize(static_cast<size_t>(w.W), 0.0f);
        }
    }
    return w;
}

void mivoIRLoader::convert()
{
    // Reset ahead of the early return, so that the initial impulse plays without correction.
    correction = 1.0f;
    if (!receivedAny)
        return applyLength();
    const float given = value(ResponseRate);
    Working w;
    // Rates compared by their bits: the conversion is a function of them.
    if (preparedConversion.ready && preparedConversion.received == receivedGeneration &&
        std::memcmp(&preparedConversion.givenRate, &given, sizeof given) == 0 &&
        std::memcmp(&preparedConversion.engineRate, &sampleRate, sizeof sampleRate) == 0)
    {
        w = std::move(preparedConversion.result);
    }
    else
    {
        w = conversionOf(received, given);
        preparedTaps.ready = false; // cut for the conversion not taken
    }
    preparedConversion.ready = false;
    // Samples, length, correction and generation must all be replaced before applyLength, which
    // cuts from the first three and compares the fourth with the prepared taps.
    working = std::move(w.samples);
    W = w.W;
    correction = w.correction;
    ++workingGeneration;
    // The delay in samples depends on the engine rate, as the conversion does, so its target is
    // worked out again too.
    applyParameter(PreDelay, value(PreDelay));
    applyLength();
}

int mivoIRLoader::getBinaryDataSize(int dataId)
{
    // Reports the response as received, not the converted or shortened one, so reading it back
    // returns the data that was set.
    return dataId == 0 ? static_cast<int>(received.size() * sizeof(float)) : 0;
}

bool mivoIRLoader::getBinaryData(int dataId, void* buffer, int bufferSize)
{
    const size_t bytes = received.size() * sizeof(float);
    // Never write past the caller's buffer.
    if (dataId != 0 || buffer == nullptr || bufferSize < 0 || static_cast<size_t>(bufferSize) < bytes)
        return false;
    std::memcpy(buffer, received.data(), bytes);
    return true;
}

bool mivoIRLoader::takes(int dataId, const void* data, int size)
{
    // Empty data, or a size that is not whole floats, is refused.
    return dataId == 0 && data != nullptr && size > 0 && size % static_cast<int>(sizeof(float)) == 0;
}

void mivoIRLoader::prepareBinaryData(int dataId, const void* data, int size)
{
    if (!takes(dataId, data, size))
        return;
    const float* samples = static_cast<const float*>(data);
    preparedResponse.assign(samples, samples + size / static_cast<int>(sizeof(float)));
    preparedResponseReady = true;
    // The next generation number is used because setBinaryData raises the counter before it calls
    // convert. The received response itself is left alone here.
    prepareConversion(preparedResponse, receivedGeneration + 1, value(ResponseRate));
}

bool mivoIRLoader::setBinaryData(int dataId, void* data, int size)
{
    // Refused data leaves the response in use.
    if (!takes(dataId, data, size))
        return false;
    const size_t N = static_cast<size_t>(size) / sizeof(float);
    const float* samples = static_cast<const float*>(data);
    // Size is checked before the bytes, as memcmp reads the full incoming size from both buffers.
    if (preparedResponseReady && preparedResponse.size() == N &&
        std::memcmp(preparedResponse.data(), samples, static_cast<size_t>(size)) == 0)
    {
        received.swap(preparedResponse); // converted ahead as the next response
    }
    else
    {
        received.assign(samples, samples + N);
        // Needed because the generation alone would match: the discarded conversion was labelled
        // with the number this new data is about to get.
        preparedConversion.ready = false; // made from other data
    }
    preparedResponseReady = false;
    // Raised before convert, which compares it with the generation of the prepared conversion.
    ++receivedGeneration;
    receivedAny = true;
    convert();
    return true;
}

void mivoIRLoader::process(const ProcessParam& param)
{
    const int samples = param.iSamples;
    if (samples <= 0 || param.iChannels < 1)
        return;
    // Two channels at most have filters and delay lines; further ones are not processed here.
    const int channels = std::min(param.iChannels, 2);
    processWithFade(param, [&] {
        {
            // The reading ends with this scope, before the audio work. Both channels load the same
            // designs, but each has its own filter so that their histories stay apart.
            RealtimeHandover<CutFilters>::Reading f(cuts);
            if (appliedCuts.needs(f->generation))
                for (int c = 0; c < 2; ++c)
                {
                    loadCoeffs(lowCut[c], f->lowCut);
                    loadCoeffs(highCut[c], f->highCut);
                }
        }
        const float m = mix;
        const float g = level;
        const double target = targetDelay;
        const bool low = lowCutOn, high = highCutOn;
        // Splitting the block keeps each piece within the wet buffers, which are sized for
        // kMaxChunkSamples.
        forEachPiece(samples, [&](int at, int n) {
            for (int c = 0; c < channels; ++c)
            {
                const float* in = param.ppInputs[c] + at;
                float* out = param.ppOutputs[c] + at;
                float* w = wet[c].data;
                // The scale comes from what the FIR returns, not from the member of the same name,
                // which this local hides. Multiplying is skipped at exactly 1.
                const float correction = fir[c].process(in, w, n);
                if (correction != 1.0f)
                    vops::scale(w, correction, w, n);

                // Pre-delay: a ring read between two samples, the delay gliding
                // 1 % of the way to its target per sample.
                RingDelayLine& line = preDelayLine[c];
                auto& delay = smoothedDelay[c];
                delay.setTarget(target);
                for (int i = 0; i < n; ++i)
                {
                    // The current sample is written before the read, so a delay of 0 yields that
                    // sample and not an older one.
                    const double d = delay.step();
                    line.write(w[i]);
                    w[i] = line.readBehindNewest(d);
                }

                // The cuts run on the wet signal only, leaving the dry part of the mix at full
                // range.
                if (low)
                    lowCut[c].process(w, w, n);
                if (high)
                    highCut[c].process(w, w, n);
                // Input is read here for the first time since the FIR, and out is written only
                // now, so the dry signal is still intact if both share a buffer. The level scales
                // wet and dry alike.
                for (int i = 0; i < n; ++i)
                    out[i] = (m * w[i] + (1.0f - m) * in[i]) * g;
            }
        });
    });
}

// Clears the running audio state per channel; the received and working responses stay loaded.
void mivoIRLoader::reset()
{
    clearStates(lowCut, highCut);
    for (int c = 0; c < 2; ++c)
    {
        fir[c].reset();
        preDelayLine[c].reset();
    }
}
