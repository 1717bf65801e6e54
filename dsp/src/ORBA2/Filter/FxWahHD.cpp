/*
 * Sweeps a resonant filter by a pedal position that comes from a knob, an oscillator or an
 * envelope follower. Parameter changes mostly set targets, which the audio loop approaches sample
 * by sample. Each block first fills two work buffers, one with the peaked signal for the follower
 * and one with the boosted and equalised wet signal. The loop then finds the next position,
 * smooths it, filters the wet sample with coefficients for that position and mixes it with the dry
 * input.
 */
#include "ORBA2/Filter/FxWahHD.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/Glide.h"
#include "Core/StringFormat.h"
#include "Dynamics/EnvelopeCoefficient.h"
#include "Tables/Taper.h"

#include <cmath>
#include <cstring>

namespace
{
// Rows follow the Parameter enum. The first two defaults are codes in thousandths: 0.001 picks
// type 1 (BPF) and 0.002 picks voicing index 2, the 450 to 1620 Hz row.
constexpr ParameterRow kWahHDParameters[FxWahHD::Count] = {
    {nullptr, 0.001f, law::custom()},
    {nullptr, 0.002f, law::custom()},
    {nullptr, 0.5f, law::linear(100.0f, 0.0f, L"", 0)},
    {nullptr, 0.5f, law::linear(30.0f, -15.0f, L" dB")},
    {nullptr, 0.5f, law::linear(30.0f, -15.0f, L" dB")},
    {nullptr, 0.3f, law::tenths()},
    {nullptr, 1.0f, law::onOff(L"Boost ON", L"Boost OFF")},
    {nullptr, 1.0f, law::custom()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 1.0f, law::custom()},
};

struct VoicingRow
{
    float lowHz, highHz;
    float peakDb; // the voicing peak at highHz, low-pass type only
};
constexpr VoicingRow kVoicings[] = {
    {200.0f, 1000.0f, 12.0f}, {320.0f, 1280.0f, 10.0f}, {450.0f, 1620.0f, 9.0f},
    {600.0f, 1860.0f, 8.0f},  {400.0f, 2400.0f, 2.0f},  {200.0f, 2600.0f, 2.0f},
};
constexpr int kVoicingCount = static_cast<int>(sizeof(kVoicings) / sizeof(kVoicings[0]));

// Output scale and heel/toe peak gains of each valid filter type.
struct TypeRow
{
    float scale, heelDb, toeDb;
};
constexpr TypeRow kTypes[wahhd::TypeCount] = {{1.0f, 0.0f, 0.0f}, {0.1f, 0.0f, -8.0f}, {1.0f, 0.0f, -8.0f}};

// Shares are applied once per sample, so 0.001 covers about 63 % of a step in 1000 samples and
// 0.01 does so in 100.
constexpr float kPedalGlideShare = 0.001f;
constexpr float kBoostGlideShare = 0.001f;
constexpr float kTrimGlideShare = 0.01f;
constexpr float kMixGlideShare = 0.001f;
constexpr float kBoostHighPassHz = 20.0f;
// +23.53 dB ahead of the follower.
constexpr float kEnvelopeInputScale = 15.0085144f;
// The follower rises ten times more slowly than it falls.
constexpr float kRiseSeconds = 0.1f;
constexpr float kFallSeconds = 0.01f;
// The follower's position is the mean of each millisecond of envelope.
constexpr double kEnvelopeBlockSeconds = 0.001;

// x arrives held to 0..1, so the code stays within 0..1000.
int typeCode(float x)
{
    return static_cast<int>(1000.0f * x);
}

// Counts the limits passed, which rounds to the nearest thousandth where typeCode truncates:
// 0.0018 gives voicing 2 but type 1. Values from 0.0045 up give 5, so the result stays inside the
// voicing table.
int voicingIndex(float x)
{
    const double v = x;
    int i = 0;
    for (const double limit : {0.0005, 0.0015, 0.0025, 0.0035, 0.0045})
        if (v >= limit)
            ++i;
    return i;
}

FxWahHD::Source sourceOf(float x)
{
    if (x > 0.8f)
        return FxWahHD::Envelope;
    return x > 0.4f ? FxWahHD::Oscillator : FxWahHD::Manual;
}

float lfoRateHz(float x)
{
    return 1.8f * audioTaper(x) + 0.2f;
}

struct MixGains
{
    float dry, wet;
};
MixGains mixOf(float x)
{
    if (x <= 0.5f)
        return {1.0f, 2.0f * x};
    return {1.0f - 2.0f * (x - 0.5f), 1.0f};
}
} // namespace

FxWahHD::FxWahHD() : FxBase(kWahHDParameters, Count)
{
    valueTextFollowsRows = true;
    wetBlock.growTo(kMaxChunkSamples);
    detectorBlock.growTo(kMaxChunkSamples);
    tube.setBias(0.0f);
    tube.setPreGain(1.0f);
    tube.setPostGain(0.5f);
    tube.poly4SetCurve(0); // "12AX7"
    start();
}

void FxWahHD::prepareForRate()
{
    const float rate = LibCommon::sampleRate;
    envelopeScale = kEnvelopeInputScale;
    rise = envelopeCoefficient(static_cast<double>(kRiseSeconds * rate), 1.0);
    fall = envelopeCoefficient(static_cast<double>(kFallSeconds * rate), 1.0);
    // Sized here, never in process(); at least one value at any rate.
    const long length = std::lround(kEnvelopeBlockSeconds * static_cast<double>(rate));
    // At 48000 Hz this gives 48 values, and at 44100 Hz 44.
    const int n = length > 1 ? static_cast<int>(length) : 1;
    if (envelopeBlock.count == n)
        std::memset(envelopeBlock.data, 0, sizeof(float) * static_cast<size_t>(n));
    else
        envelopeBlock.resizeTo(n);
    // The index must restart along with the buffer, since nextPosition writes before it checks the
    // index and an old one could lie beyond a shorter block.
    blockIndex = 0;
    counter = 0;
    boostInputHighPass.setHPF(kBoostHighPassHz);
    boostOutputHighPass.setHPF(kBoostHighPassHz);
    detectorPeak.setPK(6.0f, 800.0f, 1.0f);
}

// An unchanged type returns early so that the running section is not cleared. For a valid new type
// the resonance is applied again, because its range and trim depend on shapeType.
void FxWahHD::applyType(int m)
{
    if (m == type)
        return;
    type = m;
    section.reset();
    if (m < 0 || m >= wahhd::TypeCount)
        return; // the swept stage passes the signal; scale and gains stay
    shapeType = m;
    scaleAim = kTypes[m].scale;
    heelDb = kTypes[m].heelDb;
    toeDb = kTypes[m].toeDb;
    applyResonance(value(Resonance));
}

void FxWahHD::applyVoicing(float x)
{
    const VoicingRow& v = kVoicings[voicingIndex(x)];
    lowHz = v.lowHz;
    highHz = v.highHz;
    // Designed for every type, though only the low-pass uses it, so a later change of type finds
    // it ready.
    voicingPeak.setPK(v.peakDb, v.highHz, 1.0f);
}

// With a taper value of 0.5 the low-pass gets k = 1.75 and no trim, while the other types get k =
// 2.35 and a trim of +2.5 dB.
void FxWahHD::applyResonance(float x)
{
    const float a = audioTaper(x);
    if (shapeType == wahhd::LowPass)
    {
        k = 2.5f * a + 0.5f;
        trimAim = 1.0f;
    }
    else
    {
        k = 3.3f * a + 0.7f;
        trimAim = dbToGain(7.0f * a - 1.0f);
    }
}

// The oscillator count and the envelope are not cleared here, so a source that is chosen again
// goes on from where it stopped.
void FxWahHD::applyControlSource(float x)
{
    controlSource = sourceOf(x);
    // Back to manual, the pedal knob's position returns.
    const int owner = controlSource == Envelope ? EnvelopeSensitivity : (controlSource == Oscillator ? LfoRate : Pedal);
    applyParameter(owner, value(owner));
}

void FxWahHD::applyParameter(int index, float x)
{
    switch (index)
    {
    case FilterType: applyType(typeCode(x)); break;
    case Voicing: applyVoicing(x); break;
    case Resonance: applyResonance(x); break;
    case LowEq: lowEq.setPK(30.0f * x - 15.0f, 100.0f, 1.0f); break;
    case HighEq: highEq.setPK(30.0f * x - 15.0f, 3000.0f, 1.0f); break;
    case BoostLevel: boostAim = dbToGain(12.0f * x - 3.0f); break;
    case BoostSwitch: boostOn = row(index).law.isOn(x); break;
    case ControlSource: applyControlSource(x); break;
    // With the oscillator or envelope in charge, nextPosition overwrites this on the next sample;
    // the knob's own value is fetched again when the source returns to manual.
    case Pedal: pedal = x; break;
    case LfoRate: lfoHz = lfoRateHz(x); break;
    case EnvelopeSensitivity: sensitivity = dbToGain(9.0f * x + 8.0f); break;
    default:
    {
        const MixGains m = mixOf(x);
        dryAim = m.dry;
        wetAim = m.wet;
        break;
    }
    }
}

float FxWahHD::getParameter(int index)
{
    return index >= 0 && index < Count ? FxBase::getParameter(index) : -1.0f;
}

std::wstring FxWahHD::getParameterText(int index)
{
    return index >= 0 && index < Count ? FxBase::getParameterText(index) : L"empty";
}

// Uses the same conversions as applyParameter, so text and sound agree. Type codes of 3 and above
// read "error", matching the values for which the sweep is bypassed.
std::wstring FxWahHD::customText(int index, float raw)
{
    const float x = row(index).law.held(raw);
    switch (index)
    {
    case FilterType:
    {
        static constexpr const wchar_t* kNames[wahhd::TypeCount] = {L"LPF", L"BPF", L"PKF"};
        const int m = typeCode(x);
        return m < wahhd::TypeCount ? kNames[m] : L"error";
    }
    case Voicing: return wstringWithFormat(L"%d", voicingIndex(x) + 1);
    case ControlSource:
    {
        const Source s = sourceOf(x);
        return s == Envelope ? L"ENVELOPE" : (s == Oscillator ? L"LFO" : L"MANUAL");
    }
    case LfoRate: return wstringWithFormat(L"%1.2f Hz", static_cast<double>(lfoRateHz(x)));
    default:
    {
        const MixGains m = mixOf(x);
        return wstringWithFormat(L"Dry %1.0f%%  Wet %1.0f%%", static_cast<double>(100.0f * m.dry),
                                 static_cast<double>(100.0f * m.wet));
    }
    }
}

IFxCommon::TypeAndValueList FxWahHD::getParameterTypeAndValueList(int index)
{
    switch (index)
    {
    case FilterType: return {1, {0.0f, 0.001f, 0.002f}};
    case Voicing: return {1, {0.0f, 0.001f, 0.002f, 0.003f, 0.004f, 0.005f}};
    case BoostSwitch: return {1, {0.0f, 1.0f}};
    case ControlSource: return {1, {0.0f, 0.5f, 1.0f}};
    default: return {0, {0.0f, 1.0f}};
    }
}

int FxWahHD::realtimeDataSize(int dataId)
{
    return dataId == kPedalPositionData ? static_cast<int>(sizeof(float)) : 0;
}

// Hands out the smoothed position rather than the raw one, and leaves the buffer untouched when
// the id, pointer or size does not fit.
bool FxWahHD::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if (dataId != kPedalPositionData || buffer == nullptr || bufferSize < static_cast<int>(sizeof(float)))
        return false;
    std::memcpy(buffer, &smoothed, sizeof(float));
    return true;
}

float FxWahHD::nextPosition(float detector)
{
    const float rate = LibCommon::sampleRate;
    if (controlSource == Oscillator)
    {
        // |cos| peaks twice a cycle, so the pedal rocks twice per period.
        const float phase = LibCommon::twoPi * lfoHz * static_cast<float>(counter) / rate;
        counter = wahsection::nextCount(counter, lfoHz, rate);
        // The position is 0 at phase 0, about 0.29 at a third of pi and 1 at half pi, where the
        // cosine crosses zero.
        pedal = 1.0f - std::sqrt(std::fabs(static_cast<float>(std::cos(static_cast<double>(phase)))));
    }
    else if (controlSource == Envelope)
    {
        const float v = std::fabs(detector * envelopeScale * sensitivity);
        if (v > env)
            env = env + rise * (v - env);
        else
            env = env - env * fall;
        envelopeBlock.data[blockIndex] = env;
        // The position changes only when a block is full; until then the previous mean holds.
        if (++blockIndex >= envelopeBlock.count)
        {
            double sum = 0.0;
            for (int i = 0; i < envelopeBlock.count; ++i)
                sum += static_cast<double>(envelopeBlock.data[i]);
            blockMean = static_cast<float>(sum / envelopeBlock.count);
            blockIndex = 0;
        }
        // Written as a negated test so that a NaN mean also gives 0.
        pedal = !(blockMean > 0.0f) ? 0.0f : (blockMean < 1.0f ? blockMean : 1.0f);
    }
    return pedal;
}

void FxWahHD::shapeWet(const float* in, float* w, int n)
{
    // The gain glides only while the boost is on. Switched off, it keeps its last value and
    // resumes from there.
    if (boostOn)
    {
        float b = boost;
        for (int i = 0; i < n; ++i)
        {
            b = gliderule::InFloat::next(b, boostAim, kBoostGlideShare);
            w[i] = b * in[i];
        }
        boost = b;
        boostInputHighPass.HPF_Process(w, w, n);
        tube.vDSP_poly4BiasProcess(w, w, n);
        boostOutputHighPass.HPF_Process(w, w, n);
    }
    else
        std::memcpy(w, in, sizeof(float) * static_cast<size_t>(n));
    lowEq.process(w, w, n);
    highEq.process(w, w, n);
    // Tests the stored type and not shapeType, so an invalid type gets no voicing peak even after
    // a low-pass.
    if (type == wahhd::LowPass)
        voicingPeak.process(w, w, n);
}

void FxWahHD::processChannel(float* in, float* out, int n)
{
    const float rate = LibCommon::sampleRate;
    float* d = detectorBlock.growTo(n);
    float* w = wetBlock.growTo(n);
    detectorPeak.process(in, d, n);
    shapeWet(in, w, n);
    // An invalid type must not reach the sweep. Its signal skips the section but still passes
    // through trim, scale and mix.
    const bool swept = type >= 0 && type < wahhd::TypeCount;
    for (int i = 0; i < n; ++i)
    {
        // Runs for every type, so the oscillator, the envelope and the reported pedal position
        // keep moving while the sweep is bypassed.
        const float position = nextPosition(d[i]);
        smoothed = gliderule::InFloat::next(smoothed, position, kPedalGlideShare);
        if (swept)
        {
            const BiquadCoeffs& c = sweep.at(type, smoothed, heelDb, toeDb, lowHz, highHz, k, rate);
            w[i] = section.tick(c.b0, c.b1, c.b2, c.a1, c.a2, w[i]);
        }
        trim = gliderule::InFloat::next(trim, trimAim, kTrimGlideShare);
        scale = gliderule::InFloat::next(scale, scaleAim, kTrimGlideShare);
        dry = gliderule::InFloat::next(dry, dryAim, kMixGlideShare);
        wet = gliderule::InFloat::next(wet, wetAim, kMixGlideShare);
        // The wet path lives in its own buffer and in[i] is read before out[i] is written, so the
        // dry signal survives even when in and out are the same buffer.
        out[i] = wet * (trim * w[i] * scale) + dry * in[i];
    }
}

void FxWahHD::reset()
{
    counter = 0;
    section.reset();
    env = 0.0f;
    blockMean = 0.0f;
    blockIndex = 0;
    std::memset(envelopeBlock.data, 0, sizeof(float) * static_cast<size_t>(envelopeBlock.count));
    dry = wet = 0.0f;
    // A finite position is kept, so the filter does not jump. A non-finite one has to be replaced,
    // because gliding from it would never reach a number again.
    if (!std::isfinite(smoothed))
        smoothed = 0.0f;
    clearBrokenStates(detectorPeak, lowEq, highEq, voicingPeak, boostInputHighPass, boostOutputHighPass);
}
