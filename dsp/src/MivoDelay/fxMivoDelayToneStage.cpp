/*
 * Turns a delay engine's dry and echo pairs into the finished signal, piece by piece. Within a
 * piece the order is fixed: runChannel() ducks each echo in place and fills that channel's work
 * buffer, the width stage needs both work buffers, mixed() combines dry, ducked echo and work, and
 * the reverb runs last. Knobs reach the audio through applyParameter(), which converts them into
 * the ducking and modulation settings both channels share, while each channel keeps its own
 * ducker, meter, modulator and buffer.
 */
#include "MivoDelay/fxMivoDelayToneStage.h"

#include "Common/MeterData.h"
#include "Core/LibCommon.h"
#include "Core/VectorOps.h"
#include "Dynamics/EnvelopeCoefficient.h"
#include "Tables/Taper.h"
#include "mivoAmp/AmpChoices.h"

#include <cmath>

namespace
{
using T = fxMivoDelayToneStage;
using Type = ToneStageModulation::Type;
using Wave = ToneStageOscillator::Wave;

constexpr ParameterRow kMivoDelayToneStageKnobs[T::Count] = {
    {nullptr, 0.0f, law::linear(100.0f, 0.0f, L"%", 0)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 1.0f, law::onOff(L"ON", L"OFF")},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.2f, law::tenths()},
    {nullptr, 0.7f, law::tenths()},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.0f, law::onOff(L"Normal", L"Wet Only", SwitchRule::AtLeast)},
    {nullptr, 0.0f, law::onOff(L"ON", L"OFF")},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};

// The order the pedal has always set its knobs in: the modulation first, the reverb last.
constexpr int kMivoDelayToneStageOrder[T::Count] = {12, 10, 8, 7, 9, 5, 11, 0, 1, 2, 3, 4, 6, 13, 14};

constexpr const wchar_t* kMivoDelayToneStageTypeNames[] = {L"Chorus", L"Flanger", L"Phaser", L"Tremolo"};
// Five names for four cuts: the last one serves the values past the fourth cut, where choiceOf()
// gives -1.
constexpr const wchar_t* kMivoDelayToneStageWaveNames[] = {L"Sin", L"Triangle", L"Square", L"Saw Up", L"Saw Down"};

// Chorus and flanger sweeps around their base delays, in seconds per unit of depth.
constexpr float kChorusDepthSeconds = 0.002f;
constexpr float kFlangerDepthSeconds = 0.004f;
// Each base delay is 0.0001 s longer than the sweep at full depth, so swinging by at most one
// depth either way leaves a positive delay (4.8 samples at 48 kHz).
constexpr float kChorusBaseSeconds = 0.0021f;
constexpr float kFlangerBaseSeconds = 0.0041f;

// The key's envelope: 20 ms up, 150 ms down.
constexpr double kDetectorRiseSeconds = 0.02;
constexpr double kDetectorDecaySeconds = 0.15;

// Choices travel as their index x 0.001; -1 past the last cut.
int choiceOf(float x, int count)
{
    return ampchoice::rangeCode(x, count);
}
} // namespace

fxMivoDelayToneStage::fxMivoDelayToneStage() : FxBase(kMivoDelayToneStageKnobs, Count)
{
    // runChannel() writes through work.data with no size check, so a piece must not be longer than
    // what is reserved here.
    for (Channel& ch : channels)
        ch.work.growTo(kMaxChunkSamples);
    reverb.reserve(kMaxChunkSamples);
    reverb.setParameter(ReverbCore::Tone, 0.5f);     // 4250 Hz
    reverb.setParameter(ReverbCore::RoomType, 0.6f); // room type 6
    setApplicationOrder(kMivoDelayToneStageOrder);
    start();
}

void fxMivoDelayToneStage::setParameter(int index, float x)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is turned away
    // too.
    if (index == StereoWidth && !(x >= 0.0f && x <= 1.0f))
        return;
    FxBase::setParameter(index, x);
}

// A value with no code leaves the type and base delay as they were, but the depth still restarts.
// applyDepth() has to come after the type is set, because the type decides how the depth knob is
// scaled.
void fxMivoDelayToneStage::applyType(float x)
{
    const float rate = LibCommon::sampleRate;
    const int code = choiceOf(x, 4);
    if (code >= 0)
    {
        mod.type = static_cast<Type>(code);
        if (mod.type == Type::Chorus)
            mod.baseDelay = kChorusBaseSeconds * rate;
        else if (mod.type == Type::Flanger)
            mod.baseDelay = kFlangerBaseSeconds * rate;
    }
    // The new depth glides in from nothing.
    for (Channel& ch : channels)
        ch.modulator.restartDepth();
    applyParameter(ModulationRate, value(ModulationRate));
    applyDepth();
}

void fxMivoDelayToneStage::applyDepth()
{
    // Read from the stored knob so that a change of type can rescale an unmoved knob. At 0.7 and
    // 48 kHz: chorus 67.2 samples, flanger 134.4 samples, phaser -0.275, tremolo 0.7.
    const float x = value(ModulationDepth);
    switch (mod.type)
    {
    case Type::Chorus: mod.depth = x * kChorusDepthSeconds * LibCommon::sampleRate; break;
    case Type::Flanger: mod.depth = x * kFlangerDepthSeconds * LibCommon::sampleRate; break;
    case Type::Phaser: mod.depth = -0.25f * x - 0.1f; break;
    case Type::Tremolo: mod.depth = x; break;
    }
}

void fxMivoDelayToneStage::applyParameter(int index, float x)
{
    const double rate = LibCommon::sampleRate;
    switch (index)
    {
    // 0 to -50 dB as a linear gain: 0.5 gives -25 dB, about 0.056. Turning the knob up lowers the
    // threshold.
    case DuckerThreshold: ducking.threshold = std::pow(10.0f, -50.0f * x / 20.0f); break;
    case DuckerRange: ducking.floor = std::pow(10.0f, -40.0f * x / 20.0f); break;
    // 200 to 2500 ms, passed in seconds: 0.5 gives 1.35 s.
    case DuckerRelease: ducking.recover = envelopeCoefficient((2300.0f * x + 200.0f) / 1000.0f, rate); break;
    case DuckerAttack: ducking.fall = envelopeCoefficient((480.0f * x + 20.0f) / 1000.0f, rate); break;
    case ModulationSwitch: modulationOn = x > 0.5f; break;
    case ModulationType: applyType(x); break;
    case StereoWidth: widthStage.setWidth(x); break;
    case ModulationMix: modulationMix = x; break;
    case ModulationRate: mod.rate = audioTaper(x) * 9.92f + 0.08f; break;
    case ModulationDepth: applyDepth(); break;
    case Waveform:
    {
        const int code = choiceOf(x, 4);
        mod.wave = code < 0 ? Wave::SawDown : static_cast<Wave>(code);
        break;
    }
    // Exactly 0.5 counts as Normal here, while the ducker and modulation switches need more than
    // 0.5 to be on.
    case ModulationInput: wetOnly = x < 0.5f; break;
    case DuckerSwitch: duckerOn = x > 0.5f; break;
    case ReverbSize: reverb.setParameter(ReverbCore::Room, x); break;
    case ReverbLevel:
        reverb.setParameter(ReverbCore::Level, x);
        // At level 0 process() skips the reverb call, so no audio runs through it until the level
        // is raised.
        reverbOn = x > 0.0f;
        break;
    default: break;
    }
}

std::wstring fxMivoDelayToneStage::customText(int index, float x)
{
    if (index == ModulationType)
    {
        const int code = choiceOf(x, 4);
        // An unmatched type shows its number, since applyType() selects nothing for it; an
        // unmatched waveform shows Saw Down, the one applyParameter() falls back to.
        return code < 0 ? tenthsText(x) : kMivoDelayToneStageTypeNames[code];
    }
    if (index == Waveform)
    {
        const int code = choiceOf(x, 4);
        return kMivoDelayToneStageWaveNames[code < 0 ? 4 : code];
    }
    return tenthsText(x);
}

void fxMivoDelayToneStage::prepareForRate()
{
    const float rate = LibCommon::sampleRate;
    for (Channel& ch : channels)
    {
        ch.modulator.restart();
        ch.meter.setRate(rate);
    }
    widthStage.restart(rate);
    ducking.detectorRise = envelopeCoefficient(kDetectorRiseSeconds, rate);
    ducking.detectorDecay = envelopeCoefficient(kDetectorDecaySeconds, rate);
    reverb.resetReflections();
    reverb.setSampleRate(rate);
}

void fxMivoDelayToneStage::reset()
{
    for (Channel& ch : channels)
    {
        ch.modulator.restart();
        ch.modulator.clearBrokenStates();
        ch.ducker.clearBrokenStates();
        ch.meter.clearBrokenStates();
    }
    widthStage.restart(LibCommon::sampleRate);
    // The flag is raised by process() and stays up until this point, even if later pieces come out
    // finite.
    if (brokenReverb)
        reverb.reset();
    brokenReverb = false;
}

bool fxMivoDelayToneStage::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if (dataId != kLeftMeterId && dataId != kRightMeterId)
        return false;
    // The id doubles as the channel index, which is why unknown ids return first. With fewer than
    // four channels the right meter gets no new samples.
    return writeMeterData(clampReading(channels[dataId].meter.readingDb(), -80.0f, 5.0f), buffer, bufferSize);
}

int fxMivoDelayToneStage::realtimeDataSize(int dataId)
{
    return dataId == kLeftMeterId || dataId == kRightMeterId ? kMeterDataBytes : 0;
}

void fxMivoDelayToneStage::runChannel(Channel& ch, const float* dry, float* echo, const float* key, int n)
{
    float* work = ch.work.data;
    const float rate = LibCommon::sampleRate;
    for (int i = 0; i < n; ++i)
    {
        if (duckerOn)
            echo[i] = ch.ducker.duck(echo[i], key != nullptr ? key[i] : 0.0f, ducking);
        const float e = echo[i];
        // Metered after the ducker and before the modulation, so the reading shows the ducking but
        // not the effect.
        ch.meter.add(std::fabs(e));
        if (!modulationOn)
        {
            work[i] = e;
            continue;
        }
        const float d = dry != nullptr ? dry[i] : 0.0f;
        // In Normal mode the dry signal is modulated along with the echo, which is why mixed()
        // then fades both by the same share.
        work[i] = ch.modulator.process(wetOnly ? e : e + d, mod, rate);
    }
}

float fxMivoDelayToneStage::mixed(float d, float e, float work) const
{
    // With m = 0.5, d = 0.4, e = 0.2 and work = 0.5, wet only gives 0.25 + 0.1 + 0.4 = 0.75, the
    // dry at full level; Normal gives 0.25 + 0.3 = 0.55. With modulation off, work is the echo
    // itself and m has no effect.
    const float m = modulationMix;
    if (!modulationOn)
        return d + work;
    if (wetOnly)
        return m * work + ((1.0f - m) * e + d);
    return m * work + (d + e) * (1.0f - m);
}

void fxMivoDelayToneStage::process(const ProcessParam& param)
{
    if (param.iSamples <= 0 || param.iChannels < 1)
        return;
    const bool stereo = param.iChannels >= 4;
    const int used = stereo ? 4 : (param.iChannels >= 2 ? 2 : 1);
    float* const* keys = param.ppSideChainInputs;
    processWithFade(param.ppInputs, param.ppOutputs, param.iSamples, used, [&] {
        forEachPiece(param.iSamples, [&](int at, int n) {
            float* in[4] = {};
            float* out[4] = {};
            const float* key[2] = {};
            for (int c = 0; c < used; ++c)
            {
                in[c] = param.ppInputs[c] + at;
                out[c] = param.ppOutputs[c] + at;
            }
            // In stereo keys[1] is read, so a side-chain array must then have two entries; either
            // may be null.
            for (int c = 0; c < (stereo ? 2 : 1); ++c)
                key[c] = keys != nullptr && keys[c] != nullptr ? keys[c] + at : nullptr;
            // One pointer: the input is the echo and the dry is silent.
            const float* dry[2] = {used >= 2 ? in[0] : nullptr, in[2]};
            float* echo[2] = {used >= 2 ? in[1] : in[0], in[3]};

            runChannel(channels[0], dry[0], echo[0], key[0], n);
            float* workL = channels[0].work.data;
            float* workR = channels[1].work.data;
            if (stereo)
            {
                runChannel(channels[1], dry[1], echo[1], key[1], n);
                if (modulationOn)
                    for (int i = 0; i < n; ++i)
                        widthStage.process(workL[i], workR[i]);
            }
            // Both channels read before either writes: in place, output 1 is the left echo.
            for (int i = 0; i < n; ++i)
            {
                const float left = mixed(dry[0] != nullptr ? dry[0][i] : 0.0f, echo[0][i], workL[i]);
                if (stereo)
                    out[1][i] = mixed(dry[1][i], echo[1][i], workR[i]);
                out[0][i] = left;
            }
            if (stereo)
                for (int c = 2; c < 4; ++c)
                    if (out[c] != in[c])
                        vops::copy(in[c], out[c], n);
            const int results = stereo ? 2 : 1;
            if (reverbOn)
            {
                // Runs on the finished mix, dry included, and before the mono copy below so that
                // both outputs carry it.
                reverb.process(out, out, n, results);
                for (int c = 0; c < results; ++c)
                    brokenReverb = brokenReverb || !vops::allFinite(out[c], n);
            }
            if (used == 2)
                vops::copy(out[0], out[1], n);
        });
    });
}
