/*
 * Imitates a rotating speaker with a low shelf that swings slowly and a short delay line read by
 * four moving taps. For each block drawControls draws the horn and drum curves, then runWet passes
 * each channel in place through the shelf, the presence peak, the horn taps and the tone filter.
 * The signal is not split at the crossover: all of it goes through every stage, and the crossover
 * is just the frequency of the shelf. Both channels share the drum curve but have their own pair
 * of horn curves.
 */
#include "MivoModulation/ModulationModule/fxMivoMod1Rotary.h"

#include "Core/ClearStates.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "MivoModulation/ModulationModule/ModulationKnobRows.h"
#include "Tables/Taper.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr ParameterRow kMivoMod1RotaryKnobs[MivoMod1Frame::Count] = {
    modknobs::syncRow(0.0f),     modknobs::customRow(0.0f), modknobs::customRow(0.1f), modknobs::tenthsRow(1.0f),
    modknobs::customRow(0.0f),   modknobs::tenthsRow(0.5f), modknobs::tenthsRow(0.5f), modknobs::customRow(0.5f),
    modknobs::customRow(0.001f), modknobs::tenthsRow(0.0f), modknobs::tenthsRow(0.0f), modknobs::lowCutRow(0.0f),
    modknobs::tenthsRow(0.5f),
};

struct MicPosition
{
    const wchar_t* name;
    float ofPi; // the angle as a fraction of pi (exact in binary)
};
constexpr MicPosition kMicPositions[] = {
    {L"Mic Position 1 (0 degree)", 0.0f},
    {L"Mic Position 2 (45 degree)", 0.25f},
    {L"Mic Position 3 (90 degree)", 0.5f},
    {L"Mic Position 4 (180 degree)", 1.0f},
};

// Horn taps: base delays in seconds, gains, and whether each follows the sine or the cosine and with which sign.
constexpr float kMivoMod1RotaryTapSeconds[fxMivoMod1Rotary::kTaps] = {0.0005f, 0.0015f, 0.003f, 0.003f};
constexpr float kMivoMod1RotaryTapGains[fxMivoMod1Rotary::kTaps] = {0.7f, 0.3f, 0.1f, 0.1f};
// Taps 0 and 1 move against each other on the sine, taps 2 and 3 on the cosine. The last two share
// a base delay and a gain, so they coincide when the cosine is zero and part on either side of it.
constexpr float kTapSign[fxMivoMod1Rotary::kTaps] = {1.0f, -1.0f, 1.0f, -1.0f};
constexpr bool kTapOnCosine[fxMivoMod1Rotary::kTaps] = {false, false, true, true};
constexpr int kHornTypes[4] = {1, 6, 1, 6};

constexpr float kMivoMod1RotaryLineSeconds = 0.005f;
constexpr float kWetScale = 0.4f;
} // namespace

fxMivoMod1Rotary::fxMivoMod1Rotary() : MivoMod1Frame(kMivoMod1RotaryKnobs)
{
    // drawControls writes n values into each of these, so a block must not exceed
    // kMaxChunkSamples.
    for (AutoBuffer& b : hornValues)
        b.growTo(kMaxChunkSamples);
    for (Rotor& r : rotors)
        for (FiltBiquad* f : {&r.lowBand, &r.presence})
            f->reserveBlock(kMaxChunkSamples);
    setWetScale(kWetScale);
    start();
}

void fxMivoMod1Rotary::rateChanged()
{
    for (LFO& horn : horns)
        horn.setRate(rateHz());
    // The drum runs at the horn rate times the ratio knob, so a new horn rate has to pass through
    // that knob again: 4 Hz at a ratio of 0.5 gives 2 Hz.
    reapply(SpeedRatio);
}

void fxMivoMod1Rotary::applyOwnKnob(int index, float x)
{
    switch (index)
    {
    case Depth:
        amDepth = 0.35f * x + 0.2f;
        // The swing is 0.4 to 0.49 ms, kept just under the shortest tap's base of 0.5 ms so that
        // its delay stays positive. At 48 kHz the base is 24 samples and the widest swing about
        // 23.5.
        tapDepth = (0.000090000016f * x + 0.0004f) * LibCommon::sampleRate;
        for (LFO& horn : horns)
            horn.setDepth(1.0f);
        break;
    case SpeedRatio: sweep.setRate(rateHz() * x); break;
    case Mix: setMixTarget(taperGain(5, x)); break;
    // Spans 400 to 1200 Hz. ownText repeats this formula, so the two have to change together.
    case Crossover: crossover = (x - 0.5f) * 2.0f * 400.0f + 800.0f; break;
    case MicAngle:
    {
        const float phase = LibCommon::pi * kMicPositions[modknobs::fourWayChoice(x)].ofPi;
        // The right pair alone is turned; the angle between the microphones is its offset from the
        // left pair.
        horns[2].setPhase(phase);
        horns[3].setPhase(phase);
        break;
    }
    // The cap holds the loop gain at one at most; above that the signal circulating through tap 0
    // would grow without end.
    case Feedback: feedback = std::min(1.0f, 1.03f * taperGain(1, x)); break;
    case DrumDepth: drumDepthDb = 6.0f * x; break;
    default: break;
    }
}

std::wstring fxMivoMod1Rotary::ownText(int index, float x)
{
    switch (index)
    {
    case SpeedRatio: return wstringWithFormat(L"(Woofer/Horn Speed Ratio) %1.1f", static_cast<double>(x));
    case Crossover:
        return wstringWithFormat(L"(Crossover Freq.) %1.0f Hz",
                                 static_cast<double>((x - 0.5f) * 2.0f * 400.0f + 800.0f));
    case MicAngle: return kMicPositions[modknobs::fourWayChoice(x)].name;
    default: return MivoMod1Frame::ownText(index, x);
    }
}

void fxMivoMod1Rotary::prepareForRate()
{
    const int length = static_cast<int>(kMivoMod1RotaryLineSeconds * LibCommon::sampleRate);
    for (Rotor& r : rotors)
        r.line.prepare(length);
    resetWetLoop();
    for (int k = 0; k < kTaps; ++k)
        bases[k] = kMivoMod1RotaryTapSeconds[k] * LibCommon::sampleRate;
    for (Rotor& r : rotors)
    {
        // The peak stays as designed here. The shelf starts flat and is designed again in each
        // block by runWet.
        r.presence.setPK(14.0f, 2000.0f, 1.0f);
        r.lowBand.setLS(0.0f, crossover, 4.0f);
    }
}

void fxMivoMod1Rotary::resetWetLoop()
{
    for (int k = 0; k < 4; ++k)
    {
        horns[k].reset();
        horns[k].setType(kHornTypes[k]);
        horns[k].setSampleRate(LibCommon::sampleRate);
    }
    // The drum keeps the wave its knob chose: every switch-on ends in a
    // reset, and a drum that went back to a sine there would leave the wave
    // knob without effect until it was moved again.
    sweep.reset();
    sweep.setSampleRate(LibCommon::sampleRate);
    sweep.setType(modknobs::waveType(value(Wave)));
    sweep.setDepth(1.0f);
    for (Rotor& r : rotors)
    {
        r.line.reset();
        r.line.rewind();
        // The next write mixes last[0] into the line, so a value kept here would put old sound
        // into the cleared line.
        std::fill(std::begin(r.last), std::end(r.last), 0.0f);
        clearBrokenStates(r.lowBand, r.presence);
    }
}

// Fills the sweep of channel 0 alone, which is the one runWet reads for both channels.
void fxMivoMod1Rotary::drawControls(int, int n)
{
    for (int k = 0; k < 4; ++k)
        horns[k].getVectorRotary(hornValues[k].data, n);
    sweep.getVector(channels[0].sweep.data, n);
}

void fxMivoMod1Rotary::runHorn(Rotor& r, float* wet, const float* sine, const float* cosine, int n)
{
    for (int j = 0; j < n; ++j)
    {
        r.line.write(feedback * r.last[0] + wet[j]);
        float sum = 0.0f;
        for (int k = 0; k < kTaps; ++k)
        {
            const float swing = kTapOnCosine[k] ? cosine[j] : sine[j];
            // Reads count behind the advanced write position.
            const float v = r.line.read(bases[k] + kTapSign[k] * tapDepth * swing + 1.0f);
            r.last[k] = v;
            sum += kMivoMod1RotaryTapGains[k] * v;
        }
        // The sine that lengthens tap 0 also lowers the gain, so the horn is later and quieter
        // together. At the full amDepth of 0.55 the gain runs from 0.45 to 1.55.
        wet[j] = sum * (1.0f - amDepth * sine[j]);
    }
}

// Needs n above zero, since the drum curve is averaged over the block. A mean of 0.5 with a drum
// depth of 3 dB gives a shelf of 1.5 dB for the whole block.
void fxMivoMod1Rotary::runWet(int channelCount, int n)
{
    const float* drum = channels[0].sweep.data;
    float sum = 0.0f;
    for (int j = 0; j < n; ++j)
        sum += drum[j];
    // Once per block: the low band steps at the block rate.
    const float shelfDb = drumDepthDb * (sum / static_cast<float>(n));
    for (int c = 0; c < channelCount; ++c)
    {
        Rotor& r = rotors[c];
        float* wet = channels[c].wet.data;
        r.lowBand.setLS(shelfDb, crossover, 4.0f);
        r.lowBand.vDSP_process(wet, wet, n);
        r.presence.vDSP_process(wet, wet, n);
        runHorn(r, wet, hornValues[2 * c].data, hornValues[2 * c + 1].data, n);
        runTone(channels[c], n);
    }
}
