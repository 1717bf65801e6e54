/*
 * Turns command values into a state that the audio thread reads once per block and that decides
 * whether a block is analysed, passed on or filtered. Captured or restored spectra go into the
 * analyser; a design, or a FIR given as binary data, lands in stored and active. stored keeps the
 * FIR at its own rate and active is what goes to the two convolvers, so a rate conversion starts
 * from stored and losses don't add up. The valid flag is lowered while these vectors change and
 * raised afterwards; until then a matching block passes its input through.
 */
#include "ToneMatching/ToneMatching.h"

#include "Core/ClearStates.h"
#include "Core/VectorOps.h"
#include "Tables/KnobLaws.h"
#include "ampLib/ImpulseResponseConversion.h"
#include "mivoAmp/mivoIRLoader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kShelfLowHz = 150.0f;
constexpr float kPeakHz = 2000.0f;
constexpr float kShelfHighHz = 5000.0f;
constexpr float kEqQ = 0.7f;
// Room for a converted FIR: the ratio's length and a quarter more.
constexpr double kConversionRoom = 1.25;

// One row per ToneMatching::Parameter, in enum order, so a new parameter needs its row at the same
// position. FirRate starts at -1, like storedRate.
constexpr ParameterRow kToneMatchingParameters[ToneMatching::Count] = {
    {nullptr, 0.0f, law::tenths()},    {nullptr, 0.0f, law::tenths()}, {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},    {nullptr, 1.0f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
    {nullptr, -1.0f, law::physical()},
};

// Command codes (ToneMatchingCommand).
enum Code
{
    kIdle = 0,
    kCaptureSource = 100,
    kFreezeSource = 101,
    kCaptureTarget = 200,
    kFreezeTarget = 201,
    kPreviewTarget = 202,
    kDesign = 300,
    kApply = 400,
};

// A one followed by 2047 zeros: convolving with it returns the input unchanged, so the convolvers
// have a neutral response from the start.
std::vector<float> toneMatchingUnitImpulse()
{
    std::vector<float> h(ToneMatching::kTaps, 0.0f);
    h[0] = 1.0f;
    return h;
}

// A FIR rate from a document sizes the conversion buffer: outside what any
// recording can have it counts as unknown, as the impulse-response loader
// holds its rates.
bool knownRate(float rate)
{
    // A NaN fails both comparisons and so counts as unknown too.
    return rate >= mivoIRLoader::kLowestResponseRate && rate <= mivoIRLoader::kHighestResponseRate;
}
} // namespace

ToneMatching::ToneMatching()
    : FxBase(kToneMatchingParameters, Count), analysis(std::make_unique<FreqResponseDiff>()),
      active(toneMatchingUnitImpulse()), stored(toneMatchingUnitImpulse())
{
    mono.growTo(kMaxChunkSamples);
    filtered.growTo(kMaxChunkSamples);
    for (auto& f : fir)
        f.useOwned(active);
    // constructed is still false here, so Command's default of 0 is not run as kIdle, which would
    // replace the initial CapturingSource state.
    start();
    constructed = true;
}

int ToneMatching::commandCode(float value)
{
    // Anything that is no code (NaN, infinities, huge values) is ignored.
    if (!(std::fabs(value) < 1.0e6f))
        return -1;
    // The bound above keeps the product below 1e9, which fits an int. Truncation means 0.4 and
    // 0.4009 both give 400.
    return static_cast<int>(value * 1000.0f);
}

void ToneMatching::setParameter(int index, float value)
{
    // Stored before the base class sees the value: the FirRate case of applyParameter ignores its
    // argument and converts from storedRate.
    if (index == FirRate)
        storedRate = value;
    FxBase::setParameter(index, value);
    // The constructor's defaults are no commands.
    if (index == Command && constructed)
        runCommand(commandCode(value));
}

void ToneMatching::runCommand(int code)
{
    const unsigned st = currentState.load();
    switch (code)
    {
    case kIdle: currentState.store(Idle); break;
    case kCaptureSource: startCapture(st, CapturingSource, FreqResponseDiff::CaptureSource, sourceStarted); break;
    case kFreezeSource: freezeCapture(st, CapturingSource, FreqResponseDiff::FreezeSource); break;
    case kCaptureTarget: startCapture(st, CapturingTarget, FreqResponseDiff::CaptureTarget, targetStarted); break;
    case kFreezeTarget: freezeCapture(st, CapturingTarget, FreqResponseDiff::FreezeTarget); break;
    case kPreviewTarget: currentState.store(PreviewingTarget); break;
    // Needs both spectra, each either captured or restored through setSpectrum. A repeated design
    // command in the Designed state does nothing; the new FIR is not heard until kApply.
    case kDesign:
        if (st != Designed && sourceStarted && targetStarted)
            design();
        break;
    case kApply: applyFir(); break;
    default: break; // stored only
    }
}

void ToneMatching::startCapture(unsigned st, State capturing, FreqResponseDiff::ModeIndex clearAndCapture,
                                bool& started)
{
    // Already capturing: the capture goes on.
    if (st == capturing)
        return;
    analysis->SetMode(clearAndCapture);
    currentState.store(capturing);
    started = true;
}

// Acts only while the matching capture runs. The state stays as it is, so the audio thread goes on
// feeding the analyser and a later freeze can take a newer max-hold.
void ToneMatching::freezeCapture(unsigned st, State capturing, FreqResponseDiff::ModeIndex freeze)
{
    if (st == capturing)
        analysis->SetMode(freeze);
}

void ToneMatching::design()
{
    // valid goes down and the state leaves Matching before active is rewritten, so blocks pass
    // their input through meanwhile. The convolvers keep their earlier response until applyFir
    // hands over the new one.
    valid.store(false);
    currentState.store(Designed);
    analysis->SetMode(FreqResponseDiff::Compute);
    analysis->GetCoefs(active.data());
    stored = active;
    storedRate = sampleRate;
    // Designed at the engine rate: no earlier conversion's correction applies.
    gain = 1.0f;
    valid.store(true);
}

void ToneMatching::applyFir()
{
    // The FIR is handed over before the state changes, so a block that sees Matching finds the new
    // response. Without a valid FIR the state still becomes Matching, and processPiece copies
    // input to output.
    for (auto& f : fir)
        f.useOwned(active, gain);
    currentState.store(Matching);
}

// Rebuilds active from stored; setBinaryData and a change of FirRate both end here, so the FIR and
// its rate may arrive in either order. Without a valid FIR only the gain is reset.
void ToneMatching::checkBinaryDataResampling()
{
    gain = 1.0f;
    if (!valid.load())
        return;
    const float rate = sampleRate;
    if (!knownRate(storedRate) || storedRate == rate)
        active = stored; // unknown rate: the FIR is taken as it is
    else
    {
        const float ratio = rate / storedRate;
        // From 96000 to 48000 Hz the ratio is 0.5 and the capacity 2048 * 0.5 * 1.25 = 1280.
        const int capacity = static_cast<int>(std::floor(kTaps * static_cast<double>(ratio) * kConversionRoom));
        ImpulseResponseConversion c = convertImpulseResponse(resampler, stored.data(), kTaps, ratio, capacity);
        gain = c.levelCorrection;
        // Going up in rate yields more than 2048 samples, whose tail is cut; going down yields
        // fewer, and the zeros filled in below make up the rest.
        const int kept = std::min(c.count, kTaps);
        std::fill(active.begin(), active.end(), 0.0f);
        std::copy(c.samples.begin(), c.samples.begin() + kept, active.begin());
    }
    for (auto& f : fir)
        f.useOwned(active, gain);
}

void ToneMatching::prepareForRate()
{
    analysis->SetSampleRate(sampleRate);
}

void ToneMatching::applyParameter(int index, float x)
{
    const float rate = sampleRate;
    switch (index)
    {
    case InputGain: inputGain.store(plusMinus15Gain(x)); break;
    case Wet: wet.store(x); break;
    case OutputGain: outputGain.store(plusMinus15Gain(x)); break;
    // Each equaliser case rewrites its own section of the design and leaves the other two;
    // process() loads the result at the start of a later block.
    case LowShelf:
        publishDesign(equaliser,
                      [&](Equaliser& e) { e.low = biquad::lowShelf(plusMinus15Db(x), kShelfLowHz, kEqQ, rate); });
        break;
    case Peak:
        publishDesign(equaliser, [&](Equaliser& e) { e.peak = biquad::peak(plusMinus15Db(x), kPeakHz, kEqQ, rate); });
        break;
    case HighShelf:
        publishDesign(equaliser,
                      [&](Equaliser& e) { e.high = biquad::highShelf(plusMinus15Db(x), kShelfHighHz, kEqQ, rate); });
        break;
    case FirRate: checkBinaryDataResampling(); break;
    default: break; // the command acts in setParameter; 1 and 2 are only stored
    }
}

int ToneMatching::getBinaryDataSize(int dataId)
{
    return dataId == 0 ? kFirBytes : 0;
}

bool ToneMatching::getBinaryData(int dataId, void* buffer, int bufferSize)
{
    // Never write past the caller's buffer.
    if (dataId != 0 || buffer == nullptr || bufferSize < kFirBytes || !valid.load())
        return false;
    // The FIR is given out as stored, not as converted, so saving and restoring it at another
    // engine rate adds no second conversion.
    std::memcpy(buffer, stored.data(), kFirBytes);
    return true;
}

// Id 0 is the FIR; ids 1 and 2 are the source and target spectra, which getRealtimeData exports
// under 0 and 1. All three need exactly 2048 floats. A FIR given here changes no state, so it is
// heard only in Matching.
bool ToneMatching::setBinaryData(int dataId, void* data, int size)
{
    if (data == nullptr || size != kFirBytes)
        return false;
    if (dataId == 1 || dataId == 2)
        return setSpectrum(dataId, data);
    if (dataId != 0)
        return false;
    const float* taps = static_cast<const float*>(data);
    // A FIR that is not all finite would silence the block: refused.
    if (!vops::allFinite(taps, kTaps))
        return false;
    valid.store(false);
    stored.assign(taps, taps + kTaps);
    active = stored;
    // Must come before the conversion, which returns early while valid is false and would leave
    // the convolvers with their old response.
    valid.store(true);
    checkBinaryDataResampling(); // hands the FIR to the convolvers
    return true;
}

bool ToneMatching::setSpectrum(int dataId, const void* data)
{
    // Converted into our own buffer: the caller's data stays as given.
    const float* db = static_cast<const float*>(data);
    // The inverse of the export in getRealtimeData: -20 dB becomes 0.1, and minus infinity becomes
    // 0 again.
    float linear[FreqResponseDiff::kBins];
    for (int k = 0; k < FreqResponseDiff::kBins; ++k)
        linear[k] = std::pow(10.0f, db[k] / 20.0f);
    if (dataId == 1)
    {
        analysis->SetSourceMag(linear);
        sourceStarted = true;
    }
    else
    {
        analysis->SetTargetMag(linear);
        targetStarted = true;
    }
    return true;
}

int ToneMatching::realtimeDataSize(int dataId)
{
    return dataId >= 0 && dataId <= 2 ? kFirBytes : 0;
}

bool ToneMatching::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if (buffer == nullptr || dataId < 0 || dataId > 2 || bufferSize < kFirBytes)
        return false;
    float* out = static_cast<float*>(buffer);
    if (dataId == 0)
        analysis->GetSourceMag(out);
    else if (dataId == 1)
        analysis->GetTargetMag(out);
    else
        analysis->GetDiffMag(out);
    // 0 shows as minus infinity.
    for (int k = 0; k < FreqResponseDiff::kBins; ++k)
        out[k] = 20.0f * std::log10(out[k]);
    return true;
}

void ToneMatching::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int channels) {
        {
            RealtimeHandover<Equaliser>::Reading e(equaliser);
            // True once per published design. Both channels are loaded even for a mono block,
            // because a later stereo block would not load them again.
            if (appliedEq.needs(e->generation))
                for (int c = 0; c < 2; ++c)
                {
                    loadCoeffs(low[c], e->low);
                    loadCoeffs(peak[c], e->peak);
                    loadCoeffs(high[c], e->high);
                }
        }
        // Read once, so that all pieces and both channels of the block follow the same state.
        const unsigned st = currentState.load();
        forEachPairPiece(param.ppInputs, param.ppOutputs, channels, param.iSamples,
                         [&](float* const* in, float* const* out, int n) { processPiece(st, in, out, channels, n); });
    });
}

void ToneMatching::processPiece(unsigned st, float* const* in, float* const* out, int channels, int n)
{
    if (st == CapturingSource || st == CapturingTarget || st == PreviewingTarget)
    {
        // The source is measured at unity gain, the target after the input gain. The mono mix
        // below is taken from the output, so the analyser gets what is heard.
        const float g = st == CapturingSource ? 1.0f : inputGain.load(std::memory_order_relaxed);
        for (int c = 0; c < channels; ++c)
            vops::scale(in[c], g, out[c], n);
        if (st == PreviewingTarget)
            return;
        float* m = mono.data;
        if (channels == 1)
            vops::copy(out[0], m, n);
        else
            for (int i = 0; i < n; ++i)
                m[i] = (out[0][i] + out[1][i]) * 0.5f;
        analysis->process(m, n);
        return;
    }
    if (st != Matching || !valid.load(std::memory_order_acquire))
    {
        for (int c = 0; c < channels; ++c)
            if (in[c] != out[c])
                vops::copy(in[c], out[c], n);
        return;
    }
    const float w = wet.load(std::memory_order_relaxed);
    const float level = outputGain.load(std::memory_order_relaxed);
    for (int c = 0; c < channels; ++c)
    {
        float* y = filtered.data;
        const float correction = fir[c].process(in[c], y, n);
        // The correction comes back with the filtered samples, so it belongs to the response that
        // made them; a factor of 1 needs no pass.
        if (correction != 1.0f)
            vops::scale(y, correction, y, n);
        low[c].process(y, y, n);
        peak[c].process(y, y, n);
        high[c].process(y, y, n);
        const float* x = in[c];
        float* o = out[c];
        // The wet signal sits in its own buffer, so x is still dry when input and output are the
        // same memory. With w = 0.25 the sum is 0.75 dry plus 0.25 filtered, and the output gain
        // scales both.
        for (int i = 0; i < n; ++i)
            o[i] = ((1.0f - w) * x[i] + w * y[i]) * level;
    }
}

// Clears what the filters and convolvers remember of past audio; the command state, spectra and
// stored FIR are left alone.
void ToneMatching::reset()
{
    clearStates(low, peak, high);
    for (auto& f : fir)
        f.reset();
}
