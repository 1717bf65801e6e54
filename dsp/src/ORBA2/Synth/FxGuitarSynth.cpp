#include "ORBA2/Synth/FxGuitarSynth.h"
#include "Core/Glide.h"

#include "Core/ClearStates.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "Tables/Taper.h"

#include <algorithm>
#include <cmath>

namespace
{
// Every value is a knob of 0..1 with a text of its own; the wave value is
// read unclamped, as a negative one picks the random level.
constexpr ParameterLaw unclampedText()
{
    ParameterLaw l = law::custom();
    l.bounded = false;
    return l;
}

struct ParameterTable
{
    ParameterRow rows[FxGuitarSynth::Count] = {};
};

// Voice 0 starts at level 0.5 with the stored mode 1; voices 1 and 2 silent.
constexpr ParameterTable makeTable()
{
    ParameterTable t;
    const float globals[4] = {0.1f, 0.15f, 0.5f, 0.5f};
    for (int i = 0; i < FxGuitarSynth::FirstVoice; ++i)
        t.rows[i] = {nullptr, globals[i], law::custom()};
    for (int v = 0; v < FxGuitarSynth::kVoices; ++v)
    {
        const float initial[FxGuitarSynth::VoiceParameterCount] = {
            0.0f, v == 0 ? 1.0f : 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.01f, v == 0 ? 0.5f : 0.0f, 0.5f};
        for (int j = 0; j < FxGuitarSynth::VoiceParameterCount; ++j)
            t.rows[FxGuitarSynth::FirstVoice + FxGuitarSynth::VoiceParameterCount * v + j] = {
                nullptr, initial[j], j == FxGuitarSynth::Wave ? unclampedText() : law::custom()};
    }
    return t;
}
constexpr ParameterTable kTable = makeTable();

// The envelope follower: input gain, and the gate below which it only decays
// (an input amplitude of about 0.00666).
constexpr float kEnvelopeInputGain = 15.0085135f;
constexpr float kGate = 0.05f;
constexpr float kGuitarSynthHalfPower = 0.70710677f;
// Shares per sample of the dry, wet and master glides.
constexpr float kGuitarSynthLevelShare = 0.01f;

// The wave value's generator type: six steps of the knob.
int waveType(float x)
{
    static constexpr int kTypes[6] = {WaveGenerator::Sine,       WaveGenerator::Triangle,  WaveGenerator::Square,
                                      WaveGenerator::WhiteNoise, WaveGenerator::PinkNoise, WaveGenerator::RandomLevel};
    if (!(x >= 0.0f) || x >= 5.0f / 6.0f)
        return WaveGenerator::RandomLevel;
    const int w = static_cast<int>(std::floor(6.0f * x));
    return kTypes[w < 5 ? w : 5];
}

float attackSeconds(float x)
{
    return 0.1f + 0.9f * x;
}
float releaseSeconds(float x)
{
    return 0.02f + 0.98f * x;
}
float coefficientFor(float seconds)
{
    return 1.0f - std::exp(-1.0f / (seconds * LibCommon::sampleRate));
}
// Shared by cut-off and Q: the voice filter's knob law.
float filterLaw(float x)
{
    return -2.17069674f * x * x * x * x + 6.50488329f * x * x * x - 7.5541687f * x * x + 4.21980572f * x;
}
float cutoffFor(float x)
{
    return 50.0f + 15950.0f * filterLaw(x);
}
float qFor(float x)
{
    return 0.01f + 19.99f * filterLaw(x);
}
float fixedFrequencyFor(float x)
{
    return 20.0f + 1980.0f * audioTaper(x);
}
float shiftFor(float x)
{
    return std::round(48.0f * x - 24.0f);
}
float detuneFor(float x)
{
    return 100.0f * x - 50.0f;
}
} // namespace

FxGuitarSynth::FxGuitarSynth() : FxBase(kTable.rows, Count)
{
    detector.setSensitivity(0.5f);
    for (int v = 0; v < kVoices; ++v)
        voices[v].generator.seedNoise(0x9E3779B9u * static_cast<uint32_t>(v + 1));
    start();
}

void FxGuitarSynth::prepareForRate()
{
    const float rate = LibCommon::sampleRate;
    for (Voice& voice : voices)
    {
        voice.generator.setSampleRate(rate);
        voice.generator.setDepth(1.0f);
        voice.generator.setDuty(0.5f);
        voice.generator.setType(WaveGenerator::Sine);
    }
    detector.setSampleRate(rate);
    // One silent piece sizes the detector's buffers here rather than on the
    // audio thread; the reset then clears what it saw (not the last pitch).
    const float silence[PvPitchDetector::kHop] = {};
    detector.detect_process(silence, PvPitchDetector::kHop);
    detector.reset();
    detectorFill = 0;
    detectorHighPass.setHP(0.0f, 40.0f, 0.7f);
    detectorLowPass.setLP(0.0f, 5000.0f, 0.7f);
}

void FxGuitarSynth::applyParameter(int index, float x)
{
    switch (index)
    {
    case Attack: attack = coefficientFor(attackSeconds(x)); break;
    case Release: release = coefficientFor(releaseSeconds(x)); break;
    case DryLevel: dry = x; break;
    case WetLevel: wet = x; break;
    default:
        if (index >= FirstVoice && index < Count)
            applyVoiceParameter(voices[(index - FirstVoice) / VoiceParameterCount],
                                (index - FirstVoice) % VoiceParameterCount, x);
        break;
    }
}

void FxGuitarSynth::applyVoiceParameter(Voice& voice, int j, float x)
{
    switch (j)
    {
    case Wave: voice.generator.setType(waveType(x)); break;
    case Mode:
        // Every stored value plays as "ENV + PITCH", as stored presets do.
        voice.mode = VoiceMode::EnvelopePitch;
        break;
    case FixedFrequency: voice.fixedHz = fixedFrequencyFor(x); break;
    case Shift: voice.shift = shiftFor(x); break;
    case Detune: voice.detuneCents = detuneFor(x); break;
    case Duty: voice.generator.setDuty(x); break;
    case Cutoff:
        voice.cutoffHz = cutoffFor(x);
        voice.lowPass.setLP(0.0f, voice.cutoffHz, voice.q);
        break;
    case Q:
        voice.q = qFor(x);
        voice.lowPass.setLP(0.0f, voice.cutoffHz, voice.q);
        break;
    case VoiceLevel: voice.level = x; break;
    case Pan: voice.pan = x; break;
    default: break;
    }
}

std::wstring FxGuitarSynth::customText(int index, float raw)
{
    const float x = row(index).law.held(raw);
    switch (index)
    {
    case Attack: return wstringWithFormat(L"atk %1.1f ms", 1000.0f * attackSeconds(x));
    case Release: return wstringWithFormat(L"rls %1.1f ms", 1000.0f * releaseSeconds(x));
    case DryLevel: return wstringWithFormat(L"dry %1.1f", 100.0f * x);
    case WetLevel: return wstringWithFormat(L"wet %1.1f", 100.0f * x);
    default: break;
    }
    const Voice& voice = voices[(index - FirstVoice) / VoiceParameterCount];
    switch ((index - FirstVoice) % VoiceParameterCount)
    {
    case Wave: return WaveGenerator::typeName(waveType(x));
    case Mode:
    {
        static const wchar_t* const kModes[3] = {L"PITCH", L"ENV", L"ENV + PITCH"};
        return kModes[static_cast<int>(voice.mode)];
    }
    case FixedFrequency: return wstringWithFormat(L"freq %1.1f", fixedFrequencyFor(x));
    case Shift: return wstringWithFormat(L"shift %1.1f", shiftFor(x));
    case Detune: return wstringWithFormat(L"detune %1.1f", detuneFor(x));
    case Duty: return wstringWithFormat(L"duty %1.1f", 0.2f + 0.6f * x);
    case Cutoff: return wstringWithFormat(L"filter %1.1f", cutoffFor(x));
    case Q: return wstringWithFormat(L"filterQ %1.1f", qFor(x));
    case VoiceLevel: return wstringWithFormat(L"voiceLV %1.1f", x);
    default: return wstringWithFormat(L"pan %1.1f", x);
    }
}

void FxGuitarSynth::reset()
{
    envelopeValue = 0.0f;
    // A non-finite sample that reached the detector's filters reached the
    // detector too.
    if (!detectorHighPass.stateIsFinite() || !detectorLowPass.stateIsFinite())
    {
        detector.reset();
        detectorFill = 0;
    }
    clearBrokenStates(detectorHighPass, detectorLowPass);
    for (Voice& voice : voices)
        clearBrokenStates(voice.lowPass);
}

void FxGuitarSynth::followEnvelope(const float* in, int n)
{
    float e = envelopeValue;
    for (int i = 0; i < n; ++i)
    {
        const float h = std::fabs(in[i] * kEnvelopeInputGain * 0.5f);
        if (h > e && h > kGate)
            e = gliderule::InFloat::next(e, h, attack);
        else
            e -= release * e;
        envelopeBuffer[i] = e;
    }
    envelopeValue = e;
}

void FxGuitarSynth::feedDetector(const float* in, int n)
{
    for (int done = 0; done < n;)
    {
        const int take = std::min(n - done, PvPitchDetector::kHop - detectorFill);
        float* piece = detectorPiece + detectorFill;
        detectorHighPass.process(in + done, piece, take);
        detectorLowPass.process(piece, piece, take);
        detectorFill += take;
        done += take;
        if (detectorFill == PvPitchDetector::kHop)
        {
            detector.detect_process(detectorPiece, PvPitchDetector::kHop);
            detectorFill = 0;
        }
    }
}

void FxGuitarSynth::renderVoices(int n)
{
    float pitch = detector.getDetectedPitchFreq();
    if (!(pitch >= 0.0f) || !std::isfinite(pitch))
        pitch = 0.0f;
    for (int v = 0; v < kVoices; ++v)
    {
        Voice& voice = voices[v];
        const float base = voice.mode == VoiceMode::EnvelopePitch ? pitch : voice.fixedHz;
        voice.generator.setRate(std::exp2(voice.shift / 12.0f) * base * std::exp2(voice.detuneCents / 1200.0f));
        float* buffer = voiceBuffer[v];
        voice.generator.getVector(buffer, n);
        for (int i = 0; i < n; ++i)
            buffer[i] *= voice.level;
        voice.lowPass.process(buffer, buffer, n);
    }
}

void FxGuitarSynth::mixPiece(float* const* in, float* const* out, int channels, int n)
{
    followEnvelope(in[0], n);
    feedDetector(in[0], n);
    renderVoices(n);
    for (int i = 0; i < n; ++i)
    {
        float left = 0.0f, right = 0.0f;
        for (int v = 0; v < kVoices; ++v)
        {
            const float c =
                voices[v].mode == VoiceMode::Pitch ? voiceBuffer[v][i] : voiceBuffer[v][i] * envelopeBuffer[i];
            if (channels == 1)
            {
                left += c;
            }
            else
            {
                left += (1.0f - voices[v].pan) * c;
                right += voices[v].pan * c;
            }
        }
        master = gliderule::InFloat::next(master, 1.0f, kGuitarSynthLevelShare);
        dryNow = gliderule::InFloat::next(dryNow, dry, kGuitarSynthLevelShare);
        wetNow = gliderule::InFloat::next(wetNow, wet, kGuitarSynthLevelShare);
        const float x0 = in[0][i];
        out[0][i] = (dryNow * x0 + wetNow * kGuitarSynthHalfPower * left) * master;
        if (channels == 2)
            out[1][i] = (dryNow * in[1][i] + wetNow * kGuitarSynthHalfPower * right) * master;
    }
}

void FxGuitarSynth::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int channels) {
        forEachPiece(param.iSamples, [&](int at, int n) {
            float* in[2] = {param.ppInputs[0] + at, param.ppInputs[channels - 1] + at};
            float* out[2] = {param.ppOutputs[0] + at, param.ppOutputs[channels - 1] + at};
            mixPiece(in, out, channels, n);
        });
    });
}
