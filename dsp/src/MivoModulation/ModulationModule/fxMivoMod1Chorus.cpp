/*
 * Writes each channel into its own delay line, reads four swept voices from it, adds them to the
 * input and then runs the tone. Delay and Voices set targets that the sample loop glides towards,
 * so delays and voice gains move without steps. The sweep depth depends on both the rate and the
 * main delay, so a change of either applies Depth again. A reset empties the lines and restarts
 * the glides from fixed values.
 */
#include "MivoModulation/ModulationModule/fxMivoMod1Chorus.h"
#include "Core/Glide.h"

#include "Core/LibCommon.h"
#include "MivoModulation/ModulationModule/ModulationKnobRows.h"
#include "Tables/Taper.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr ParameterRow kMivoMod1ChorusKnobs[MivoMod1Frame::Count] = {
    modknobs::syncRow(1.0f),       modknobs::customRow(0.0f), modknobs::customRow(0.1f), modknobs::tenthsRow(0.1f),
    modknobs::secondRateRow(0.0f), modknobs::tenthsRow(0.7f), modknobs::tenthsRow(0.5f), modknobs::tenthsRow(0.95f),
    modknobs::customRow(0.0f),     modknobs::tenthsRow(0.0f), modknobs::tenthsRow(1.0f), modknobs::lowCutRow(0.0f),
    modknobs::tenthsRow(0.5f),
};

// Wet scale of each voices choice.
constexpr float kMivoMod1ChorusWetScales[] = {0.76f, 0.66f, 0.6f, 0.53f};

// Voice delays in seconds: slope x knob + start.
constexpr float kDelaySlope[fxMivoMod1Chorus::kVoices] = {0.025f, 0.025f, 0.025f, 0.0249999985f};
constexpr float kDelayStart[fxMivoMod1Chorus::kVoices] = {0.010f, 0.012f, 0.016f, 0.026f};
// Voices 2 and 4 sweep against the main voice, voice 3 with it.
constexpr float kSweepSign[fxMivoMod1Chorus::kVoices] = {1.0f, -1.0f, 1.0f, -1.0f};
constexpr float kMivoMod1ChorusLineSeconds = 0.08f;
constexpr float kRestingSeconds = 0.01f;
// The depth keeps the main voice this many samples clear of the write position.
constexpr float kDepthMargin = 10.0f;
} // namespace

fxMivoMod1Chorus::fxMivoMod1Chorus() : MivoMod1Frame(kMivoMod1ChorusKnobs)
{
    start();
}

void fxMivoMod1Chorus::applyOwnKnob(int index, float x)
{
    switch (index)
    {
    case Depth:
    {
        // Dividing by the sine of the phase step makes slow sweeps deeper. At 48 kHz with the knob
        // at 0.1, 1 Hz gives 0.001 / 0.000131, about 7.6 samples, and 0.5 Hz gives about 11.5. A
        // rate still at zero gives an infinite swing, which fails the comparison below and takes
        // the limit.
        const float swing =
            x * 0.005f * (1.0f + rateHz()) / std::sin(rateHz() * LibCommon::twoPi / LibCommon::sampleRate);
        // The limit follows the delay target, not the gliding delay. At 48 kHz with Delay at 0 it
        // is 480 - 10 = 470 samples, so Delay must set its targets before it applies Depth again.
        const float limit = target[0] - kDepthMargin;
        // A sweep faster than half the rate (a tempo far out of range) turns the sine negative.
        depth = std::fabs(swing) < limit ? std::fabs(swing) : limit;
        sweep.setDepth(depth);
        break;
    }
    case DepthRate: applySecondRate(x); break;
    case Mix: setMixTarget(taperGain(5, x)); break;
    case Delay:
        for (int k = 0; k < kVoices; ++k)
            target[k] = (kDelaySlope[k] * x + kDelayStart[k]) * LibCommon::sampleRate;
        reapply(Depth);
        break;
    case Voices:
    {
        const int choice = modknobs::fourWayChoice(x);
        // The main voice has no gain to set, as the loop adds it in full. The third choice gives
        // the added voices 1, 1 and 0, with a wet scale of 0.6 to offset the larger sum.
        for (int k = 1; k < kVoices; ++k)
            targetGain[k] = modknobs::kAddedVoiceGains[choice][k - 1];
        setWetScale(kMivoMod1ChorusWetScales[choice]);
        break;
    }
    case Feedback: feedback = std::min(1.0f, 1.03f * taperGain(1, x)); break;
    case StereoPhase: applyStereoPhase(x); break;
    default: break;
    }
}

std::wstring fxMivoMod1Chorus::ownText(int index, float x)
{
    if (index == Voices)
        return modknobs::kVoiceNames[modknobs::fourWayChoice(x)];
    return MivoMod1Frame::ownText(index, x);
}

void fxMivoMod1Chorus::prepareForRate()
{
    const int length = static_cast<int>(kMivoMod1ChorusLineSeconds * LibCommon::sampleRate);
    for (VoiceLine& v : voices)
        v.line.prepare(length);
    resetWetLoop();
}

void fxMivoMod1Chorus::resetWetLoop()
{
    restartLfos();
    for (VoiceLine& v : voices)
    {
        v.line.reset();
        v.line.rewind();
        for (int k = 0; k < kVoices; ++k)
        {
            // All four voices start 10 ms behind, 480 samples at 48 kHz, and spread out to their
            // targets as the loop runs, while the added voices fade in from zero.
            v.delay[k] = kRestingSeconds * LibCommon::sampleRate;
            v.gain[k] = 0.0f;
        }
        v.lastMain = 0.0f;
    }
}

float fxMivoMod1Chorus::readAt(const VoiceLine& v, float delay) const
{
    // The line reads behind its advanced write position; every read stays inside the line.
    return v.line.read(delay + 1.0f);
}

void fxMivoMod1Chorus::runChannel(VoiceLine& v, float* wet, const float* sweepValues, int n)
{
    const float* scale = secondValues.data;
    for (int j = 0; j < n; ++j)
    {
        const float x = wet[j];
        // The feedback is the main voice of the previous sample, since this sample's voice can
        // only be read after the write.
        v.line.write(feedback * v.lastMain + x);
        v.delay[0] = gliderule::InFloat::next(v.delay[0], target[0], 0.01f);
        const float mod = (scale[j] + 0.5f) * sweepValues[j];
        const float main = readAt(v, v.delay[0] + mod);
        v.lastMain = main;
        float sum = x + main;
        for (int k = 1; k < kVoices; ++k)
        {
            // Gains glide ten times slower than delays, so a change of voices fades. A silent
            // voice is still read and its delay still glides, so it is in place when it is turned
            // up.
            v.gain[k] = gliderule::InFloat::next(v.gain[k], targetGain[k], 0.001f);
            v.delay[k] = gliderule::InFloat::next(v.delay[k], target[k], 0.01f);
            sum += v.gain[k] * readAt(v, v.delay[k] + kSweepSign[k] * mod);
        }
        wet[j] = sum;
    }
}

void fxMivoMod1Chorus::runWet(int channelCount, int n)
{
    for (int c = 0; c < channelCount; ++c)
    {
        runChannel(voices[c], channels[c].wet.data, channels[c].sweep.data, n);
        runTone(channels[c], n);
    }
}
