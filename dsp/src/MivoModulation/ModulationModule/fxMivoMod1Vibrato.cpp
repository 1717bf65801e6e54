/*
 * Bends the pitch by reading a short delay line at a moving distance, then adds up to three
 * delayed copies of the bent signal. runWet takes each channel through runChannel and then the
 * tone filter, so neither the feedback nor the copies contain the filtered tone. Knob values
 * become delays in samples and target gains, which runChannel reads for each sample. Those delays
 * depend on the sample rate and on the centre that restartVibrato sets.
 */
#include "MivoModulation/ModulationModule/fxMivoMod1Vibrato.h"
#include "Core/Glide.h"

#include "Core/LibCommon.h"
#include "MivoModulation/ModulationModule/ModulationKnobRows.h"
#include "Tables/Taper.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr ParameterRow kMivoMod1VibratoKnobs[MivoMod1Frame::Count] = {
    modknobs::syncRow(1.0f),       modknobs::customRow(0.0f), modknobs::customRow(0.1f), modknobs::tenthsRow(0.1f),
    modknobs::secondRateRow(0.0f), modknobs::tenthsRow(1.0f), modknobs::tenthsRow(0.5f), modknobs::tenthsRow(0.95f),
    modknobs::customRow(0.0f),     modknobs::tenthsRow(0.0f), modknobs::tenthsRow(0.0f), modknobs::lowCutRow(0.0f),
    modknobs::tenthsRow(0.5f),
};

// Wet scale of each voices choice.
constexpr float kMivoMod1VibratoWetScales[] = {1.0f, 0.73f, 0.676f, 0.5742f};

constexpr float kVibratoLineSeconds = 0.005f;
constexpr float kVoiceLineSeconds = 0.04f;
constexpr float kMivoMod1VibratoCentreSeconds = 0.0025f;
// The sweep reaches this share of the centre delay either way.
constexpr float kWidestSwing = 0.98f;
constexpr float kMivoMod1VibratoTapSeconds[fxMivoMod1Vibrato::kVoiceTaps] = {0.005f, 0.009f, 0.019f};
constexpr float kVoiceDelaySeconds = 0.02f;
} // namespace

fxMivoMod1Vibrato::fxMivoMod1Vibrato() : MivoMod1Frame(kMivoMod1VibratoKnobs)
{
    start();
}

float fxMivoMod1Vibrato::freeRate(float x) const
{
    return 6.0f * audioTaper(x);
}

void fxMivoMod1Vibrato::applyOwnKnob(int index, float x)
{
    switch (index)
    {
    // Needs the centre to be set already, as it is zero before restartVibrato has run. At 48 kHz
    // the centre is 120 samples and the full depth 117.6, so the delay moves between 2.4 and 237.6
    // samples in a line of 240.
    case Depth: sweep.setDepth(lines[0].centre * kWidestSwing * x); break;
    case DepthRate: applySecondRate(x); break;
    case Mix: setMixTarget(modknobs::linearMix(x)); break;
    case VoiceDelay:
    {
        // Moves the three taps together by 0 to 20 ms. The last one then reaches 39 ms at most,
        // which has to stay inside the 40 ms voice line.
        const float c = kVoiceDelaySeconds * LibCommon::sampleRate * x;
        for (Lines& l : lines)
            for (int k = 0; k < kVoiceTaps; ++k)
                l.tapDelay[k] = kMivoMod1VibratoTapSeconds[k] * LibCommon::sampleRate + c;
        break;
    }
    case Voices:
    {
        const int choice = modknobs::fourWayChoice(x);
        // These are targets only; runChannel glides the gains in use towards them, so that a new
        // choice does not click.
        std::copy(std::begin(modknobs::kAddedVoiceGains[choice]), std::end(modknobs::kAddedVoiceGains[choice]),
                  targetGain);
        setWetScale(kMivoMod1VibratoWetScales[choice]);
        break;
    }
    // The cap keeps the loop around the vibrato line from exceeding a gain of one. The voices lie
    // outside that loop.
    case Feedback: feedback = std::min(1.0f, 1.03f * taperGain(1, x)); break;
    case StereoPhase: applyStereoPhase(x); break;
    default: break;
    }
}

std::wstring fxMivoMod1Vibrato::ownText(int index, float x)
{
    if (index == Voices)
        return modknobs::kVoiceNames[modknobs::fourWayChoice(x)];
    return MivoMod1Frame::ownText(index, x);
}

void fxMivoMod1Vibrato::sizeAndClearLines()
{
    const int vibratoLength = static_cast<int>(kVibratoLineSeconds * LibCommon::sampleRate);
    const int voiceLength = static_cast<int>(kVoiceLineSeconds * LibCommon::sampleRate);
    for (Lines& l : lines)
    {
        l.vibrato.prepare(vibratoLength);
        l.voices.prepare(voiceLength);
        l.vibrato.reset();
        l.voices.reset();
    }
}

// Rewinds the vibrato line alone and derives the centre from the current sample rate, so it has to
// run again whenever the rate changes.
void fxMivoMod1Vibrato::restartVibrato()
{
    for (Lines& l : lines)
    {
        l.vibrato.rewind();
        l.last = 0.0f;
        l.centre = kMivoMod1VibratoCentreSeconds * LibCommon::sampleRate;
    }
}

void fxMivoMod1Vibrato::prepareForRate()
{
    // The LFOs take the new rate and run on.
    sizeAndClearLines();
    giveLfosRate();
    restartVibrato();
}

void fxMivoMod1Vibrato::resetWetLoop()
{
    // The voice lines' write positions run on.
    sizeAndClearLines();
    restartLfos();
    restartVibrato();
    // From zero the voices fade in again towards their unchanged targets. A change of rate leaves
    // the gains alone.
    for (Lines& l : lines)
        std::fill(std::begin(l.gain), std::end(l.gain), 0.0f);
}

void fxMivoMod1Vibrato::runChannel(Lines& l, float* wet, const float* sweepValues, int n)
{
    const float* scale = secondValues.data;
    for (int j = 0; j < n; ++j)
    {
        // The Depth knob is already in the sweep values, and secondValues scales them: 0.5 gives
        // the full swing, -0.5 holds the delay at the centre.
        const float m = (scale[j] + 0.5f) * sweepValues[j] + l.centre;
        l.vibrato.write(wet[j] + feedback * l.last);
        // Reads count behind the advanced write position.
        const float v = l.vibrato.read(m + 1.0f);
        l.last = v;
        float sum = v;
        // The voice line takes the swept signal, not the input, so the copies carry the same pitch
        // movement at a later time.
        l.voices.write(v);
        for (int k = 0; k < kVoiceTaps; ++k)
        {
            l.gain[k] = gliderule::InFloat::next(l.gain[k], targetGain[k], 0.001f);
            // Whole samples: the voices are not interpolated.
            sum += l.gain[k] * l.voices.read(static_cast<float>(static_cast<int>(l.tapDelay[k])) + 1.0f);
        }
        wet[j] = sum;
    }
}

void fxMivoMod1Vibrato::runWet(int channelCount, int n)
{
    for (int c = 0; c < channelCount; ++c)
    {
        runChannel(lines[c], channels[c].wet.data, channels[c].sweep.data, n);
        runTone(channels[c], n);
    }
}
